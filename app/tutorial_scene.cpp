#include "app/tutorial_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/gameworld_scene.h"
#include "app/ui_kit.h"
#include "core/game_manager.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "core/ui_manager.h"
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

// Keeps the hint above the open word box it points at (below it when the top bar is in the
// way), its arrow bobbing.
class PointAtEmptyWord : public Component {
 public:
  Node* arrow = nullptr;
  void LateUpdate() override {
    Engine* engine = Engine::Get();
    if (!engine) return;
    WordObject* target = Tutorial1Manager::HintTarget();
    float side = 1;  // 1: above the box, -1: below it
    if (target) {
      const Rect r = engine->CanvasRect(target->Box());
      const Vec2 size = node()->sizeDelta;
      const Rect free = UIManager::ui ? UIManager::ui->FreeBoardArea() : Rect{0, 0, engine->canvasSize().x, 0};
      const float x = std::clamp(r.center().x, size.x / 2 + 8, engine->canvasSize().x - size.x / 2 - 8);
      const float above = r.yMax() + size.y / 2 + 10, below = r.y - size.y / 2 - 10;
      // Above the box unless the top bar is in the way or it would hide more of the board.
      auto hidden = [&](float y) {
        const Rect bubble{x - size.x / 2, y - size.y / 2, size.x, size.y};
        float area = 0;
        for (const auto& [id, wo] : GameManager::levelData) {
          if (!wo || wo == target || !wo->Box()->activeInHierarchy()) continue;
          const Rect b = engine->CanvasRect(wo->Box());
          const float w = std::min(b.xMax(), bubble.xMax()) - std::max(b.x, bubble.x);
          const float h = std::min(b.yMax(), bubble.yMax()) - std::max(b.y, bubble.y);
          if (w > 0 && h > 0) area += w * h;
        }
        return area;
      };
      const bool roomAbove = above + size.y / 2 <= free.yMax() + UIManager::kBoardMargin;
      const bool roomBelow = below - size.y / 2 >= free.y - UIManager::kBoardMargin;
      side = !roomAbove || (roomBelow && hidden(below) < hidden(above)) ? -1.f : 1.f;
      // The node's parent is the scene root (canvas units, origin lower left).
      node()->anchorMin = node()->anchorMax = {0, 0};
      node()->anchoredPosition = {x, side > 0 ? above : below};
      if (arrow) arrow->anchoredPosition.x = std::clamp(r.center().x - x, -size.x / 2 + 40, size.x / 2 - 40);
    }
    if (arrow)
      arrow->anchoredPosition.y = side * (-node()->sizeDelta.y / 2 + 6 * std::sin(Clock::Get().time() * 5));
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
