/*
 * Shows a full-screen advert, counts it down and hands its outcome to the caller through one
 * callback. Show checks IsReady, builds the node tree with MakeAdvertPanel and keeps a reference
 * to it, while the callback moves into the panel component. From then on the component drives
 * itself: Update counts time and animates, LateUpdate lays the parts out for the current screen,
 * and End reports and removes the panel. The held callback is also the running flag: it is emptied
 * before it is called, so a result goes out once and IsReady can tell a finished advert from a
 * running one.
 */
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

// The house advert's numbers: the top strip, the promotion card and what moves between
// portrait and landscape.
struct AdvertMetrics {
  Color backdropTop = Color::RGB(0x1B, 0x12, 0x4A), backdropBottom = Color::RGB(0x5A, 0x1E, 0x7A);
  kit::Box chip = kit::At({0, 1}, {150, -90}, {190, 70});
  float chipRadius = 35, chipText = 40;
  kit::Box countdown = kit::At({0.5f, 1}, {0, -90}, {520, 80});
  float countdownRadius = 40, countdownText = kit::kTheme.type.body;
  kit::Box close = kit::At({1, 1}, {-100, -90}, {kit::kTheme.touch, kit::kTheme.touch});
  float closeRadius = kit::kTheme.touch / 2, closeIconInset = 28;
  // The card; its band across the top with the sweeping shine.
  kit::Box card = kit::At({0.5f, 0.5f}, {0, 0}, {900, 1100});
  float cardDrop = kit::kTheme.shadow.dialogDrop, cardRadius = kit::kTheme.radius.dialog;
  kit::Box band = {{0, 1}, {1, 1}, {0.5f, 0.5f}, {0, -150}, {-40, 260}};
  Color bandBottom = Color::RGB(0x9B, 0x3C, 0xD8);
  kit::Box shine = kit::At({0.5f, 0.5f}, {-360, 0}, {110, 230});
  float shineTilt = 18, shineRadius = 30;
  float shineFrom = -360, shineTravel = 720, shinePeriod = 1.8f;
  kit::Box headline = kit::At({0.5f, 0.5f}, {0, 50}, {760, 90});
  float headlineText = kit::kTheme.type.subheading;
  kit::Box levelName = kit::At({0.5f, 0.5f}, {0, -45}, {800, 100});
  float levelNameText = kit::kTheme.type.title, levelNameMin = 40;
  float summaryText = kit::kTheme.type.body, summaryMin = 28;
  kit::Box call = kit::At({0.5f, 0}, {0, 150}, {760, 70});
  float callText = 42;
  kit::Box bar = kit::At({0.5f, 0}, {0, 60}, {700, 24});
  float barRadius = kit::kTheme.radius.bar;
  // Portrait: the mascot above the summary; landscape: beside it.
  struct Orientation {
    kit::Box mascot, summary;
  };
  Orientation portrait{kit::At({0.5f, 0.5f}, {0, 60}, {300, 300}), kit::At({0.5f, 0}, {0, 300}, {760, 200})};
  Orientation landscape{kit::At({0.5f, 0.5f}, {-360, -40}, {220, 220}), kit::At({0.5f, 0}, {110, 330}, {680, 200})};
  // Limits for the card's size. The side across the narrow direction gives way to the screen: in
  // portrait the width is the smaller of 900 and the canvas width less 120, in landscape the
  // height is the smaller of 820 and the canvas height less 180.
  float portraitMaxWidth = 900, portraitMargin = 120, portraitHeight = 1100;
  float landscapeWidth = 1100, landscapeMaxHeight = 820, landscapeMargin = 180;
  // The card drifts in and breathes.
  float inTime = 0.6f, fromScale = 0.85f, grow = 0.15f, breath = 0.02f, breathSpeed = 3.2f;
  float sway = 2.5f, swaySpeed = 1.3f, headlinePulseSpeed = 4;
  float swaySettle = 0.5f;  // the sway narrows by this part as the card lands
  // The headline glows between two golds: its green channel swings this much around its middle.
  float headlineGreen = 0.78f, headlineSwing = 0.12f, headlineRed = 1, headlineBlue = 0.24f;
  Color chipFace = Color(1, 1, 1, 0.18f), closeFace = Color(1, 1, 1, 0.92f);
};
constexpr AdvertMetrics kM{};

// The running advert: counts down in real time, reports once, then goes.
class AdvertPanel : public Component {
 public:
  // Set until a result has been reported, then empty. End, OnDestroy and
  // HouseAdvertService::IsReady all read it as "still running".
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
  Node* chipNode = nullptr;
  Node* countNode = nullptr;

  void Update() override {
    // Unscaled time, so the game's time scale does not stretch or stop the advert.
    elapsed += Clock::Get().unscaledDeltaTime();
    // The failing advert leaves early: it moves no progress bar and animates nothing, and reports
    // Failed after 1.5 seconds.
    if (failing) {
      if (countdown) countdown->SetText("Loading...");
      if (elapsed >= HouseAdvertService::kFailAfter) End(ShowResult::Failed);
      return;
    }
    const float left = std::max(0.f, HouseAdvertService::kSeconds - elapsed);
    // Rounded up, so the label starts at 5 and holds "1s" through the last second: at 4.3 seconds
    // elapsed, 0.7 is left and shows as 1.
    if (countdown) countdown->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + "s");
    // The bar grows by its right anchor, a fraction of the track: 2 seconds of 5 give 0.4. The cap
    // keeps a late last frame from pushing it past the end.
    if (progress) progress->anchorMax = {std::min(1.f, elapsed / HouseAdvertService::kSeconds), 1};
    Animate();
    if (left <= 0) End(ShowResult::Finished);
  }

  void LateUpdate() override { Arrange(); }

  // A tap at 3 seconds gives Skipped. So does a tap while the failing advert is still loading:
  // Failed comes only from Update's time limit.
  void Close() { End(elapsed >= HouseAdvertService::kSeconds && !failing ? ShowResult::Finished : ShowResult::Skipped); }

  void OnDestroy() override {
    // Taken down by anything else (a restart): the player did not watch it.
    if (done) Report(ShowResult::Skipped);
  }

 private:
  void Animate() {
    // The card drifts in and breathes; a light sweeps across it.
    const float in = std::min(1.f, elapsed / kM.inTime);
    const float ease = 1 - (1 - in) * (1 - in);
    if (card) {
      card->scale = (kM.fromScale + kM.grow * ease) * (1 + kM.breath * std::sin(elapsed * kM.breathSpeed));
      // The swing's reach shrinks from 2.5 to 1.25 as ease goes from 0 to 1.
      card->rotation = kM.sway * std::sin(elapsed * kM.swaySpeed) * (1 - kM.swaySettle * ease);
    }
    if (shine) {
      // A sawtooth from 0 to 1 every 1.8 seconds: at 2.7 seconds it is 0.5, which puts the shine
      // at x = 0, the middle of the band. At each new period it jumps back to -360.
      const float sweep = std::fmod(elapsed, kM.shinePeriod) / kM.shinePeriod;
      shine->anchoredPosition = {kM.shineFrom + kM.shineTravel * sweep, 0};
    }
    // Green runs between 0.66 and 0.90 while red and blue stay fixed.
    if (headline)
      headline->color = Color(kM.headlineRed,
                              kM.headlineGreen + kM.headlineSwing * std::sin(elapsed * kM.headlinePulseSpeed),
                              kM.headlineBlue, 1);
  }

  // Runs every frame, so a turned or resized screen is picked up without an event. Each position
  // is worked out again from the constants in kM, never from the node's current place, so the
  // inset shifts do not add up.
  void Arrange() {
    Engine* e = Engine::Get();
    if (!e || !card) return;
    const Vec2 c = e->canvasSize();
    const bool portrait = e->portrait();
    card->sizeDelta = portrait ? Vec2{std::min(kM.portraitMaxWidth, c.x - kM.portraitMargin), kM.portraitHeight}
                               : Vec2{kM.landscapeWidth, std::min(kM.landscapeMaxHeight, c.y - kM.landscapeMargin)};
    const AdvertMetrics::Orientation& o = portrait ? kM.portrait : kM.landscape;
    // The top strip keeps clear of a notch: below the top inset, inside the side ones.
    const Rect safe = kit::SafeRect();
    // The safe area's y grows upwards, so the top inset is what remains above yMax: a canvas 1920
    // high with yMax at 1840 gives 80, and the chip's offset goes from -90 to -170.
    const float top = c.y - safe.yMax(), left = safe.x, right = c.x - safe.xMax();
    // The chip hangs from the left edge and adds the left inset, the close button hangs from the
    // right edge and subtracts the right one, and the centred count-down only moves down.
    if (chipNode) kit::Apply(chipNode, kit::At(kM.chip.anchorMin, kM.chip.offset + Vec2{left, -top}, kM.chip.size));
    if (countNode) kit::Apply(countNode, kit::At(kM.countdown.anchorMin, kM.countdown.offset - Vec2{0, top}, kM.countdown.size));
    if (closeButton) kit::Apply(closeButton, kit::At(kM.close.anchorMin, kM.close.offset - Vec2{right, top}, kM.close.size));
    if (mascot) kit::Apply(mascot, o.mascot);
    if (summary) kit::Apply(summary, o.summary);
  }

  void End(ShowResult result) {
    // An empty callback means the result is already out, so a second end, such as a tap in the
    // frame the time ran out, does nothing.
    if (!done) return;
    // Reported before the node is destroyed, so OnDestroy finds the callback empty and does not
    // add a Skipped.
    Report(result);
    if (Engine* e = Engine::Get()) e->Destroy(node());
  }

  void Report(ShowResult result) {
    // The callback is taken out and the member cleared before the call, because the callback may
    // ask IsReady or show the next advert. The explicit null is needed: a moved-from std::function
    // is not guaranteed to be empty.
    auto cb = std::move(done);
    done = nullptr;
    Log::Info("Advert: " + std::string(ShowResultName(result)));
    cb(result);
  }
};

// The premium level the advert promotes: a different one each advert watched.
std::shared_ptr<LevelData> PromotedLevel() {
  const auto& levels = LevelLoader::premiumLevels.levels;
  // Also keeps the remainder below from dividing by zero. The card then uses its built-in name and
  // summary.
  if (levels.empty()) return nullptr;
  // Walks the list in turn and wraps around: with 3 levels and a total of 7 it picks index 1.
  return levels[static_cast<size_t>(ADManager::adsTotal()) % levels.size()];
}

// Builds the whole tree detached and gives it to the caller. The panel's raw pointers, and the one
// the close button's handler captures, refer to nodes and components under this same root, so they
// belong to one tree and go with it.
std::unique_ptr<Node> MakeAdvertPanel(bool failing, std::function<void(ShowResult)> done) {
  auto root = std::make_unique<Node>(kAdvertPanel);
  kit::Apply(root.get(), kit::Inset());
  kit::Fill(root.get(), "Backdrop")
      ->AddComponent<kit::VerticalGradient>(kM.backdropTop, kM.backdropBottom);
  kit::AddImage(root.get(), Color(0, 0, 0, 0))->raycastTarget = true;  // the game below is out of reach
  auto* panel = root->AddComponent<AdvertPanel>();
  panel->done = std::move(done);
  panel->failing = failing;

  // Top strip: the advert's own chip, the count-down and the close button.
  Node* chip = kit::Place(root.get(), "AdvertChip", kM.chip);
  kit::AddImage(chip, kM.chipFace, kM.chipRadius);
  kit::AddLabel(kit::Fill(chip, "Text"), "AD", kM.chipText, Color(1, 1, 1), kit::kDisplayFont);
  Node* count = kit::Place(root.get(), "AdvertCountdown", kM.countdown);
  kit::AddImage(count, kit::colors::kAdvertWell, kM.countdownRadius);
  panel->countdown = kit::AddLabel(kit::Fill(count, "Text"), "", kM.countdownText, Color(1, 1, 1), kit::kBodyFont);
  Node* close = kit::Place(root.get(), kAdvertClose, kM.close);
  Image* closeFace = kit::AddImage(close, kM.closeFace, kM.closeRadius);
  closeFace->raycastTarget = true;
  kit::AddSprite(kit::Fill(close, "Icon", kM.closeIconInset), "close", kit::colors::kInk);
  auto* closeBtn = close->AddComponent<Button>();
  closeBtn->targetGraphic = closeFace;
  closeBtn->onClick = [panel] {
    SoundManager::PlayOneShot("button_click", 1);
    panel->Close();
  };
  panel->closeButton = close;
  panel->chipNode = chip;
  panel->countNode = count;

  // The promotion card.
  std::shared_ptr<LevelData> level = PromotedLevel();
  // This size is only a start: Arrange sets the card's size from the canvas every frame.
  Node* card = kit::Place(root.get(), "AdvertCard", kM.card);
  kit::DropShadow(card, kM.cardDrop, kit::colors::kAdvertShadow, kM.cardRadius);
  kit::AddImage(kit::Fill(card, "Face"), kit::colors::kCard, kM.cardRadius);
  Node* band = kit::Place(card, "Band", kM.band);
  band->AddComponent<kit::VerticalGradient>(kit::colors::kViolet, kM.bandBottom);
  Node* shine = kit::Place(band, "Shine", kM.shine);
  shine->rotation = kM.shineTilt;
  kit::AddImage(shine, kit::colors::kShine, kM.shineRadius);
  panel->shine = shine;
  panel->headline = kit::AddLabel(kit::Place(band, "Headline", kM.headline),
                                  "<material=\"CC H3\">PREMIUM LEVEL</material>", kM.headlineText, kit::colors::kGold,
                                  kit::kDisplayFont);
  Label* name = kit::AddLabel(kit::Place(band, "AdvertLevelName", kM.levelName), level ? level->name : "Mindweave",
                              kM.levelNameText, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(name, kM.levelNameMin, true);
  // The mascot and the summary start in their portrait boxes, and Arrange moves them to the
  // landscape ones when the screen is wide.
  Node* mascot = kit::Place(card, "Mascot", kM.portrait.mascot);
  kit::AddSprite(mascot, "mascot");
  panel->mascot = mascot;
  Node* summaryNode = kit::Place(card, "AdvertSummary", kM.portrait.summary);
  Label* summary = kit::AddLabel(summaryNode, level && !level->summary.empty() ? level->summary : "Every word opens another.",
                                 kM.summaryText, kit::colors::kInk, kit::kBodyFont);
  kit::ShrinkToFit(summary, kM.summaryMin);
  panel->summary = summaryNode;
  kit::AddLabel(kit::Place(card, "AdvertCall", kM.call), "Find it in the level list!", kM.callText,
                kit::colors::kAccentDeep, kit::kDisplayFont);
  Node* bar = kit::Place(card, "AdvertProgress", kM.bar);
  kit::AddImage(bar, kit::colors::kAdvertTrack, kM.barRadius);
  // Both anchors start at x = 0, so the fill has no width until Update moves the right one.
  Node* fill = kit::Place(bar, "Fill", kit::Span({0, 0}, {0, 1}));
  kit::AddImage(fill, kit::colors::kAccent, kM.barRadius);
  panel->progress = fill;
  panel->card = card;
  // A failing advert shows the backdrop and the top strip with "Loading...", but no promotion. The
  // nodes are still built, so the panel's pointers are set in both modes.
  if (failing) card->SetActive(false);
  return root;
}

}  // namespace

// Matches the exact lower-case words. On anything else it returns false and leaves *out as it was.
bool ParseAdvertReadiness(const std::string& text, AdvertReadiness* out) {
  if (text == "ready") *out = AdvertReadiness::Ready;
  else if (text == "none") *out = AdvertReadiness::None;
  else if (text == "fail") *out = AdvertReadiness::Fail;
  else return false;
  return true;
}

bool HouseAdvertService::IsReady(const std::string&) {
  // An advert that has reported is over, though its panel goes only at the end of the frame:
  // what its reward opens (a wheel with its own advert button) finds the next one ready.
  const Node* panel = showing_.get();
  const auto* running = panel ? panel->GetComponent<AdvertPanel>() : nullptr;
  // Fail counts as ready, since that mode has to be shown before it can fail. The placement plays
  // no part.
  return readiness != AdvertReadiness::None && !(running && running->done);
}

void HouseAdvertService::Show(const std::string& placement, std::function<void(ShowResult)> done) {
  Engine* engine = Engine::Get();
  if (!engine || !IsReady(placement)) {
    // A refused advert, including one asked for while another runs, answers at once, before Show
    // returns.
    if (done) done(ShowResult::Failed);
    return;
  }
  Log::Info("Advert: showing " + placement);
  // Over every scene (the lasting root draws last), so nothing else can be touched meanwhile.
  Node* panel = engine->Instantiate(MakeAdvertPanel(readiness == AdvertReadiness::Fail, std::move(done)),
                                    engine->persistentRoot());
  showing_ = panel ? panel->ref() : NodeRef();
}

void HouseAdvertService::Install() {
  SetFactory([] { return std::make_unique<HouseAdvertService>(); });
}

}  // namespace mw
