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
// The loading screen's numbers.
struct LoadingMetrics {
  kit::Box glowA = kit::At({0, 1}, {120, -260}, {900, 900});
  kit::Box glowB = kit::At({1, 0}, {-60, 300}, {1100, 1100});
  Vec2 column{900, 1000};
  kit::Box mascot = kit::At({0.5f, 0.5f}, {0, 250}, {400, 400});
  kit::Box title = kit::At({0.5f, 0.5f}, {0, -50}, {900, 170});
  float titleSize = 150;
  kit::Box tagline = kit::At({0.5f, 0.5f}, {0, -150}, {900, 70});
  float taglineSize = kit::kTheme.type.button;
  float barWidth = 640, barHeight = 56, barPad = 8, barY = -270;
  kit::Box percent = kit::At({0.5f, 0.5f}, {0, -350}, {400, 60});
  float percentSize = kit::kTheme.type.label;
  Color track = Color(1, 1, 1, 0.16f), percentColor = Color(1, 1, 1, 0.85f);
};
constexpr LoadingMetrics kM{};

}  // namespace

void BuildLoadingScene(Node& root) {
  kit::SkyBackdrop(root, kM.glowA, kM.glowB);
  Node* column = kit::Place(&root, "Column", {0.5f, 0.5f}, {0, 0}, kM.column);
  kit::AddSprite(kit::Place(column, "Mascot", kM.mascot), "mascot");
  kit::AddLabel(kit::Place(column, "Title", kM.title), "<material=\"CC H2\">Mindweave</material>", kM.titleSize,
                Color(1, 1, 1), kit::kDisplayFont);
  kit::AddLabel(kit::Place(column, "Tagline", kM.tagline), "Every word opens another", kM.taglineSize,
                kit::colors::kTagline);

  const float barW = kM.barWidth, barH = kM.barHeight, pad = kM.barPad;
  Node* track = kit::Place(column, "Progress", {0.5f, 0.5f}, {0, kM.barY}, {barW, barH});
  kit::AddImage(track, kM.track, barH / 2);
  // The fill grows rightwards from the track's left end.
  Node* fill = kit::Place(track, "Fill", kit::AtPivot({0, 0.5f}, {0, 0.5f}, {pad, 0}, {barH - 2 * pad, barH - 2 * pad}));
  kit::AddImage(fill, kit::colors::kGold, (barH - 2 * pad) / 2);
  Node* pct = kit::Place(column, "Percent", kM.percent);
  Label* pctLabel = kit::AddLabel(pct, "0.0%", kM.percentSize, kM.percentColor, kit::kBodyFont);
  pctLabel->bold = true;

  auto* screen = root.AddComponent<LoadingScreen>();
  screen->barFill = fill;
  screen->barWidth = barW - 2 * pad;
  screen->percent = pctLabel;
}

}  // namespace mw
