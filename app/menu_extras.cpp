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

constexpr Vec2 kCloudSize{112, 52};
// Over the title, clear of the top bar and inside a portrait screen.
constexpr float kCloudArcX = 455, kCloudArcY = 130, kCloudLift = 10;
const Color kCloudWhite(1, 1, 1, 0.82f);
const Color kCloudGold = kit::colors::kGold;

// The puffs of a cloud take the colour of its body, so the whole cloud turns gold.
class CloudTint : public Component {
 public:
  Image* body = nullptr;
  std::vector<Image*> puffs;
  void LateUpdate() override {
    if (!body) return;
    for (Image* p : puffs) p->color = body->color;
  }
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
    const float room = std::min(title.center().x, e->canvasSize().x - title.center().x) / std::max(scale, 0.01f);
    const float rx = std::clamp(room - kCloudSize.x * 0.7f, 0.f, kCloudArcX);
    constexpr float kPi = 3.14159265f;
    const int n = static_cast<int>(clouds.size());
    for (int i = 0; i < n; ++i) {
      const float a = (190.f - i * 200.f / std::max(n - 1, 1)) * kPi / 180.f;
      clouds[static_cast<size_t>(i)]->anchoredPosition = {rx * std::cos(a), kCloudArcY * std::sin(a) + kCloudLift};
    }
  }
};

UAnimObject* MakeCloud(Node* parent, int id, Vec2 pos, TitleEasterEgg* egg) {
  Node* cloud = kit::Place(parent, kTitleCloudPrefix + std::to_string(id), {0.5f, 0.5f}, pos, kCloudSize);
  Image* body = kit::AddImage(cloud, kCloudWhite, kCloudSize.y / 2);
  body->raycastTarget = true;
  auto* tint = cloud->AddComponent<CloudTint>();
  tint->body = body;
  const float r = kCloudSize.y * 0.5f;
  for (Vec2 at : {Vec2{-kCloudSize.x * 0.16f, kCloudSize.y * 0.3f}, Vec2{kCloudSize.x * 0.15f, kCloudSize.y * 0.38f}})
    tint->puffs.push_back(kit::AddImage(kit::Place(cloud, "Puff", {0.5f, 0.5f}, at, {r * 2, r * 2}), kCloudWhite, r));
  auto* anim = cloud->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("normal").Scale(1).Color(kCloudWhite), UAnimState::Make("easter_egg").Scale(1.18f).Color(kCloudGold)});
  anim->SetState("normal");
  auto* button = cloud->AddComponent<Button>();
  button->pressScale = 0.92f;
  button->onClick = [egg, id] {
    SoundManager::PlayOneShot("word_click", 1);
    egg->CloudTouch(id);
  };
  return anim;
}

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
  for (int i = 0; i < TitleEasterEgg::kClouds; ++i) {
    egg->clouds.push_back(MakeCloud(clouds, i, {0, 0}, egg));
    arc->clouds.push_back(egg->clouds.back()->node());
  }
  return egg;
}

void AddQuestTracker(Node& root) {
  auto* qt = root.CreateChild("QuestTracker")->AddComponent<QuestTracker>();
  if (auto text = Assets::Read("quests.json"))
    qt->levelEvents = QuestTracker::ParseLevelEvents(*text);
  else
    Log::Warning("QuestTracker: no quests.json in the assets");
  // Last child of the scene: drawn over everything else of it.
  SceneTemplates::Of(root).Add(LevelPromo::kResource, [] {
    Engine* engine = Engine::Get();
    return engine && engine->sceneRoot() ? engine->Instantiate(MakeLevelGiftPanel(), engine->sceneRoot()) : nullptr;
  });
}

std::unique_ptr<Node> MakeLevelGiftPanel() {
  auto root = std::make_unique<Node>(LevelPromo::kResource);
  root->Stretch();
  kit::AddImage(kit::Fill(root.get(), "LevelGiftAround"), Color(0.04f, 0.02f, 0.14f, 0.6f))->raycastTarget = true;
  auto* promo = root->AddComponent<LevelPromo>();
  Node* card = kit::Card(root.get(), "Card", {0.5f, 0.5f}, {0, 0}, {860, 900}, kit::colors::kCard, 56);
  kit::AddLabel(kit::Place(card, "Ribbon", {0.5f, 1}, {0, -80}, {760, 70}), "A gift for you!", 50,
                kit::colors::kAccentDeep, kit::kDisplayFont);
  promo->title = kit::AddLabel(kit::Place(card, "Title", {0.5f, 1}, {0, -175}, {760, 100}), "", 76, kit::colors::kInk,
                               kit::kDisplayFont);
  kit::ShrinkToFit(promo->title, 40, true);
  promo->summary = kit::AddLabel(kit::Place(card, "Summary", {0.5f, 0.5f}, {0, 90}, {740, 220}), "", 42,
                                 kit::colors::kMuted, kit::kBodyFont);
  kit::ShrinkToFit(promo->summary, 26);
  promo->stats = kit::AddLabel(kit::Place(card, "Stats", {0.5f, 0.5f}, {0, -90}, {740, 120}), "", 40,
                               kit::colors::kInk, kit::kBodyFont);
  promo->play = MakeTextButton(card, "LevelGiftPlay", {0.5f, 0}, {0, 200}, {520, 130}, kit::colors::kAccent,
                               "Take a look!", 52);
  promo->close = MakeIconButton(card, "LevelGiftClose", {1, 1}, {-40, -40}, 104, kit::colors::kViolet, "close");
  auto* pop = card->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("enabled").Scale(1), UAnimState::Make("disabled").Scale(0)});
  pop->SetState("disabled");
  promo->panel = pop;
  return root;
}

}  // namespace mw
