#include "app/tutorial_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/gameworld_scene.h"
#include "app/ui_kit.h"
#include "core/game_manager.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "core/ui_manager.h"
#include "core/word_keyboard.h"
#include "core/word_object.h"
#include "economy/prefs.h"
#include "framework/uanim_object.h"
#include "meta/menu_operator.h"
#include "meta/message_manager.h"
#include "meta/tutorial1_manager.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace mw {
namespace {

// The hint's numbers: the bubble in its two shapes, its arrow and stem, and the costs by which
// PointAtEmptyWord picks its place.
struct HintMetrics {
  Vec2 portrait{640, 170}, landscape{1000, 84};  // two lines, or one low line on a landscape board
  float radius = 40, textInset = 14, text = kit::kTheme.type.body, textMin = 20;
  kit::Box arrow = kit::At({0.5f, 0.5f}, {0, -75}, {60, 60});
  float arrowTilt = 45, arrowRadius = 8;
  float arrowEnds = 40;  // the arrow keeps this far from the bubble's rounded ends
  float stemWidth = 14;
  float tipReach = 20;   // at the end of a stem the arrow's tip reaches this far into the box
  float bob = 6, bobSpeed = 5;  // units, radians a second
  float screenMargin = 8;
  float gap = 10;         // between the bubble (or its arrow's stem) and the box
  float stemGap = 30;     // a stem starts once the bubble stands this far off
  float perUnitOff = 20;  // cost of each unit the bubble stands further off
  float step = 20;        // tried distances off the box, this far apart
  int steps = 20;         // tried places sideways
  float middleReach = 60;  // slid sideways only as far as the arrow still meets the box's middle
  float boxEnds = 20;     // a stem meets the box at least this far from its ends
  float stemCost = 8;     // a stem across a word costs this much more than the bubble over it
};
constexpr HintMetrics kM{};

// Keeps the hint next to the open word box it points at, where it hides the least of the other
// words: above or below the box, slid sideways, or further off on a stem when the boxes around
// stand close; its arrow bobbing at the box.
class PointAtEmptyWord : public Component {
 public:
  Node* arrow = nullptr;
  Node* stem = nullptr;
  Label* text = nullptr;

  static constexpr const char* kTwoLines = "Tap an empty word box\nto guess its word";
  static constexpr const char* kOneLine = "Tap an empty word box to guess its word";

  void LateUpdate() override {
    Engine* engine = Engine::Get();
    if (!engine) return;
    // A landscape board is short and its boxes close together: there the bubble is one low line
    // that fits between two rows of boxes.
    const bool portrait = engine->portrait();
    node()->sizeDelta = portrait ? kM.portrait : kM.landscape;
    if (text) text->SetText(portrait ? kTwoLines : kOneLine);
    WordObject* target = Tutorial1Manager::HintTarget();
    float side = 1;  // 1: above the box, -1: below it
    float stemLength = 0;
    if (target) {
      const Rect r = engine->CanvasRect(target->Box());
      const Vec2 size = node()->sizeDelta;
      const Rect free = UIManager::ui ? UIManager::ui->FreeBoardArea() : Rect{0, 0, engine->canvasSize().x, 0};
      std::vector<Rect> others;
      for (const auto& [id, wo] : GameManager::levelData)
        if (wo && wo != target && wo->Box()->activeInHierarchy()) others.push_back(engine->CanvasRect(wo->Box()));
      const Placement p = Place(r, size, free, engine->canvasSize().x, others);
      side = p.side;
      stemLength = p.stem;
      // The node's parent is the scene root (canvas units, origin lower left).
      kit::Apply(node(), kit::At({0, 0}, {p.x, p.y}, size));
      const float arrowX = ArrowX(p.aim, p.x, size);
      if (arrow) arrow->anchoredPosition.x = arrowX;
      if (stem) {
        stem->SetActive(stemLength > 0);
        stem->sizeDelta = {kM.stemWidth, stemLength};
        stem->anchoredPosition = {arrowX, side * (-size.y / 2 - stemLength / 2)};
      }
    }
    // At the end of a stem the arrow's tip just reaches into the box, clear of its word.
    const float arrowOff = stemLength > 0 ? stemLength - kM.tipReach : 0;
    if (arrow)
      arrow->anchoredPosition.y =
          side * (-node()->sizeDelta.y / 2 - arrowOff + kM.bob * std::sin(Clock::Get().time() * kM.bobSpeed));
  }

 private:
  struct Placement {
    float x = 0, y = 0, side = 1, stem = 0, aim = 0;  // aim: where on the box the arrow points
  };
  // The arrow at the point aimed at, as far as the bubble's rounded ends allow.
  static float ArrowX(float aim, float x, Vec2 size) {
    return std::clamp(aim - x, -size.x / 2 + kM.arrowEnds, size.x / 2 - kM.arrowEnds);
  }

  static float Overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
  }

  static Placement Place(const Rect& r, Vec2 size, const Rect& free, float canvasWidth, const std::vector<Rect>& others) {
    const float screenMin = size.x / 2 + kM.screenMargin, screenMax = canvasWidth - size.x / 2 - kM.screenMargin;
    const float centred = std::clamp(r.center().x, screenMin, screenMax);
    const float above = r.yMax() + size.y / 2 + kM.gap, below = r.y - size.y / 2 - kM.gap;
    const float top = free.yMax() + UIManager::kBoardMargin, bottom = free.y - UIManager::kBoardMargin;
    const bool roomAbove = above + size.y / 2 <= top;
    const bool roomBelow = below - size.y / 2 >= bottom;
    // Slid sideways only as far as the arrow still meets the box's middle.
    const float reach = std::max(0.f, size.x / 2 - kM.middleReach);
    const float xMin = std::max(screenMin, r.center().x - reach), xMax = std::min(screenMax, r.center().x + reach);
    Placement best{centred, roomAbove ? above : below, roomAbove ? 1.f : -1.f, 0, r.center().x};
    float bestCost = std::numeric_limits<float>::max(), bestShift = 0;
    for (float s : {1.f, -1.f}) {
      // Above only with room under the top bar; below when there is room, or no room above.
      if (s > 0 ? !roomAbove : !(roomBelow || !roomAbove)) continue;
      const float nearY = s > 0 ? above : below;
      // How far off the bubble may stand on this side: up to the edge of the free board.
      const float span = s > 0 ? top - size.y / 2 - nearY : nearY - (bottom + size.y / 2);
      for (float off = 0; off <= std::max(0.f, span); off += kM.step) {
        const float stem = off >= kM.stemGap ? off : 0;
        if (off > 0 && stem == 0) continue;  // no bubble hovering loose just off the box
        const float y = nearY + s * off;
        for (int i = 0; i <= kM.steps; ++i) {
          const float x = xMin <= xMax ? xMin + (xMax - xMin) * static_cast<float>(i) / kM.steps : centred;
          const Rect bubble{x - size.x / 2, y - size.y / 2, size.x, size.y};
          float bubbleCost = off * kM.perUnitOff;
          for (const Rect& o : others) bubbleCost += Overlap(bubble, o);
          // A stem may meet the box off its middle, to pass between the boxes in the way.
          for (float aimAt : {0.5f, 0.25f, 0.75f}) {
            if (stem == 0 && aimAt != 0.5f) continue;
            const float aim = r.x + r.w * aimAt, ax = x + ArrowX(aim, x, size);
            if (ax < r.x + kM.boxEnds || ax > r.xMax() - kM.boxEnds) continue;
            float cost = bubbleCost;
            if (stem > 0) {
              const float stemFrom = s > 0 ? r.yMax() : bubble.yMax(), stemTo = s > 0 ? bubble.y : r.y;
              const Rect stemRect{ax - kM.stemWidth / 2, stemFrom, kM.stemWidth, std::max(0.f, stemTo - stemFrom)};
              // A stem across a word hides little of it but reads badly: it costs more.
              for (const Rect& o : others) cost += kM.stemCost * Overlap(stemRect, o);
            }
            const float shift = std::fabs(x - centred) + std::fabs(aim - r.center().x);
            // On a tie: nearer the box's middle, and above.
            if (cost < bestCost - 1 || (cost < bestCost + 1 && shift < bestShift - 1)) {
              bestCost = cost;
              bestShift = shift;
              best = {x, y, s, stem, aim};
            }
          }
        }
      }
    }
    return best;
  }
};

// The tutorial's first wrong guess costs no life: a dialog explains lives instead. Once per
// player, remembered in the settings file.
class FirstWrongGuess : public Component {
 public:
  static constexpr const char* kSeen = "tip_first_wrong_guess";
  void Awake() override {
    WordKeyboard::spareLife = [] {
      if (Prefs::GetInt(kSeen, 0) == 1) return false;
      Prefs::SetInt(kSeen, 1);
      if (MessageManager::mm)
        MessageManager::mm->ShowText(
            "Lives",
            "Right letters turn green and stay. A guess that shows no new right letter costs a "
            "<sprite name=hearth> life; lives come back with time.\n\nThis first one is free!",
            "Got it!");
      return true;
    };
  }
  void OnDestroy() override { WordKeyboard::spareLife = nullptr; }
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
  Node* hint = kit::Place(&root, kTutorialHint, {0.5f, 0.5f}, {0, 0}, kM.portrait);
  auto* point = hint->AddComponent<PointAtEmptyWord>();
  auto* group = hint->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Node* bubble = kit::Fill(hint, "Bubble");
  kit::AddImage(bubble, kit::colors::kGold, kM.radius);
  Label* text = kit::AddLabel(kit::Fill(bubble, "Text", kM.textInset), PointAtEmptyWord::kTwoLines, kM.text,
                              kit::colors::kInk, kit::kDisplayFont);
  text->autoSize = true;
  text->fontSizeMin = kM.textMin;
  Node* arrow = kit::Place(hint, "Arrow", kM.arrow);
  arrow->rotation = kM.arrowTilt;
  kit::AddImage(arrow, kit::colors::kGold, kM.arrowRadius);
  arrow->SetAsFirstSibling();
  point->arrow = arrow;
  // A bubble standing off its box reaches it along a stem, drawn behind the bubble.
  Node* stem = kit::Place(hint, "Stem", {0.5f, 0.5f}, {0, 0}, {kM.stemWidth, 0});
  kit::AddImage(stem, kit::colors::kGold, kM.stemWidth / 2);
  stem->SetAsFirstSibling();
  stem->SetActive(false);
  point->stem = stem;
  point->text = text;
  auto* anim = hint->AddComponent<UAnimObject>();
  anim->AddState(UAnimState::Make("active").Enabled(true).Scale(1));
  anim->AddState(UAnimState::Make("disabled").Enabled(false).Scale(0));
  anim->SetState("disabled");
  // Keep the dialogs and the transition on top: the hint goes just before the message layer.
  if (Node* layer = root.Find("MessageLayer")) hint->SetSiblingIndex(layer->GetSiblingIndex());

  root.CreateChild("FirstWrongGuess")->AddComponent<FirstWrongGuess>();
  auto* tutorial = root.CreateChild("Tutorial1Manager")->AddComponent<Tutorial1Manager>();
  tutorial->clickEmptyWordBox = anim;
}

}  // namespace mw
