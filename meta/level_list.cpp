#include "meta/level_list.h"

#include "framework/ugrid_layout_group.h"

#include <string>

#include "core/level.h"
#include "economy/item_manager.h"
#include "economy/player_stats.h"
#include "framework/uanim.h"
#include "framework/uanim_object.h"
#include "meta/level_button.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "time/notification.h"
#include "time/time_manager.h"

namespace mw {

void LevelList::Awake() {
  ll = this;
  if (Engine* engine = Engine::Get()) engine->targetFrameRate = 60;
  LoadLevels();
}

void LevelList::Start() { UpdateMenuNewBadges(); }

void LevelList::OnDestroy() {
  if (ll != this) return;
  ll = nullptr;
}

void LevelList::LoadLevels() {
  // The sets are authored content that play never changes: read once per run.
  if (LevelLoader::levels.empty())
    LevelLoader::LoadShippedLevels();
  else
    LevelLoader::SetProgressions();
  // Count-downs kept in the timestamps file come back now that their levels are known.
  TimeManager::RestoreHeldEvents();
}

float LevelList::CanvasWidth() const {
  if (canvasWidth) return canvasWidth();
  Engine* engine = Engine::Get();
  return engine ? engine->canvasSize().x : 1080;
}

void LevelList::SerializeLevelPanelPos() {
  if (!panel) return;
  if (LevelLoader::openLevels != UnlockType::Keys)
    LevelLoader::SetLevelPanelSPos_premium(panel->anchoredPosition.y);
  else
    LevelLoader::SetLevelPanelSPos_free(panel->anchoredPosition.y);
}

void LevelList::LockLevelRectTimer() {
  if (scrollRect) scrollRect->SetEnabled(false);
  UAnim::TimedCallback(node(), [this] {
    if (scrollRect) scrollRect->SetEnabled(true);
    if (!panel) return;
    if (LevelLoader::openLevels == UnlockType::Gems)
      panel->anchoredPosition = {0, LevelLoader::levelPanelSPos_premium()};
    else if (LevelLoader::openLevels == UnlockType::Keys)
      panel->anchoredPosition = {0, LevelLoader::levelPanelSPos_free()};
  }, 0);
}

void LevelList::OpenLevels(int type) {
  if (type >= 0) LevelLoader::openLevels = static_cast<UnlockType>(type);
  const bool free = LevelLoader::openLevels == UnlockType::Keys;
  if (freeRT) freeRT->scale = free ? 1.f : 0.f;
  if (premiumRT) premiumRT->scale = free ? 0.f : 1.f;
  Node* open = free ? freeRT : premiumRT;
  if (panel && open) panel->sizeDelta = {0, open->sizeDelta.y};
  CleanGridLayoutGroup(LevelLoader::openLevels);
}

void LevelList::CleanGridLayoutGroup(UnlockType lvlType) {
  std::vector<LevelButtonRect>* buttons = nullptr;
  Node* container = nullptr;
  if (lvlType == UnlockType::Keys) {
    if (freeCG) freeCG->interactable = freeCG->blocksRaycasts = true;
    if (premCG) premCG->interactable = premCG->blocksRaycasts = false;
    buttons = &freeLBRs;
    container = freeRT;
  } else if (lvlType == UnlockType::Gems || lvlType == UnlockType::Levels) {
    if (freeCG) freeCG->interactable = freeCG->blocksRaycasts = false;
    if (premCG) premCG->interactable = premCG->blocksRaycasts = true;
    buttons = &premLBRs;
    container = premiumRT;
  } else {
    return;
  }
  std::vector<std::shared_ptr<LevelData>> levels;
  std::vector<LevelButtonRect> present;
  for (const LevelButtonRect& r : *buttons)
    if (r.rt && r.lb && r.lb->levelData) {
      present.push_back(r);
      levels.push_back(r.lb->levelData);
    }
  LevelGridSettings settings;
  settings.canvasWidth = CanvasWidth();
  settings.widthOffset = container ? container->sizeDelta.x : 0;
  settings.paddingTop = padding.top;
  settings.paddingRight = padding.right;
  settings.paddingBottom = padding.bottom;
  settings.paddingLeft = padding.left;
  settings.lvlBtnSize = lvlBtnSize;
  settings.spacing = spacing;
  const std::vector<size_t> order = LevelLoader::SortedOrder(levels);
  const LevelGridLayout grid = LevelLoader::CleanGridLayout(order.size(), settings);
  if (container) {
    container->sizeDelta.y = grid.containerHeight;
    // The grid places the buttons: the columns that fit, each cell stretched to share the width.
    UGridLayoutGroup* cells = container->GetComponent<UGridLayoutGroup>();
    if (!cells) cells = container->AddComponent<UGridLayoutGroup>();
    cells->padding = {padding.left, padding.right, padding.top, padding.bottom};
    cells->childAlignment = ULayoutGroup::TextAnchor::UpperLeft;
    cells->startCorner = UGridLayoutGroup::Corner::UpperLeft;
    cells->startAxis = UGridLayoutGroup::Axis::Horizontal;
    cells->constraint = UGridLayoutGroup::Constraint::FixedColumnCount;
    cells->constraintCount = grid.columns;
    cells->cellSize = {grid.cellWidth, grid.cellHeight};
    cells->spacing = spacing;
    for (size_t k = 0; k < order.size(); ++k) present[order[k]].rt->SetSiblingIndex(static_cast<int>(k));
    cells->SetLayout();
  }
  for (size_t k = 0; k < order.size(); ++k) present[order[k]].lb->Initialize();
  if (panel) panel->sizeDelta = {0, grid.containerHeight};
}

void LevelList::RebuildLevelButtons() {
  for (Node* container : {freeRT, premiumRT}) {
    if (!container) continue;
    while (container->childCount() > 0) container->child(container->childCount() - 1)->DestroyImmediate();
  }
  freeLBRs.clear();
  premLBRs.clear();
  if (!levelButton) return;
  auto build = [this](const LevelHolder& set, Node* container, std::vector<LevelButtonRect>& out) {
    out.assign(set.levels.size(), {});
    for (size_t i = 0; i < set.levels.size(); ++i) {
      const auto& level = set.levels[i];
      if (!level || !container) continue;
      Engine* engine = Engine::Get();
      std::unique_ptr<Node> made = levelButton(*level);
      Node* rt = engine ? engine->Instantiate(std::move(made), container) : container->AddChild(std::move(made));
      LevelButton* lb = rt->GetComponent<LevelButton>();
      if (!lb) continue;
      lb->levelData = level;
      rt->name = "Level: " + level->name;
      lb->Initialize();
      rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
      out[i] = {rt, lb};
    }
  };
  build(LevelLoader::freeLevels, freeRT, freeLBRs);
  build(LevelLoader::premiumLevels, premiumRT, premLBRs);
}

void LevelList::UpdateMenuNewBadges() {
  if (!ll) return;
  int free = 0, premium = 0;
  for (const auto& [key, value] : LevelLoader::levelProgress) {
    if (value != -1) continue;
    const std::string suffix = "_progress";
    if (key.size() < suffix.size()) continue;
    auto found = LevelLoader::levels.find(key.substr(0, key.size() - suffix.size()));
    if (found == LevelLoader::levels.end() || !found->second) continue;
    (found->second->levelType == LevelType::Premium ? premium : free)++;
  }
  auto badge = [](UAnimObject* obj, Label* label, int count) {
    if (label) label->SetText(std::to_string(count) + " new");
    if (obj) obj->SetState(count > 0 ? "enabled" : "disabled");
  };
  badge(ll->freeNew, ll->freeNew_text, free);
  badge(ll->premNew, ll->premNew_text, premium);
}

void LevelList::TryLevelUnlockAvailableNotification() {
  if (!ll) return;
  auto counts = [](const std::vector<LevelButtonRect>& buttons) {
    for (const LevelButtonRect& r : buttons) {
      if (!r.lb || !r.lb->levelData) continue;
      const LevelData& level = *r.lb->levelData;
      if (level.GetLevelState() != LevelState::Locked) continue;
      if (level.unlockType == UnlockType::Keys && ItemManager::KeysCount() >= level.unlockPrice) return true;
      if (level.unlockType == UnlockType::Gems && ItemManager::GemCount() >= level.unlockPrice) return true;
    }
    return false;
  };
  const TimePoint now = WallClock::Get().Now();
  if (counts(ll->premLBRs))
    DeviceNotification::ScehuleLocal(now + std::chrono::hours(48), DeviceNotification::Type::PremiumLevelAvailableUnlock);
  else if (counts(ll->freeLBRs))
    DeviceNotification::ScehuleLocal(now + std::chrono::minutes(5), DeviceNotification::Type::MainLevelAvailableUnlock);
}

}  // namespace mw
