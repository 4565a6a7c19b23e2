// Dialogs, the loading overlay and the notification queue of the message layer.
#include <gtest/gtest.h>

#include "app/message_layer.h"
#include "meta/menu_fixture.h"
#include "support/bare_panels.h"

namespace mw {
namespace {

// Drives the message layer's dialogs, loading overlay and notification banners with taps and
// simulated time, then checks what is on screen and which callbacks ran. SetUp loads a scene whose
// full-screen button lies under the message layer, so behindTaps counts the taps that got through.
// The tests open something through mm, advance time with Run so that animations and timers can
// finish, tap by node name or at Corner, and read the state. The notification queue is static and
// outlives a scene, while the manager pointer has to be fetched again after a scene change.
class MessageManagerTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    // A scene with something to tap behind the dialog, and the message layer above it.
    engine->RegisterScene("Messages", [this](Node& root) {
      Node* behind = root.CreateChild("Behind");
      behind->Stretch();
      behind->AddComponent<Image>()->raycastTarget = true;
      behind->AddComponent<Button>()->onClick = [this] { ++behindTaps; };
      BuildMessageLayer(root);
    });
    engine->LoadScene("Messages");
    Frame();
    mm = MessageManager::mm;
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use mm without a
    // null check.
    ASSERT_NE(mm, nullptr);
  }
  // A point near the screen's corner: outside any dialog.
  Vec2 Corner() const { return {40, 40}; }
  // Needs both the manager's flag and an active root, so false alone does not tell that the root
  // is hidden; tests of a finished close read activeSelf directly.
  bool Shown() const { return mm->dialogShown() && mm->dialogRoot->activeSelf(); }

  MessageManager* mm = nullptr;
  int behindTaps = 0;
};

TEST_F(MessageManagerTest, ADialogWithoutExitOnlyClosesThroughItsButton) {
  int acted = 0;
  mm->ShowActionText("Welcome to Mindweave 3", "Want to learn how to play?", "OK!", [&] { ++acted; }, false, true);
  Run(0.7);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Find(kDialogCloseButton), nullptr);  // no X
  TapAt(Corner());
  Run(0.7);
  EXPECT_TRUE(Shown());
  // The corner tap lies within the stretched Behind button, so zero here shows that the message
  // layer held it back.
  EXPECT_EQ(behindTaps, 0);
  EXPECT_EQ(acted, 0);
  ASSERT_TRUE(Tap("DialogButton: OK!"));
  Run(0.7);
  EXPECT_FALSE(mm->dialogRoot->activeSelf());
  EXPECT_EQ(acted, 1);
  EXPECT_FALSE(mm->shade->node()->activeSelf());
}

TEST_F(MessageManagerTest, ADialogWithExitClosesAroundOrByItsXWithoutItsAction) {
  for (const std::string how : {"around", "x"}) {
    SCOPED_TRACE(how);
    int acted = 0;
    mm->ShowActionText("Not Enough Gems", "Buy more gems in store.", "Okay!", [&] { ++acted; }, true, true);
    Run(0.7);
    ASSERT_TRUE(Shown());
    if (how == "around")
      TapAt(Corner());
    else
      ASSERT_TRUE(Tap(kDialogCloseButton));
    Run(0.7);
    EXPECT_FALSE(mm->dialogRoot->activeSelf());
    EXPECT_EQ(acted, 0);
    EXPECT_EQ(behindTaps, 0);
  }
}

TEST_F(MessageManagerTest, TwoButtonsRunTheirOwnActionsAndANewDialogReplacesThem) {
  std::vector<std::string> ran;
  mm->ShowDoubleAction("Do you like the game?", "", "No :(", "Yes!", [&] { ran.push_back("no"); },
                       [&] { ran.push_back("yes"); }, false, true);
  Run(0.7);
  ASSERT_TRUE(Tap("DialogButton: Yes!"));
  Run(0.7);
  EXPECT_EQ(ran, std::vector<std::string>{"yes"});
  // The next dialog has one button; the old actions are gone.
  mm->ShowText("How to Play", "Text", "Okay!");
  Run(0.7);
  EXPECT_EQ(Find("DialogButton: No :("), nullptr);
  ASSERT_TRUE(Tap("DialogButton: Okay!"));
  Run(0.7);
  EXPECT_EQ(ran, std::vector<std::string>{"yes"});
  EXPECT_FALSE(mm->dialogRoot->activeSelf());
}

TEST_F(MessageManagerTest, AnActionMayOpenTheNextDialog) {
  // The action opens Second while First is being dismissed, so First's close must not take the new
  // dialog down with it.
  mm->ShowActionText("First", "", "Next", [&] { mm->ShowText("Second", "", "Okay"); }, false, true);
  Run(0.7);
  ASSERT_TRUE(Tap("DialogButton: Next"));
  Run(0.7);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(mm->titleTxt->text(), "Second");
  // First had no exit, so this shows that the setting is made anew for the next dialog.
  EXPECT_TRUE(mm->hasExitBtn());
}

TEST_F(MessageManagerTest, TheDialogFitsItsTexts) {
  mm->ShowText("Title", "One line", "Okay");
  // Read without a frame in between: the panel's height is already set when the show call returns.
  const float one = mm->panel->sizeDelta.y;
  mm->ShowText("Title", "One line\nTwo lines\nThree lines", "Okay");
  const float three = mm->panel->sizeDelta.y;
  EXPECT_GT(three, one);
  EXPECT_FLOAT_EQ(mm->panel->sizeDelta.x, -50);
  // The height is content plus title plus a fixed 200: a title of 60 and a content of 140 would
  // give 400.
  EXPECT_FLOAT_EQ(three, mm->contentTxt->node()->sizeDelta.y + mm->titleTxt->node()->sizeDelta.y + 200);
}

TEST_F(MessageManagerTest, ThreeNotificationsShowOneAfterAnother) {
  for (const char* text : {"first", "second", "third"}) mm->ShowInternalNotification({text, nullptr}, false);
  EXPECT_FALSE(logs.Contains("NOTIFICATION QUEUE: first"));
  EXPECT_TRUE(logs.Contains("NOTIFICATION QUEUE: second"));
  EXPECT_TRUE(logs.Contains("NOTIFICATION QUEUE: third"));
  const double t = mm->notificationTime;
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(mm->notificationPanel->activeSelf()) << i;
    seen.push_back(mm->notificationContent->text());
    // Sampled 0.2 s before the display time ends and again 0.1 s after it, so a round sees its
    // banner stay and then go.
    Run(t - 0.2);
    EXPECT_EQ(mm->notificationContent->text(), seen.back()) << "still on screen";
    Run(0.3);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_FALSE(mm->notificationPanel->activeSelf());
  EXPECT_TRUE(MessageManager::notifications.empty());
}

TEST_F(MessageManagerTest, ATappedNotificationRunsItsActionAndTheNextGetsItsFullTime) {
  int opened = 0;
  mm->ShowInternalNotification({"tap me", [&] { ++opened; }}, false);
  mm->ShowInternalNotification({"next", nullptr}, false);
  Run(1);
  ASSERT_TRUE(Tap(kNotificationName));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(mm->notificationContent->text(), "next");
  // The first one's timer would have ended here; the second stays.
  Run(mm->notificationTime - 1);
  EXPECT_TRUE(mm->notificationPanel->activeSelf());
  // A banner keeps its place in the queue while it is on screen, so one entry is left here, not
  // none.
  EXPECT_EQ(MessageManager::notifications.size(), 1u);
  Run(1.2);
  EXPECT_FALSE(mm->notificationPanel->activeSelf());
}

TEST_F(MessageManagerTest, ABannerCutShortByASceneChangeFinishesInTheNextScene) {
  mm->ShowInternalNotification({"first", nullptr}, false);
  mm->ShowInternalNotification({"second", nullptr}, false);
  Run(1);
  engine->LoadScene("Messages");
  Frame();
  Frame();
  MessageManager* next = MessageManager::mm;
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->notificationPanel->activeSelf());
  // The interrupted banner was still at the head of the static queue, so the new manager shows it
  // before the second.
  EXPECT_EQ(next->notificationContent->text(), "first");
  Run(next->notificationTime + 0.1);
  EXPECT_EQ(next->notificationContent->text(), "second");
  Run(next->notificationTime + 0.1);
  EXPECT_FALSE(next->notificationPanel->activeSelf());
  // The queue is free again: a new banner shows at once.
  next->ShowInternalNotification({"third", nullptr}, false);
  EXPECT_FALSE(logs.Contains("NOTIFICATION QUEUE: third"));
  EXPECT_EQ(next->notificationContent->text(), "third");
}

TEST_F(MessageManagerTest, TheLoadingOverlayEndsByItsPredicateOrItsTime) {
  bool done = false;
  int stopped = 0, timedOut = 0;
  mm->ShowLoadingScreen(10, [&] { return done; }, [&] { ++timedOut; }, [&] { ++stopped; });
  Run(0.7);
  EXPECT_TRUE(mm->shade->node()->activeSelf());
  EXPECT_NEAR(mm->shade->color.a, 0.75f, 1e-3);
  TapAt(Corner());
  EXPECT_EQ(behindTaps, 0) << "the dim holds taps back while loading";
  done = true;
  Run(0.1);
  EXPECT_EQ(stopped, 1);
  Run(0.7);
  EXPECT_FALSE(mm->shade->node()->activeSelf());

  // The predicate stays false, so the 2 s limit has to end this one: 1.9 s is too early, 2.1 s is
  // past it, and stopped keeps its 1 from the first overlay.
  mm->ShowLoadingScreen(2, [] { return false; }, [&] { ++timedOut; }, [&] { ++stopped; });
  Run(1.9);
  EXPECT_EQ(timedOut, 0);
  Run(0.2);
  EXPECT_EQ(timedOut, 1);
  EXPECT_EQ(stopped, 1);
  Run(0.7);
  EXPECT_FALSE(mm->shade->node()->activeSelf());
  TapAt(Corner());
  EXPECT_EQ(behindTaps, 1);
}

TEST_F(MessageManagerTest, NoLivesLeftOffersTheShopOnLives) {
  Store* shop = MakeBareShop(engine->sceneRoot());
  MessageManager::ShowNoMoreLives();
  Run(0.7);
  EXPECT_EQ(mm->titleTxt->text(), "No more Lives");
  // Finding the text at position 0 with rfind is a starts-with check; the rest of the text depends
  // on the life timer.
  EXPECT_EQ(mm->contentTxt->text().rfind("Wait for lives to refill or buy more with gems.\n", 0), 0u);
  ASSERT_TRUE(Tap("DialogButton: Buy More!"));
  EXPECT_EQ(OpenedAt(*shop), "Life+anim");
}

TEST_F(MessageManagerTest, TheNoLivesOfferCountsDownToTheNextLife) {
  const int saved = ItemManager::lifeRegainTimer;
  // 895 s is 14 times 60 plus 55, shown as 14:55.
  ItemManager::lifeRegainTimer = 895;
  MessageManager::ShowNoMoreLives();
  Run(0.7);
  EXPECT_EQ(mm->contentTxt->text(),
            "Wait for lives to refill or buy more with gems.\nNext life in <color=#2FB36A>14:55</color>");
  ItemManager::lifeRegainTimer = 894;  // the life timer's next second
  Run(0.3);
  EXPECT_NE(mm->contentTxt->text().find("14:54"), std::string::npos);
  // Closed: the count-down stops writing into the next dialog.
  mm->ControlMessagePanel(false);
  Run(0.7);
  mm->ShowText("Other", "Something else", "Okay");
  // A running count-down would pick this value up: 0.3 s was enough for the rewrite above, and 0.5
  // s pass here.
  ItemManager::lifeRegainTimer = 893;
  Run(0.5);
  EXPECT_EQ(mm->contentTxt->text(), "Something else");
  ItemManager::lifeRegainTimer = saved;
}

}  // namespace
}  // namespace mw
