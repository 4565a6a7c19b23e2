#include "app/scenes.h"

#include <algorithm>
#include <cstdio>

#include "app/gameworld_scene.h"
#include "app/services_setup.h"
#include "app/tutorial_scene.h"
#include "app/ui_kit.h"

namespace mw {

void RegisterScenes(Engine& engine) {
  engine.RegisterScene(kLoadingScene, BuildLoadingScene);
  engine.RegisterScene(kMenuScene, BuildMenuScene);
  engine.RegisterScene(kGameWorldScene, BuildGameWorldScene);
  engine.RegisterScene(kTutorialScene, BuildTutorialScene);
}

// --- loading screen

void LoadingScreen::Start() {
  Engine* e = Engine::Get();
  if (!e) return;
  e->targetFrameRate = 60;
  // The lasting services come first: every scene after this one finds them in place.
  EnsureServices(*e);
  load_ = e->LoadSceneAsync(kMenuScene);
  if (load_) load_->allowSceneActivation = true;
}

void LoadingScreen::Update() {
  if (!load_) return;
  // Once the loading screen has been shown there is nothing left to wait for: the menu is
  // built at the end of this frame instead of after two more full loading frames.
  if (++updates_ > 1 && load_->progress < 0.9f) load_->progress = 0.9f;
  // The platform reports 0.9 when loading is done.
  fill_ = std::clamp(load_->progress / 0.9f, 0.f, 1.f);
  if (barFill) {
    float h = barFill->sizeDelta.y;
    barFill->sizeDelta.x = std::max(h, barWidth * fill_);
    if (auto* im = barFill->GetComponent<Image>()) im->color.a = fill_ > 0 ? 1 : 0;
  }
  if (percent) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f%%", fill_ * 100);
    percent->SetText(buf);
  }
}

void OrientationWatch::Start() {
  if (Engine* e = Engine::Get()) portrait_ = e->portrait();
}

void OrientationWatch::Update() {
  Engine* e = Engine::Get();
  if (!e || e->portrait() == portrait_) return;
  portrait_ = e->portrait();
  e->LoadScene(e->activeScene());
}

namespace {
// The sky: gradient and two faint glows.
void Backdrop(Node& root) {
  Node* sky = kit::Fill(&root, "Sky");
  sky->AddComponent<CachedLayer>();  // drawn once, copied every frame
  sky->AddComponent<kit::VerticalGradient>(kit::colors::kSkyTop, kit::colors::kSkyBottom);
  Node* glowA = kit::Place(sky, "GlowA", {0, 1}, {120, -260}, {900, 900});
  kit::AddImage(glowA, Color(1, 1, 1, 0.05f), 450);
  Node* glowB = kit::Place(sky, "GlowB", {1, 0}, {-60, 300}, {1100, 1100});
  kit::AddImage(glowB, Color(1, 0.7f, 0.9f, 0.06f), 550);
}
}  // namespace

void BuildLoadingScene(Node& root) {
  Backdrop(root);
  Node* column = kit::Place(&root, "Column", {0.5f, 0.5f}, {0, 0}, {900, 1000});
  Node* mascot = kit::Place(column, "Mascot", {0.5f, 0.5f}, {0, 250}, {400, 400});
  kit::AddSprite(mascot, "mascot");
  Node* title = kit::Place(column, "Title", {0.5f, 0.5f}, {0, -50}, {900, 170});
  kit::AddLabel(title, "<material=\"CC H2\">Mindweave</material>", 150, Color(1, 1, 1), kit::kDisplayFont);
  Node* tag = kit::Place(column, "Tagline", {0.5f, 0.5f}, {0, -150}, {900, 70});
  kit::AddLabel(tag, "Every word opens another", 46, Color(0.86f, 0.83f, 1));

  const float barW = 640, barH = 56, pad = 8;
  Node* track = kit::Place(column, "Progress", {0.5f, 0.5f}, {0, -270}, {barW, barH});
  kit::AddImage(track, Color(1, 1, 1, 0.16f), barH / 2);
  Node* fill = track->CreateChild("Fill");
  fill->anchorMin = fill->anchorMax = {0, 0.5f};
  fill->pivot = {0, 0.5f};
  fill->anchoredPosition = {pad, 0};
  fill->sizeDelta = {barH - 2 * pad, barH - 2 * pad};
  kit::AddImage(fill, kit::colors::kGold, (barH - 2 * pad) / 2);
  Node* pct = kit::Place(column, "Percent", {0.5f, 0.5f}, {0, -350}, {400, 60});
  Label* pctLabel = kit::AddLabel(pct, "0.0%", 40, Color(1, 1, 1, 0.85f), kit::kBodyFont);
  pctLabel->bold = true;

  auto* screen = root.AddComponent<LoadingScreen>();
  screen->barFill = fill;
  screen->barWidth = barW - 2 * pad;
  screen->percent = pctLabel;
}

}  // namespace mw
