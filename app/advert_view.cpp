#include "app/advert_view.h"

#include <algorithm>
#include <cmath>

#include "app/ui_kit.h"
#include "core/level_loader.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "services/ad_manager.h"
#include "services/sound_manager.h"

namespace mw {

namespace {

// The running advert: counts down in real time, reports once, then goes.
class AdvertPanel : public Component {
 public:
  std::function<void(ShowResult)> done;
  bool failing = false;
  float elapsed = 0;
  Label* countdown = nullptr;
  Label* headline = nullptr;
  Node* progress = nullptr;
  Node* card = nullptr;
  Node* shine = nullptr;
  Node* mascot = nullptr;
  Node* summary = nullptr;
  Node* closeButton = nullptr;

  void Update() override {
    elapsed += Clock::Get().unscaledDeltaTime();
    if (failing) {
      if (countdown) countdown->SetText("Loading...");
      if (elapsed >= HouseAdvertService::kFailAfter) End(ShowResult::Failed);
      return;
    }
    const float left = std::max(0.f, HouseAdvertService::kSeconds - elapsed);
    if (countdown) countdown->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + "s");
    if (progress) progress->anchorMax = {std::min(1.f, elapsed / HouseAdvertService::kSeconds), 1};
    Animate();
    if (left <= 0) End(ShowResult::Finished);
  }

  void LateUpdate() override { Arrange(); }

  void Close() { End(elapsed >= HouseAdvertService::kSeconds && !failing ? ShowResult::Finished : ShowResult::Skipped); }

  void OnDestroy() override {
    // Taken down by anything else (a restart): the player did not watch it.
    if (done) Report(ShowResult::Skipped);
  }

 private:
  void Animate() {
    // The card drifts in and breathes; a light sweeps across it.
    const float in = std::min(1.f, elapsed / 0.6f);
    const float ease = 1 - (1 - in) * (1 - in);
    if (card) {
      card->scale = (0.85f + 0.15f * ease) * (1 + 0.02f * std::sin(elapsed * 3.2f));
      card->rotation = 2.5f * std::sin(elapsed * 1.3f) * (1 - 0.5f * ease);
    }
    if (shine) {
      const float sweep = std::fmod(elapsed, 1.8f) / 1.8f;
      shine->anchoredPosition = {-360 + 720 * sweep, 0};
    }
    if (headline) headline->color = Color(1, 0.78f + 0.12f * std::sin(elapsed * 4), 0.24f, 1);
  }

  void Arrange() {
    Engine* e = Engine::Get();
    if (!e || !card) return;
    const Vec2 c = e->canvasSize();
    const bool portrait = e->portrait();
    card->sizeDelta = portrait ? Vec2{std::min(900.f, c.x - 120), 1100} : Vec2{1100, std::min(820.f, c.y - 180)};
    // Portrait: the mascot above the summary; landscape: beside it.
    if (mascot) {
      mascot->anchoredPosition = portrait ? Vec2{0, 60} : Vec2{-360, -40};
      mascot->sizeDelta = portrait ? Vec2{300, 300} : Vec2{220, 220};
    }
    if (summary) {
      summary->anchoredPosition = portrait ? Vec2{0, 300} : Vec2{110, 330};
      summary->sizeDelta = portrait ? Vec2{760, 200} : Vec2{680, 200};
    }
  }

  void End(ShowResult result) {
    if (!done) return;
    Report(result);
    if (Engine* e = Engine::Get()) e->Destroy(node());
  }

  void Report(ShowResult result) {
    auto cb = std::move(done);
    done = nullptr;
    Log::Info("Advert: " + std::string(ShowResultName(result)));
    cb(result);
  }
};

// The premium level the advert promotes: a different one each advert watched.
std::shared_ptr<LevelData> PromotedLevel() {
  const auto& levels = LevelLoader::premiumLevels.levels;
  if (levels.empty()) return nullptr;
  return levels[static_cast<size_t>(ADManager::adsTotal()) % levels.size()];
}

std::unique_ptr<Node> MakeAdvertPanel(bool failing, std::function<void(ShowResult)> done) {
  auto root = std::make_unique<Node>(kAdvertPanel);
  root->Stretch();
  kit::Fill(root.get(), "Backdrop")
      ->AddComponent<kit::VerticalGradient>(Color::RGB(0x1B, 0x12, 0x4A), Color::RGB(0x5A, 0x1E, 0x7A));
  kit::AddImage(root.get(), Color(0, 0, 0, 0))->raycastTarget = true;  // the game below is out of reach
  auto* panel = root->AddComponent<AdvertPanel>();
  panel->done = std::move(done);
  panel->failing = failing;

  // Top strip: the advert's own chip, the count-down and the close button.
  Node* chip = kit::Place(root.get(), "AdvertChip", {0, 1}, {150, -90}, {190, 70});
  kit::AddImage(chip, Color(1, 1, 1, 0.18f), 35);
  kit::AddLabel(kit::Fill(chip, "Text"), "AD", 40, Color(1, 1, 1), kit::kDisplayFont);
  Node* count = kit::Place(root.get(), "AdvertCountdown", {0.5f, 1}, {0, -90}, {520, 80});
  kit::AddImage(count, Color(0, 0, 0, 0.28f), 40);
  panel->countdown = kit::AddLabel(kit::Fill(count, "Text"), "", 44, Color(1, 1, 1), kit::kBodyFont);
  Node* close = kit::Place(root.get(), kAdvertClose, {1, 1}, {-100, -90}, {110, 110});
  Image* closeFace = kit::AddImage(close, Color(1, 1, 1, 0.92f), 55);
  closeFace->raycastTarget = true;
  kit::AddSprite(kit::Fill(close, "Icon", 28), "close", kit::colors::kInk);
  auto* closeBtn = close->AddComponent<Button>();
  closeBtn->targetGraphic = closeFace;
  closeBtn->onClick = [panel] {
    SoundManager::PlayOneShot("button_click", 1);
    panel->Close();
  };
  panel->closeButton = close;

  // The promotion card.
  std::shared_ptr<LevelData> level = PromotedLevel();
  Node* card = kit::Place(root.get(), "AdvertCard", {0.5f, 0.5f}, {0, 0}, {900, 1100});
  kit::DropShadow(card, 18, Color(0, 0, 0, 0.35f), 60);
  kit::AddImage(kit::Fill(card, "Face"), kit::colors::kCard, 60);
  Node* band = kit::Place(card, "Band", {0.5f, 1}, {0, -150}, {10, 300});
  band->anchorMin = {0, 1};
  band->anchorMax = {1, 1};
  band->sizeDelta = {-40, 260};
  band->AddComponent<kit::VerticalGradient>(kit::colors::kViolet, Color::RGB(0x9B, 0x3C, 0xD8));
  Node* shine = kit::Place(band, "Shine", {0.5f, 0.5f}, {-360, 0}, {110, 230});
  shine->rotation = 18;
  kit::AddImage(shine, Color(1, 1, 1, 0.16f), 30);
  panel->shine = shine;
  panel->headline = kit::AddLabel(kit::Place(band, "Headline", {0.5f, 0.5f}, {0, 50}, {760, 90}),
                                  "<material=\"CC H3\">PREMIUM LEVEL</material>", 64, kit::colors::kGold,
                                  kit::kDisplayFont);
  Label* name = kit::AddLabel(kit::Place(band, "AdvertLevelName", {0.5f, 0.5f}, {0, -45}, {800, 100}),
                              level ? level->name : "Mindweave", 80, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(name, 40, true);
  Node* mascot = kit::Place(card, "Mascot", {0.5f, 0.5f}, {0, 60}, {300, 300});
  kit::AddSprite(mascot, "mascot");
  panel->mascot = mascot;
  Node* summaryNode = kit::Place(card, "AdvertSummary", {0.5f, 0}, {0, 300}, {760, 200});
  Label* summary = kit::AddLabel(summaryNode, level && !level->summary.empty() ? level->summary : "Every word opens another.",
                                 44, kit::colors::kInk, kit::kBodyFont);
  kit::ShrinkToFit(summary, 28);
  panel->summary = summaryNode;
  kit::AddLabel(kit::Place(card, "AdvertCall", {0.5f, 0}, {0, 150}, {760, 70}),
                "Find it in the level list!", 42, kit::colors::kAccentDeep, kit::kDisplayFont);
  Node* bar = kit::Place(card, "AdvertProgress", {0.5f, 0}, {0, 60}, {700, 24});
  kit::AddImage(bar, Color(0, 0, 0, 0.08f), 12);
  Node* fill = kit::Fill(bar, "Fill");
  fill->anchorMax = {0, 1};
  kit::AddImage(fill, kit::colors::kAccent, 12);
  panel->progress = fill;
  panel->card = card;
  if (failing) card->SetActive(false);
  return root;
}

}  // namespace

bool HouseAdvertService::IsReady(const std::string&) {
  // An advert that has reported is over, though its panel goes only at the end of the frame:
  // what its reward opens (a wheel with its own advert button) finds the next one ready.
  const Node* panel = showing_.get();
  const auto* running = panel ? panel->GetComponent<AdvertPanel>() : nullptr;
  return readiness() != AdvertReadiness::None && !(running && running->done);
}

void HouseAdvertService::Show(const std::string& placement, std::function<void(ShowResult)> done) {
  Engine* engine = Engine::Get();
  if (!engine || !IsReady(placement)) {
    if (done) done(ShowResult::Failed);
    return;
  }
  Log::Info("Advert: showing " + placement);
  // Over every scene (the lasting root draws last), so nothing else can be touched meanwhile.
  Node* panel = engine->Instantiate(MakeAdvertPanel(readiness() == AdvertReadiness::Fail, std::move(done)),
                                    engine->persistentRoot());
  showing_ = panel ? panel->ref() : NodeRef();
}

void HouseAdvertService::Install() {
  SetFactory([] { return std::make_unique<HouseAdvertService>(); });
}

}  // namespace mw
