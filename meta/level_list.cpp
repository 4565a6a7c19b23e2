/*
 * Loads the levels and shows them as two scrolling grids, free and premium, building cards only
 * for the rows near the view. CleanGridLayoutGroup sorts a tab and computes its grid, then
 * Refresh, run again every frame, works out the visible rows and calls Acquire, Place and Release
 * to match. Each tab keeps its released cards as spares for reuse. Three numberings meet here: the
 * index in the level set, which also indexes the card arrays, the slot in sorted order, and the
 * row. Levels without a card keep a small callback so the tab badges stay current.
 */
#include "meta/level_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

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
  // The static badge and notification functions work through ll and return at once while it is
  // null.
  ll = this;
  LeaveReminders::Install(this);
  if (Engine* engine = Engine::Get()) engine->targetFrameRate = 60;
  LoadLevels();
}

void LevelList::Start() { UpdateMenuNewBadges(); }

void LevelList::OnDestroy() {
  // A card made while the list was out of sight may never have woken, so it gets no
  // destruction call of its own: every card lets go of its level here.
  ForgetCards();
  // Levels outlive the menu: none keeps a callback into it.
  for (const LevelHolder* set : {&LevelLoader::freeLevels, &LevelLoader::premiumLevels})
    for (const auto& level : set->levels)
      if (level && !LevelButton::levelButtons.count(level->normalizedName())) {
        level->UpdateLevelButton = nullptr;
        level->LevelUnlockCounter = nullptr;
      }
  // If another list has taken over ll, its pointer and its reminders must stay as they are.
  if (ll != this) return;
  ll = nullptr;
  LeaveReminders::Uninstall(this);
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

// Switches scrolling off, then a zero-delay callback switches it on again and puts the content at
// the stored offset. The callback reads openLevels itself, so it uses the tab that is open when it
// runs.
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

// A negative type keeps the current tab and only lays it out again. The closed tab is hidden by
// scale 0, not by deactivating it; the panel's height set here is replaced by the new grid's
// height in CleanGridLayoutGroup.
void LevelList::OpenLevels(int type) {
  if (type >= 0) LevelLoader::openLevels = static_cast<UnlockType>(type);
  const bool free = LevelLoader::openLevels == UnlockType::Keys;
  if (freeRT) freeRT->scale = free ? 1.f : 0.f;
  if (premiumRT) premiumRT->scale = free ? 0.f : 1.f;
  Node* open = free ? freeRT : premiumRT;
  if (panel && open) panel->sizeDelta = {0, open->sizeDelta.y};
  CleanGridLayoutGroup(LevelLoader::openLevels);
}

// UnlockType::Levels shares the premium tab, and other types change nothing. Only the chosen tab
// accepts input. The closing Refresh looks at openLevels rather than lvlType, so callers pass the
// open tab.
void LevelList::CleanGridLayoutGroup(UnlockType lvlType) {
  bool free = true;
  if (lvlType == UnlockType::Keys) {
    if (freeCG) freeCG->interactable = freeCG->blocksRaycasts = true;
    if (premCG) premCG->interactable = premCG->blocksRaycasts = false;
  } else if (lvlType == UnlockType::Gems || lvlType == UnlockType::Levels) {
    if (freeCG) freeCG->interactable = freeCG->blocksRaycasts = false;
    if (premCG) premCG->interactable = premCG->blocksRaycasts = true;
    free = false;
  } else {
    return;
  }
  const LevelHolder& set = free ? LevelLoader::freeLevels : LevelLoader::premiumLevels;
  std::vector<LevelButtonRect>& buttons = free ? freeLBRs : premLBRs;
  Node* container = free ? freeRT : premiumRT;
  Tab& tab = TabOf(free);
  // Every card of the tab takes its level again: the order and the looks are read afresh.
  ReleaseAll(free);
  // The cards must be released before this: assign drops the entries, and a card still held in one
  // would reach neither the spares nor its own Release.
  if (buttons.size() != set.levels.size()) buttons.assign(set.levels.size(), {});
  std::vector<std::shared_ptr<LevelData>> levels;
  std::vector<size_t> indexes;
  for (size_t i = 0; i < set.levels.size(); ++i)
    if (set.levels[i]) {
      levels.push_back(set.levels[i]);
      indexes.push_back(i);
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
  // SortedOrder sees a list without the null entries, so its results go back through indexes. For
  // a set of A, null, B, indexes is 0, 2; a sorted order of 1, 0 then gives tab.order 2, 0, and
  // slotOf becomes 1, SIZE_MAX, 0. SIZE_MAX marks an entry that has no slot.
  const std::vector<size_t> order = LevelLoader::SortedOrder(levels);
  tab.grid = LevelLoader::CleanGridLayout(order.size(), settings);
  tab.order.clear();
  tab.slotOf.assign(set.levels.size(), SIZE_MAX);
  for (size_t k = 0; k < order.size(); ++k) {
    tab.order.push_back(indexes[order[k]]);
    tab.slotOf[indexes[order[k]]] = k;
  }
  // laidOut and dirty_ have to be settled before Refresh is called, since Refresh comes back to
  // this method while either still asks for a layout.
  tab.laidOut = true;
  if (container) container->sizeDelta.y = tab.grid.containerHeight;
  if (panel) panel->sizeDelta = {0, tab.grid.containerHeight};
  dirty_ = false;
  window_ = {};
  window_.last = -2;  // matches no window: the rows are built again now
  Refresh();
}

// Unlike Release, this puts no card among the spares and leaves the nodes in their containers. It
// suits cards that are about to be destroyed.
void LevelList::ForgetCards() {
  for (std::vector<LevelButtonRect>* buttons : {&freeLBRs, &premLBRs})
    for (LevelButtonRect& r : *buttons) {
      if (r.lb) r.lb->Release();
      r = {};
    }
}

void LevelList::RebuildLevelButtons() {
  ForgetCards();
  for (Node* container : {freeRT, premiumRT}) {
    if (!container) continue;
    while (container->childCount() > 0) container->child(container->childCount() - 1)->DestroyImmediate();
  }
  // The spares point at cards that were just destroyed, so the tabs are emptied along with them.
  freeTab_ = {};
  premTab_ = {};
  freeLBRs.assign(LevelLoader::freeLevels.levels.size(), {});
  premLBRs.assign(LevelLoader::premiumLevels.levels.size(), {});
  for (const LevelHolder* set : {&LevelLoader::freeLevels, &LevelLoader::premiumLevels})
    for (const auto& level : set->levels)
      if (level) BindWithoutButton(*level);
  window_ = {};
  window_.last = -2;
  // No card is built here. The next Refresh or ScrollIntoView sees the flag and lays out the open
  // tab; the other one waits, with laidOut false, until it is opened.
  dirty_ = true;
}

// --- the rows near the view

void LevelList::BindWithoutButton(LevelData& level) {
  // A level without a card still refreshes the tab badges when its state changes.
  level.UpdateLevelButton = [](bool animate) {
    if (animate) UpdateMenuNewBadges();
  };
  level.LevelUnlockCounter = nullptr;
}

Node* LevelList::OpenContainer() const { return LevelLoader::openLevels == UnlockType::Keys ? freeRT : premiumRT; }

// Walks from the panel up to the root. An inactive node, a scale near 0 or a transparent group
// hides the list; above a group that ignores its parents, alpha no longer counts but activity and
// scale still do. The walk must not start at the card container: Refresh switches that off when
// this returns false, and it would then never come back on.
bool LevelList::Shown() const {
  if (!panel) return false;
  bool groupsCount = true;
  for (const Node* n = panel; n; n = n->parent()) {
    if (!n->activeSelf() || std::fabs(n->scale) < 1e-6f) return false;
    if (auto* g = n->GetComponent<CanvasGroup>(); g && groupsCount) {
      if (g->alpha <= 0.001f) return false;
      if (g->ignoreParentGroups) groupsCount = false;
    }
  }
  return true;
}

// Slot is the place in sorted order, not the level's index. With 3 columns, slot 7 falls in column
// 1 of row 2, both counted from 0. The anchor is the container's top left with y pointing up,
// hence the negated y; the pivot terms move the position from the cell's corner to the node's
// pivot.
void LevelList::Place(const Tab& tab, Node* rt, size_t slot) const {
  const int columns = std::max(1, tab.grid.columns);
  const int c = static_cast<int>(slot % static_cast<size_t>(columns));
  const int r = static_cast<int>(slot / static_cast<size_t>(columns));
  // The grid's cell, from the container's top left (x right, y down).
  const Rect cell{padding.left + (tab.grid.cellWidth + spacing.x) * static_cast<float>(c),
                  padding.top + (tab.grid.cellHeight + spacing.y) * static_cast<float>(r), tab.grid.cellWidth,
                  tab.grid.cellHeight};
  rt->anchorMin = rt->anchorMax = {0, 1};
  rt->sizeDelta = {cell.w, cell.h};
  rt->anchoredPosition = {cell.x + cell.w * rt->pivot.x, -(cell.y + cell.h * (1 - rt->pivot.y))};
}

// Gives the level at this index a card, taking a spare before building one. Returns null for an
// index out of range, an empty entry, a missing factory or container, or a built node without a
// LevelButton, which is destroyed again.
LevelButton* LevelList::Acquire(bool free, size_t index) {
  const LevelHolder& set = free ? LevelLoader::freeLevels : LevelLoader::premiumLevels;
  std::vector<LevelButtonRect>& buttons = free ? freeLBRs : premLBRs;
  Node* container = free ? freeRT : premiumRT;
  Tab& tab = TabOf(free);
  if (index >= set.levels.size() || index >= buttons.size() || !set.levels[index]) return nullptr;
  LevelButton* lb = nullptr;
  if (!tab.spare.empty()) {
    lb = tab.spare.back();
    tab.spare.pop_back();
  } else {
    if (!levelButton || !container) return nullptr;
    Engine* engine = Engine::Get();
    std::unique_ptr<Node> made = levelButton(*set.levels[index]);
    Node* rt = engine ? engine->Instantiate(std::move(made), container) : container->AddChild(std::move(made));
    lb = rt->GetComponent<LevelButton>();
    if (!lb) {
      rt->DestroyImmediate();
      return nullptr;
    }
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
  }
  lb->node()->SetActive(true);
  lb->Bind(set.levels[index]);
  if (buttonBound) buttonBound(*lb);
  buttons[index] = {lb->node(), lb};
  return lb;
}

void LevelList::Release(bool free, size_t index) {
  std::vector<LevelButtonRect>& buttons = free ? freeLBRs : premLBRs;
  if (index >= buttons.size() || !buttons[index].lb) return;
  LevelButton* lb = buttons[index].lb;
  // Keeps the level alive and reachable after the card has let go of it. BindWithoutButton has to
  // follow lb->Release(), which clears the level's callbacks, and is skipped when another card is
  // registered under the same name.
  std::shared_ptr<LevelData> level = lb->levelData;
  lb->Release();
  if (level && !LevelButton::levelButtons.count(level->normalizedName())) BindWithoutButton(*level);
  lb->node()->SetActive(false);
  TabOf(free).spare.push_back(lb);
  buttons[index] = {};
}

void LevelList::ReleaseAll(bool free) {
  std::vector<LevelButtonRect>& buttons = free ? freeLBRs : premLBRs;
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].lb) Release(free, i);
}

void LevelList::LateUpdate() { Refresh(); }

// Brings the cards in line with the scroll position. It runs every frame, so it compares the
// wanted window with the last one and stops early when nothing moved.
void LevelList::Refresh() {
  const UnlockType open = LevelLoader::openLevels;
  if (open != UnlockType::Keys && open != UnlockType::Gems && open != UnlockType::Levels) return;
  const bool free = open == UnlockType::Keys;
  Tab& tab = TabOf(free);
  if (dirty_ || !tab.laidOut) {
    CleanGridLayoutGroup(open);  // lays out, then comes back here
    return;
  }
  Window w;
  w.free = free;
  w.shown = Shown();
  const float step = tab.grid.cellHeight + spacing.y;
  const float view = ViewHeight();
  const float y = panel ? panel->anchoredPosition.y : 0;
  const float margin = static_cast<float>(std::max(0, marginRows)) * step;
  if (step > 0 && tab.grid.rows > 0) {
    // Row r covers padding.top + r * step down to cellHeight further, in the content's units.
    const float top = y - margin - padding.top, bottom = y + view + margin - padding.top;
    // Example with no padding, cells of 100, step 120, a view of 600, a margin of 120 and y at
    // 600: top is 480 and bottom 1320. Row 3 ends at 460 and is left out, so first is 4; row 11
    // starts at 1320, so last is 10, if the grid has that many rows.
    w.first = std::max(0, static_cast<int>(std::floor((top - tab.grid.cellHeight) / step)) + 1);
    w.last = std::min(tab.grid.rows - 1, static_cast<int>(std::ceil(bottom / step)) - 1);
  }
  if (w == window_) return;
  const bool rowsChanged = w.free != window_.free || w.first != window_.first || w.last != window_.last;
  if (rowsChanged) {
    ReleaseAll(!free);
    std::vector<LevelButtonRect>& buttons = free ? freeLBRs : premLBRs;
    const size_t columns = static_cast<size_t>(std::max(1, tab.grid.columns));
    // Turns rows into a half-open range of slots: rows 4 to 10 in 3 columns give 12 up to 33, cut
    // to the number of levels. An empty window gives 0 to 0, which releases every card.
    const size_t from = w.last < w.first ? 0 : static_cast<size_t>(w.first) * columns;
    const size_t to = w.last < w.first ? 0 : std::min(tab.order.size(), static_cast<size_t>(w.last + 1) * columns);
    // Releasing comes before acquiring, so cards that scrolled out are spares by the time new rows
    // need them. An entry without a slot holds SIZE_MAX and falls outside the range.
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i].lb && (i >= tab.slotOf.size() || tab.slotOf[i] < from || tab.slotOf[i] >= to)) Release(free, i);
    int sibling = 0;
    for (size_t k = from; k < to; ++k) {
      const size_t index = tab.order[k];
      // A level whose card cannot be made leaves its cell empty; the others keep their places
      // because Place goes by slot.
      if (!buttons[index].lb && !Acquire(free, index)) continue;
      Place(tab, buttons[index].rt, k);
      // Cards draw in list order, as they would with every one of them built.
      buttons[index].rt->SetSiblingIndex(sibling++);
    }
  }
  // A list out of sight neither updates nor draws its cards.
  if (Node* container = free ? freeRT : premiumRT; container && container->activeSelf() != w.shown)
    container->SetActive(w.shown);
  window_ = w;
}

// A scroll area without a height yet falls back to the canvas, and without an engine to 1920.
float LevelList::ViewHeight() const {
  if (scrollRect && scrollRect->node()->size().y > 0) return scrollRect->node()->size().y;
  Engine* engine = Engine::Get();
  return engine ? engine->canvasSize().y : 1920;
}

// Searches the open tab only, by exact or normalized name, and returns the level's card, or null
// if there is no such level or no card could be made.
LevelButton* LevelList::ScrollIntoView(const std::string& levelName) {
  const UnlockType open = LevelLoader::openLevels;
  if (open != UnlockType::Keys && open != UnlockType::Gems && open != UnlockType::Levels) return nullptr;
  const bool free = open == UnlockType::Keys;
  Tab& tab = TabOf(free);
  if (dirty_ || !tab.laidOut) CleanGridLayoutGroup(open);
  const LevelHolder& set = free ? LevelLoader::freeLevels : LevelLoader::premiumLevels;
  const std::string key = LevelData::NormalizeName(levelName);
  size_t index = SIZE_MAX;
  for (size_t i = 0; i < set.levels.size() && index == SIZE_MAX; ++i)
    if (set.levels[i] && (set.levels[i]->name == levelName || set.levels[i]->normalizedName() == key)) index = i;
  if (index == SIZE_MAX || index >= tab.slotOf.size() || tab.slotOf[index] == SIZE_MAX) return nullptr;
  const int columns = std::max(1, tab.grid.columns);
  const int row = static_cast<int>(tab.slotOf[index] / static_cast<size_t>(columns));
  const float step = tab.grid.cellHeight + spacing.y;
  const float rowTop = padding.top + step * static_cast<float>(row), rowBottom = rowTop + tab.grid.cellHeight;
  const float view = ViewHeight();
  if (panel) {
    float y = panel->anchoredPosition.y;
    // Scrolls no further than needed. With a view of 600 at y 0, a row from 720 to 820 moves y to
    // 220; the clamp then keeps the view within the content.
    if (rowTop < y)
      y = rowTop;
    else if (rowBottom > y + view)
      y = rowBottom - view;
    y = std::clamp(y, 0.f, std::max(0.f, tab.grid.containerHeight - view));
    if (y != panel->anchoredPosition.y) {
      panel->anchoredPosition.y = y;
      // Left-over scroll speed would carry the row away again.
      if (scrollRect) scrollRect->velocity = {};
    }
  }
  // Builds the rows at the new position now instead of in the next LateUpdate, so the card can be
  // returned.
  Refresh();
  std::vector<LevelButtonRect>& buttons = free ? freeLBRs : premLBRs;
  return index < buttons.size() ? buttons[index].lb : nullptr;
}

// Finds the first part of a slash-separated path that starts with the prefix and has text after
// it: "Menu/Level: Ocean/icon" gives "Ocean". After the last part, at becomes size + 1 and ends
// the loop.
std::string LevelList::LevelNameIn(const std::string& nodeName) {
  constexpr std::string_view kPrefix = "Level: ";
  size_t at = 0;
  while (at <= nodeName.size()) {
    const size_t end = std::min(nodeName.find('/', at), nodeName.size());
    const std::string_view part = std::string_view(nodeName).substr(at, end - at);
    if (part.size() > kPrefix.size() && part.substr(0, kPrefix.size()) == kPrefix)
      return std::string(part.substr(kPrefix.size()));
    at = end + 1;
  }
  return "";
}

void LevelList::UpdateMenuNewBadges() {
  if (!ll) return;
  int free = 0, premium = 0;
  for (const auto& [key, value] : LevelLoader::levelProgress) {
    // A stored progress of -1 marks a level as new. Cutting the length of the suffix off the key
    // leaves the name to look up, and entries without a loaded level are not counted.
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

// Schedules at most one notification, with premium levels going first. A level counts when it is
// locked and the player already holds its full price in keys or gems; one unlocked by
// UnlockType::Levels does not count.
void LevelList::TryLevelUnlockAvailableNotification() {
  if (!ll) return;
  // Every level of a tab counts, whether or not its card is built.
  auto counts = [](const LevelHolder& set) {
    for (const auto& entry : set.levels) {
      if (!entry) continue;
      const LevelData& level = *entry;
      if (level.GetLevelState() != LevelState::Locked) continue;
      if (level.unlockType == UnlockType::Keys && ItemManager::KeysCount() >= level.unlockPrice) return true;
      if (level.unlockType == UnlockType::Gems && ItemManager::GemCount() >= level.unlockPrice) return true;
    }
    return false;
  };
  const TimePoint now = WallClock::Get().Now();
  if (counts(LevelLoader::premiumLevels))
    DeviceNotification::ScehuleLocal(now + std::chrono::hours(48), DeviceNotification::Type::PremiumLevelAvailableUnlock);
  else if (counts(LevelLoader::freeLevels))
    DeviceNotification::ScehuleLocal(now + std::chrono::minutes(5), DeviceNotification::Type::MainLevelAvailableUnlock);
}

}  // namespace mw
