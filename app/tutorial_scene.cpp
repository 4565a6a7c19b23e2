#include "app/tutorial_scene.h"

#include <cmath>
#include <limits>

#include "app/gameworld_scene.h"
#include "app/ui_kit.h"
#include "core/game_manager.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "core/word_object.h"
#include "framework/uanim_object.h"
#include "meta/menu_operator.h"
#include "meta/tutorial1_manager.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace mw {
namespace {

// Keeps the hint above the open word box nearest the middle of the screen, its arrow bobbing.
class PointAtEmptyWord : public Component {
 public:
  Node* arrow = nullptr;
  void LateUpdate() override {
    Engine* engine = Engine::Get();
    if (!engine) return;
    const Vec2 canvas = engine->canvasSize();
    const Vec2 middle = canvas / 2;
    Node* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& [id, wo] : GameManager::levelData) {
      if (!wo || wo->data.state != WordState::Active || !wo->node()->activeInHierarchy()) continue;
      const Rect r = engine->CanvasRect(wo->Box());
      const float d = Vec2::Distance(r.center(), middle);
      if (d < bestDistance) {
        bestDistance = d;
        best = wo->Box();
      }
    }
    if (best) {
      const Rect r = engine->CanvasRect(best);
      // The node's parent is the scene root (canvas units, origin lower left).
      node()->anchorMin = node()->anchorMax = {0, 0};
      node()->anchoredPosition = {r.center().x, r.yMax() + node()->sizeDelta.y / 2 + 10};
    }
    if (arrow) arrow->anchoredPosition.y = -node()->sizeDelta.y / 2 + 6 * std::sin(Clock::Get().time() * 5);
  }
};

}  // namespace

void BuildTutorialScene(Node& root) {
  if (LevelLoader::levels.empty()) LevelLoader::LoadShippedLevels();
  auto found = LevelLoader::levels.find(MenuOperator::kTutorialLevel);
  if (found != LevelLoader::levels.end() && found->second)
    LevelData::current = found->second;
  else
    Log::Error("Tutorial level not found: " + std::string(MenuOperator::kTutorialLevel));

  BuildGameWorldScene(root);

  // The hint bubble, above the board and below the dialogs.
  Node* hint = kit::Place(&root, kTutorialHint, {0.5f, 0.5f}, {0, 0}, {640, 170});
  auto* point = hint->AddComponent<PointAtEmptyWord>();
  auto* group = hint->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Node* bubble = kit::Fill(hint, "Bubble");
  kit::AddImage(bubble, kit::colors::kGold, 40);
  Label* text = kit::AddLabel(kit::Fill(bubble, "Text", 14), "Tap an empty word box\nto guess its word", 44,
                              kit::colors::kInk, kit::kDisplayFont);
  text->autoSize = true;
  text->fontSizeMin = 20;
  Node* arrow = kit::Place(hint, "Arrow", {0.5f, 0.5f}, {0, -75}, {60, 60});
  arrow->rotation = 45;
  kit::AddImage(arrow, kit::colors::kGold, 8);
  arrow->SetAsFirstSibling();
  point->arrow = arrow;
  auto* anim = hint->AddComponent<UAnimObject>();
  anim->AddState(UAnimState::Make("active").Enabled(true).Scale(1));
  anim->AddState(UAnimState::Make("disabled").Enabled(false).Scale(0));
  anim->SetState("disabled");
  // Keep the dialogs and the transition on top: the hint goes just before the message layer.
  if (Node* layer = root.Find("MessageLayer")) hint->SetSiblingIndex(layer->GetSiblingIndex());

  auto* tutorial = root.CreateChild("Tutorial1Manager")->AddComponent<Tutorial1Manager>();
  tutorial->clickEmptyWordBox = anim;
}

}  // namespace mw
