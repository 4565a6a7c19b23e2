// The level list builds cards only for the rows in and near its view and hands a card that
// scrolls away to the level that scrolls in: every level near the view has exactly its own
// card, where the whole grid would put it, showing its own state.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "framework/uanim_object.h"
#include "framework/uutil.h"
#include "meta/menu_fixture.h"

namespace mw {
namespace {

class LevelListTest : public MenuFixture {
 protected:
  void OpenFreeList() {
    TutorialDone();
    MenuOperator::gameState = GameState::ReturnFree;
    OpenMenu();
    ASSERT_NE(LevelList::ll, nullptr);
  }
  static LevelList& List() { return *LevelList::ll; }
  static float ViewHeight() { return List().scrollRect->node()->size().y; }
  static float ScrollLimit() { return std::max(0.f, List().panel->size().y - ViewHeight()); }
  void ScrollTo(float y) {
    List().panel->anchoredPosition.y = y;
    Frame();
  }
  // The active cards of the open tab.
  static std::vector<LevelButton*> Cards() {
    std::vector<LevelButton*> out;
    Node* tab = List().OpenContainer();
    for (size_t i = 0; i < tab->childCount(); ++i)
      if (Node* c = tab->child(i); c->activeSelf())
        if (auto* lb = c->GetComponent<LevelButton>()) out.push_back(lb);
    return out;
  }
  static size_t CardsMade(Node* tab) {
    size_t n = 0;
    for (size_t i = 0; i < tab->childCount(); ++i) n += tab->child(i)->GetComponent<LevelButton>() ? 1 : 0;
    return n;
  }
  // Where the grid puts every level of the open tab, read with every card built at once.
  std::map<std::string, Rect> WholeGrid() {
    std::map<std::string, Rect> out;
    List().marginRows = 1000;
    List().OpenLevels(-1);
    for (LevelButton* lb : Cards()) {
      Node* n = lb->node();
      out[lb->levelData->name] = {n->anchoredPosition.x, -n->anchoredPosition.y, n->sizeDelta.x, n->sizeDelta.y};
    }
    List().marginRows = 1;
    List().OpenLevels(-1);
    return out;
  }
  // The last level of the grid, far below the view.
  std::shared_ptr<LevelData> LowestLevel() {
    std::shared_ptr<LevelData> far;
    float lowest = -1;
    for (const auto& [name, at] : WholeGrid())
      if (at.y > lowest) {
        lowest = at.y;
        far = LevelLoader::levels[LevelData::NormalizeName(name)];
      }
    return far;
  }
};

TEST_F(LevelListTest, ScrollingTheWholeListReusesCardsInsteadOfMakingOnePerLevel) {
  OpenFreeList();
  for (float y = 0; y <= ScrollLimit(); y += 90) ScrollTo(y);
  ScrollTo(ScrollLimit());
  ScrollTo(0);
  const size_t made = CardsMade(List().freeRT);
  EXPECT_LT(made, LevelLoader::freeLevels.levels.size());
  EXPECT_LE(Cards().size(), made);
  // Only the rows in and near the view are at work.
  const size_t rows = static_cast<size_t>(std::ceil(ViewHeight() / (List().lvlBtnSize.y + List().spacing.y))) + 3;
  EXPECT_LE(Cards().size(), rows * 3);
}

TEST_F(LevelListTest, EveryLevelNearTheViewHasExactlyItsOwnCardWhereTheWholeGridPutsIt) {
  OpenFreeList();
  const std::map<std::string, Rect> grid = WholeGrid();
  ASSERT_EQ(grid.size(), LevelLoader::freeLevels.levels.size());
  const float step = List().lvlBtnSize.y + List().spacing.y;
  const float view = ViewHeight(), limit = ScrollLimit();
  ASSERT_GT(limit, 3 * step) << "the shipped free list should be longer than its view";
  struct Case {
    const char* where;
    float y;
  };
  for (const Case& c : std::vector<Case>{{"top", 0},
                                         {"a row down", step * 1.4f},
                                         {"middle", limit / 2},
                                         {"bottom", limit},
                                         {"pulled past the bottom", limit + 250},
                                         {"pulled past the top", -250},
                                         {"top again", 0}}) {
    SCOPED_TRACE(c.where);
    ScrollTo(c.y);
    std::set<std::string> shown;
    for (LevelButton* lb : Cards()) {
      ASSERT_NE(lb->levelData, nullptr);
      const std::string& name = lb->levelData->name;
      EXPECT_TRUE(shown.insert(name).second) << name << " has two cards";
      EXPECT_EQ(lb->node()->name, "Level: " + name);
      EXPECT_EQ(LevelButton::levelButtons[lb->levelData->normalizedName()], lb) << name;
      const Rect& at = grid.at(name);
      EXPECT_FLOAT_EQ(lb->node()->anchoredPosition.x, at.x) << name;
      EXPECT_FLOAT_EQ(-lb->node()->anchoredPosition.y, at.y) << name;
      EXPECT_FLOAT_EQ(lb->node()->sizeDelta.x, at.w) << name;
    }
    for (const auto& [name, at] : grid) {
      const bool inView = at.y < c.y + view && at.y + at.h > c.y;
      const bool farAway = at.y > c.y + view + 2 * step || at.y + at.h < c.y - 2 * step;
      if (inView) {
        EXPECT_TRUE(shown.count(name)) << name << " is in the view without a card";
      }
      if (farAway) {
        EXPECT_FALSE(shown.count(name)) << name << " is far from the view but has a card";
      }
    }
    // The tab's record of its cards says the same.
    size_t recorded = 0;
    for (const LevelButtonRect& r : List().freeLBRs)
      if (r.lb) {
        ++recorded;
        EXPECT_TRUE(r.rt->activeSelf());
        EXPECT_TRUE(shown.count(r.lb->levelData->name));
      }
    EXPECT_EQ(recorded, shown.size());
  }
}

TEST_F(LevelListTest, AReusedCardShowsItsOwnLevelAsAFreshCardWould) {
  WriteProgress("ocean_breeze", "0.45#0#0#500\n");
  WriteProgress("kitchen_table", "");
  OpenFreeList();
  ItemManager::SetKeys(4, true);
  ASSERT_NE(Level("farmyard"), nullptr);
  Level("farmyard")->StartUnlockLevelTimer();
  List().OpenLevels(-1);
  Run(1.2);
  // Down and back: the cards at the top now are the ones that showed the bottom rows.
  ScrollTo(ScrollLimit());
  ScrollTo(0);
  Node* scratch = engine->sceneRoot()->CreateChild("Scratch");
  scratch->SetActive(false);
  const std::vector<LevelButton*> cards = Cards();
  ASSERT_GT(cards.size(), 6u);
  std::set<std::string> states;
  for (LevelButton* lb : cards) {
    SCOPED_TRACE(lb->levelData->name);
    Node* made = scratch->AddChild(List().levelButton(*lb->levelData));
    auto* fresh = made->GetComponent<LevelButton>();
    fresh->levelData = lb->levelData;
    fresh->SetValues(false);
    EXPECT_EQ(lb->title->text(), fresh->title->text());
    EXPECT_EQ(lb->percent->text(), fresh->percent->text());
    EXPECT_EQ(lb->hardness->text(), fresh->hardness->text());
    EXPECT_EQ(lb->newLevel->activeSelf(), fresh->newLevel->activeSelf());
    EXPECT_FLOAT_EQ(lb->progressFillImage->fillAmount, fresh->progressFillImage->fillAmount);
    EXPECT_EQ(lb->progressFillImage->color, fresh->progressFillImage->color);
    for (auto [mine, theirs] : {std::pair{lb->panel, fresh->panel}, std::pair{lb->progressHolder, fresh->progressHolder},
                                std::pair{lb->icon, fresh->icon}, std::pair{lb->unlockable, fresh->unlockable}}) {
      EXPECT_EQ(mine->current.name, theirs->current.name);
      EXPECT_EQ(mine->node()->activeSelf(), theirs->node()->activeSelf());
      if (auto* image = mine->node()->GetComponent<Image>()) {
        EXPECT_EQ(image->color, theirs->node()->GetComponent<Image>()->color);
        EXPECT_EQ(image->sprite, theirs->node()->GetComponent<Image>()->sprite);
      }
    }
    EXPECT_FLOAT_EQ(lb->node()->scale, 1);
    states.insert(lb->panel->current.name);
    made->DestroyImmediate();
  }
  // The cards compared cover a solved, an open, a new, an unlocking and a locked level.
  EXPECT_EQ(LevelButton::levelButtons.count("farmyard"), 1u);
  EXPECT_GE(states.size(), 3u);
  EXPECT_EQ(LevelButton::levelButtons["kitchen_table"]->percent->text(), "0.0%");
  EXPECT_TRUE(LevelButton::levelButtons["kitchen_table"]->newLevel->activeSelf());
  EXPECT_EQ(LevelButton::levelButtons["ocean_breeze"]->percent->text(), "45.0%");
}

TEST_F(LevelListTest, ACardThatTakesAnUnlockingLevelLateFollowsItsCountDown) {
  OpenFreeList();
  std::shared_ptr<LevelData> far = LowestLevel();  // far below the view: it has no card yet
  ASSERT_NE(far, nullptr);
  ASSERT_EQ(LevelButton::levelButtons.count(far->normalizedName()), 0u);
  far->StartUnlockLevelTimer();  // its count-down ticks with nobody to show it
  Run(2);
  LevelButton* card = List().ScrollIntoView(far->name);
  ASSERT_NE(card, nullptr);
  auto event = TimeManager::timedEvents.Find("unlock@" + far->normalizedName());
  ASSERT_NE(event, nullptr);
  // The card shows the count-down's last whole second.
  auto showsTimeLeft = [&] {
    const int left = event->SecondsLeft();
    const std::string text = card->percent->text();
    return text == UUtil::SecsToTime(left, TimeFormat::HHMMSS) || text == UUtil::SecsToTime(left + 1, TimeFormat::HHMMSS);
  };
  EXPECT_TRUE(showsTimeLeft()) << card->percent->text();
  const std::string before = card->percent->text();
  Run(2);
  EXPECT_NE(card->percent->text(), before);
  EXPECT_TRUE(showsTimeLeft()) << card->percent->text();
  EXPECT_EQ(card->icon->node()->GetComponent<Image>()->sprite, "hourglass");
  EXPECT_NE(card->title->text().find("Open now"), std::string::npos);
}

TEST_F(LevelListTest, ALevelWithoutACardStillCountsInItsTabsBadgeWhenItOpens) {
  OpenFreeList();
  ASSERT_EQ(List().freeNew_text->text(), "0 new");
  std::shared_ptr<LevelData> far = LowestLevel();
  ASSERT_NE(far, nullptr);
  ASSERT_EQ(LevelButton::levelButtons.count(far->normalizedName()), 0u);
  far->StartUnlockLevelTimer();
  Run(1);
  // The player looks away while the count-down runs out.
  engine->SetFocus(false);
  Pass(far->unlockTime + 5);
  engine->SetFocus(true);
  Run(1.5);
  EXPECT_EQ(far->GetLevelState(), LevelState::New);
  EXPECT_EQ(List().freeNew_text->text(), "1 new");
  LevelButton* card = List().ScrollIntoView(far->name);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->percent->text(), "0.0%");
  EXPECT_TRUE(card->newLevel->activeSelf());
}

TEST_F(LevelListTest, ScrollIntoViewBringsAFarCardWhollyIntoTheViewAndOnlyForTheOpenTab) {
  OpenFreeList();
  const std::string last = LevelLoader::freeLevels.levels.back()->name;
  LevelButton* card = List().ScrollIntoView(last);
  ASSERT_NE(card, nullptr);
  Frame();
  const Rect view = engine->CanvasRect(List().scrollRect->node());
  const Rect at = engine->CanvasRect(card->node());
  EXPECT_GE(at.y, view.y - 0.5f);
  EXPECT_LE(at.yMax(), view.yMax() + 0.5f);
  EXPECT_EQ(card->levelData->name, last);
  // Already in view: nothing moves.
  const float y = List().panel->anchoredPosition.y;
  EXPECT_EQ(List().ScrollIntoView(LevelData::NormalizeName(last)), card);
  EXPECT_FLOAT_EQ(List().panel->anchoredPosition.y, y);
  // A premium level is not in the free tab, an unknown one nowhere.
  EXPECT_EQ(List().ScrollIntoView(LevelLoader::premiumLevels.levels.front()->name), nullptr);
  EXPECT_EQ(List().ScrollIntoView("No Such Level"), nullptr);
  EXPECT_EQ(LevelList::LevelNameIn("Level: Ocean Breeze/Progress/Text"), "Ocean Breeze");
  EXPECT_EQ(LevelList::LevelNameIn("FreeLevels/Level: Ocean Breeze"), "Ocean Breeze");
  EXPECT_EQ(LevelList::LevelNameIn("LevelsBackButton"), "");
}

TEST_F(LevelListTest, AClosedTabAndAHiddenListKeepNoCardsAtWork) {
  OpenFreeList();
  ASSERT_FALSE(Cards().empty());
  ASSERT_TRUE(Tap("Tab: Premium"));
  Run(0.2);
  for (size_t i = 0; i < List().freeRT->childCount(); ++i)
    EXPECT_FALSE(List().freeRT->child(i)->activeSelf()) << "a free card is still active behind the premium tab";
  for (const LevelButtonRect& r : List().freeLBRs) EXPECT_EQ(r.lb, nullptr);
  EXPECT_FALSE(Cards().empty());
  MenuOperator* op = Operator();
  op->Close();
  Run(0.8);
  EXPECT_FALSE(List().premiumRT->activeSelf()) << "the hidden list still updates its cards";
  op->Open();
  Run(0.05);
  EXPECT_TRUE(List().premiumRT->activeSelf());
  EXPECT_FALSE(Cards().empty());
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

TEST_F(LevelListTest, CardsMadeWhileTheListWasOutOfSightLeaveNothingBehindWithTheScene) {
  // The main menu: the list behind the Play button makes its first cards unseen.
  TutorialDone();
  OpenMenu();
  ASSERT_EQ(engine->activeScene(), "Menu");
  ASSERT_FALSE(LevelButton::levelButtons.empty());
  ASSERT_FALSE(List().OpenContainer()->activeSelf());
  // The scene goes (a reset from the developer tools loads it again): no card stays known.
  engine->UnloadAll();
  EXPECT_TRUE(LevelButton::levelButtons.empty());
  for (const auto& [key, level] : LevelLoader::levels) {
    EXPECT_FALSE(level->UpdateLevelButton) << key;
    EXPECT_FALSE(level->LevelUnlockCounter) << key;
  }
  // And a new menu works with its own cards.
  OpenMenu();
  for (const auto& [key, button] : LevelButton::levelButtons) EXPECT_EQ(button->node()->Root(), engine->sceneRoot()) << key;
}

}  // namespace
}  // namespace mw
