#include "app/menu_extras.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/menu_views.h"
#include "app/ui_kit.h"
#include "core/level_file.h"
#include "framework/uanim_object.h"
#include "meta/level_promo.h"
#include "meta/quest_tracker.h"
#include "meta/title_easter_egg.h"
#include "platform/scene_templates.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "services/sound_manager.h"

namespace mw {

namespace {

// The title's clouds: a cloud, its two puffs (at parts of the cloud's size), the arc they lie on
// over the title (clear of the top bar and inside a portrait screen) and their two looks.
struct CloudMetrics {
  Vec2 size{112, 52};
  Vec2 touch{116, 116};  // what a thumb presses: more than the cloud's drawn shape
  float endDrop = 120;   // the arc's end clouds stand this far below their neighbours at least
  // Shares of the cloud's width and height from its centre: the first puff sits at (-17.9, 15.6).
  Vec2 puffs[2] = {{-0.16f, 0.3f}, {0.15f, 0.38f}};
  float arcX = 455, arcY = 130, lift = 10;
  float edgeRoom = 0.7f;  // of a cloud's width kept between the arc's end and the screen's edge
  // The sweep runs over the top from just below the left end to just below the right, 190 to -10;
  // five clouds would stand at 190, 140, 90, 40 and -10.
  float arcFrom = 190, arcSweep = 200;  // degrees
  Color white = Color(1, 1, 1, 0.82f), gold = kit::colors::kGold;
  float foundScale = 1.18f, pressScale = 0.92f;
};
constexpr CloudMetrics kCloud{};

// The level gift's card, top to bottom.
struct LevelGiftMetrics {
  Vec2 card{860, 900};
  float radius = 56;
  kit::Box ribbon = kit::At({0.5f, 1}, {0, -80}, {760, 70});
  float ribbonText = 50;
  kit::Box title = kit::At({0.5f, 1}, {0, -175}, {760, 100});
  float titleText = 76, titleTextMin = 40;
  kit::Box summary = kit::At({0.5f, 0.5f}, {0, 90}, {740, 220});
  float summaryText = 42, summaryTextMin = 26;
  kit::Box stats = kit::At({0.5f, 0.5f}, {0, -90}, {740, 120});
  float statsText = kit::kTheme.type.label;
  kit::Box play = kit::At({0.5f, 0}, {0, 200}, {520, 130});
  float playText = 52;
  Vec2 closeAt{-40, -40};
  float close = kit::kTheme.touch;
};
constexpr LevelGiftMetrics kGift{};

// A cloud's colour (animated, and tinted by a press) lands on its touch area, which is drawn
// clear; the body and the puffs take it, so the whole cloud turns gold.
class CloudTint : public Component {
 public:
  Image* touch = nullptr;
  Image* body = nullptr;
  std::vector<Image*> puffs;
  void LateUpdate() override {
    if (!touch || !body) return;
    if (touch->color.a > 0) seen_ = touch->color;
    touch->color = seen_.WithAlpha(0);
    body->color = seen_;
    for (Image* p : puffs) p->color = seen_;
  }

 private:
  Color seen_ = kCloud.white;
};

// Lays the clouds on an arc over the title, narrowed where the title sits near a screen edge
// (landscape puts it on the left half), so every cloud stays on the screen.
class CloudArc : public Component {
 public:
  std::vector<Node*> clouds;
  void LateUpdate() override {
    Engine* e = Engine::Get();
    if (!e || clouds.empty()) return;
    const Rect title = e->CanvasRect(node());
    const float scale = title.w > 0 && node()->size().x > 0 ? title.w / node()->size().x : 1;
    const Rect safe = kit::SafeRect();
    const float room =
        std::min(title.center().x - safe.x, safe.xMax() - title.center().x) / std::max(scale, 0.01f);
    const float rx = std::clamp(room - kCloud.size.x * kCloud.edgeRoom, 0.f, kCloud.arcX);
    constexpr float kPi = 3.14159265f;
    const int n = static_cast<int>(clouds.size());
    for (int i = 0; i < n; ++i) {
      const float a = (kCloud.arcFrom - i * kCloud.arcSweep / std::max(n - 1, 1)) * kPi / 180.f;
      clouds[static_cast<size_t>(i)]->anchoredPosition = {rx * std::cos(a), kCloud.arcY * std::sin(a) + kCloud.lift};
    }
    // The ends of the arc lie close under their neighbours: lower them so no two touch areas meet.
    if (n >= 2)
      for (auto [end, next] : {std::pair{0, 1}, std::pair{n - 1, n - 2}}) {
        Vec2& p = clouds[static_cast<size_t>(end)]->anchoredPosition;
        p.y = std::min(p.y, clouds[static_cast<size_t>(next)]->anchoredPosition.y - kCloud.endDrop);
      }
  }
};

UAnimObject* MakeCloud(Node* parent, int id, Vec2 pos, TitleEasterEgg* egg) {
  Node* cloud = kit::Place(parent, kTitleCloudPrefix + std::to_string(id), {0.5f, 0.5f}, pos, kCloud.touch);
  Image* touch = kit::AddImage(cloud, kCloud.white, kCloud.size.y / 2);
  touch->raycastTarget = true;
  Image* body = kit::AddImage(kit::Place(cloud, "Body", {0.5f, 0.5f}, {0, 0}, kCloud.size), kCloud.white, kCloud.size.y / 2);
  auto* tint = cloud->AddComponent<CloudTint>();
  tint->touch = touch;
  tint->body = body;
  const float r = kCloud.size.y * 0.5f;
  for (Vec2 part : kCloud.puffs) {
    const Vec2 at{kCloud.size.x * part.x, kCloud.size.y * part.y};
    tint->puffs.push_back(kit::AddImage(kit::Place(cloud, "Puff", {0.5f, 0.5f}, at, {r * 2, r * 2}), kCloud.white, r));
  }
  auto* anim = cloud->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("normal").Scale(1).Color(kCloud.white),
      UAnimState::Make("easter_egg").Scale(kCloud.foundScale).Color(kCloud.gold)});
  anim->SetState("normal");
  auto* button = cloud->AddComponent<Button>();
  button->pressScale = kCloud.pressScale;
  button->onClick = [egg, id] {
    SoundManager::PlayOneShot("word_click", 1);
    egg->CloudTouch(id);
  };
  return anim;
}

// Only the first level of the set is used. Load errors are logged and do not stop it; the result
// is null when no level was read.
std::shared_ptr<LevelData> HiddenLevel() {
  LevelSetResult set = LevelFile::LoadAssetSet("levels/hidden");
  for (const auto& e : set.errors) Log::Error("Hidden level: " + e);
  return set.holder.levels.empty() ? nullptr : set.holder.levels.front();
}

}  // namespace

TitleEasterEgg* BuildTitleClouds(Node* title) {
  auto* egg = title->AddComponent<TitleEasterEgg>();
  egg->reward = HiddenLevel();
  Node* clouds = kit::Fill(title, "Clouds");
  clouds->SetAsFirstSibling();  // behind the name
  auto* arc = clouds->AddComponent<CloudArc>();
  // The index is also the id passed to CloudTouch, so egg->clouds[id] is the cloud that was
  // touched. The position is left at zero since CloudArc sets it.
  for (int i = 0; i < TitleEasterEgg::kClouds; ++i) {
    egg->clouds.push_back(MakeCloud(clouds, i, {0, 0}, egg));
    arc->clouds.push_back(egg->clouds.back()->node());
  }
  return egg;
}

void AddQuestTracker(Node& root) {
  auto* qt = root.CreateChild("QuestTracker")->AddComponent<QuestTracker>();
  // A missing file costs only the level events: a warning is logged and the tracker still exists.
  if (auto text = Assets::Read("quests.json"))
    qt->levelEvents = QuestTracker::ParseLevelEvents(*text);
  else
    Log::Warning("QuestTracker: no quests.json in the assets");
  // Last child of the scene: drawn over everything else of it.
  SceneTemplates::Of(root).Add(LevelPromo::kResource, [] {
    // Looked up when the factory runs, not captured, so the panel goes under the scene root of
    // that moment; null when there is none.
    Engine* engine = Engine::Get();
    return engine && engine->sceneRoot() ? engine->Instantiate(MakeLevelGiftPanel(), engine->sceneRoot()) : nullptr;
  });
}

std::unique_ptr<Node> MakeLevelGiftPanel() {
  auto root = std::make_unique<Node>(LevelPromo::kResource);
  kit::Apply(root.get(), kit::Inset());
  // Takes taps beside the card so that they do not reach the menu; no button is put on it here.
  kit::AddImage(kit::Fill(root.get(), "LevelGiftAround"), kit::colors::kDim)->raycastTarget = true;
  auto* promo = root->AddComponent<LevelPromo>();
  Node* card = kit::Card(root.get(), "Card", {0.5f, 0.5f}, {0, 0}, kGift.card, kit::colors::kCard, kGift.radius);
  kit::AddLabel(kit::Place(card, "Ribbon", kGift.ribbon), "A gift for you!", kGift.ribbonText, kit::colors::kAccentDeep,
                kit::kDisplayFont);
  promo->title =
      kit::AddLabel(kit::Place(card, "Title", kGift.title), "", kGift.titleText, kit::colors::kInk, kit::kDisplayFont);
  kit::ShrinkToFit(promo->title, kGift.titleTextMin, true);
  promo->summary = kit::AddLabel(kit::Place(card, "Summary", kGift.summary), "", kGift.summaryText,
                                 kit::colors::kMuted, kit::kBodyFont);
  kit::ShrinkToFit(promo->summary, kGift.summaryTextMin);
  promo->stats =
      kit::AddLabel(kit::Place(card, "Stats", kGift.stats), "", kGift.statsText, kit::colors::kInk, kit::kBodyFont);
  promo->play = MakeTextButton(card, "LevelGiftPlay", kGift.play, kit::colors::kAccent, "Take a look!", kGift.playText);
  promo->close =
      MakeIconButton(card, "LevelGiftClose", {1, 1}, kGift.closeAt, kGift.close, kit::colors::kViolet, "close");
  auto* pop = card->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("enabled").Scale(1), UAnimState::Make("disabled").Scale(0)});
  // The card starts at scale 0 and stays unseen until its state is changed to enabled; the dim is
  // not covered by these states.
  pop->SetState("disabled");
  promo->panel = pop;
  return root;
}

}  // namespace mw
