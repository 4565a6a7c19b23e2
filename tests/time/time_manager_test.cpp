/*
 * Drives count-downs through a settable clock and a frame-stepped engine, then checks what the
 * handlers, the saved file and the notification recorder saw. A test fills the level catalogue and
 * the timestamps file before it calls CreateManager, because loading matches the saved lines
 * against what is there by then. Run plays time with the app in front, while SetFocus, Pass and
 * LeaveAndReturn model time spent away. Leaving saves the starts and schedules notices; returning
 * withdraws the notices and settles the cycles that passed. The events, the catalogue and the last
 * day seen are static state, which the manager and the test bodies both reach directly.
 */
#include "time/time_manager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/level.h"
#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "support/remote_values.h"
#include "framework/uutil.h"
#include "meta/quiz_manager.h"
#include "time_fixture.h"

namespace mw {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// Renders a time as the decimal number that follows the colon in the timestamps file. Seeded and
// expected lines both go through it, so they can be compared as exact text.
std::string Ticks(TimePoint t) { return std::to_string(TimedEvent::ToFileTime(t)); }

// Adds a level catalogue to the time fixture, so that unlock count-downs have levels to belong to
// and their effects can be observed.
class TimeManagerTest : public TimeFixture {
 protected:
  // A level in the catalogue; its unlock count-down (LevelData::LevelUnlockTimedEvent) is
  // single, lasts the level's unlock time, never repeats, and unlocking removes it.
  std::shared_ptr<LevelData> AddLevel(const std::string& name, int unlockTime) {
    auto level = std::make_shared<LevelData>();
    level->name = name;
    level->unlockTime = unlockTime;
    // The callback holds a pointer to this fixture, so the level must not call it once the test
    // object is gone.
    level->UpdateLevelButton = [this, name](bool) { buttonUpdates.push_back(name); };
    // The key is the normalized name: "Crystal Cave" is stored as crystal_cave, which is also the
    // part after "unlock@" in event names and file lines.
    LevelLoader::levels[level->normalizedName()] = level;
    return level;
  }
  // The unlock events of the catalogue's levels that have opened (their progress entry exists).
  static std::vector<std::string> Unlocked() {
    std::vector<std::string> out;
    // Progress is looked up by the level's display name but reported under its catalogue key, so
    // an opened "Crystal Cave" comes out as "unlock@crystal_cave", the same text as its event's
    // name.
    for (const auto& [key, level] : LevelLoader::levels)
      if (LevelLoader::levelProgress.count(LevelLoader::ProgressKey(level->name))) out.push_back("unlock@" + key);
    return out;
  }

  // Level names in the order their buttons were updated; a repeated update shows up as a second
  // entry.
  std::vector<std::string> buttonUpdates;
};

// --- leaving and returning

TEST_F(TimeManagerTest, LeavingAndReturningWithinACycleFiresNothingAndKeepsTheSecond) {
  TimeManager* tm = CreateManager({{"tick", false, 10, true}});
  auto tick = tm->staticTimedEvents[0];
  CountingHandlers h;
  h.Install(*tick);
  TimeManager::StartTimedEvent("tick", true);
  const TimePoint start = *tick->startDate;
  // 25 s of 10 s cycles complete two and leave 5 s of the third, so the start moves on by 20 s and
  // not by 25.
  Run(25);
  ASSERT_EQ(h.actions, 2);
  ASSERT_EQ(*tick->startDate, start + seconds(20));

  engine->SetFocus(false);
  // The saved stamp is the start of the running cycle, not of the first one. With the original
  // start on file, a later load would count the two finished cycles again.
  EXPECT_EQ(File(), "tick:" + Ticks(start + seconds(20)) + "\n");
  // 5 s before leaving and 3 s away make 8 s of the cycle, hence 2 s left and no action on return.
  Pass(3);
  engine->SetFocus(true);

  EXPECT_EQ(h.actions, 2);
  EXPECT_EQ(tick->SecondsLeft(), 2);
  EXPECT_EQ(h.secondsLeft.back(), 2);
  EXPECT_TRUE(tick->IsCounting());
  // Half a second more than the 2 s left, enough to end the third cycle and not a fourth.
  Run(2.5);
  EXPECT_EQ(h.actions, 3);
}

// 1500 s away holds two whole cycles of 600 s. They fire twice and move the start by 1200 s, and
// the 300 s left over count towards the third cycle, which has 300 s to go.
TEST_F(TimeManagerTest, ReturningCreditsTheCyclesThatPassedInTheBackground) {
  TimeManager* tm = CreateManager({{"regen", false, 600, true}});
  CountingHandlers h;
  h.Install(*tm->staticTimedEvents[0]);
  TimeManager::StartTimedEvent("regen", true);
  const TimePoint start = Now();

  LeaveAndReturn(1500);

  EXPECT_EQ(h.actions, 2);
  EXPECT_EQ(tm->staticTimedEvents[0]->startDate, start + seconds(1200));
  EXPECT_EQ(tm->staticTimedEvents[0]->SecondsLeft(), 300);
}

// A built-in event has a name and an interval but no handlers until its owner supplies them.
// Returning passes over such an event quietly, even with a start date set, while an explicit start
// reports it as an error.
TEST_F(TimeManagerTest, UnconfiguredBuiltInEventIsNotResumed) {
  TimeManager* tm = CreateManager();
  auto regain = TimeManager::timedEvents.Find(TimeManager::kLifeRegain);
  ASSERT_EQ(regain, tm->staticTimedEvents[0]);
  regain->startDate = Now() - seconds(100);
  LeaveAndReturn(10);
  EXPECT_FALSE(regain->IsCounting());
  EXPECT_FALSE(logs.Contains("NotConfigured"));

  TimeManager::StartTimedEvent(TimeManager::kLifeRegain, false);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "TimedEvent - NotConfigured: life_regain"));
}

// --- the date set back by the player

TEST_F(TimeManagerTest, DateSetBackCreditsNothingAndNeverCountsBelowZero) {
  TimeManager* tm = CreateManager({{"regen", false, 1200, true}});
  auto regen = tm->staticTimedEvents[0];
  CountingHandlers h;
  h.Install(*regen);
  TimeManager::StartTimedEvent("regen", true);
  const TimePoint start = Now();
  Run(100);

  // The clock now reads a day earlier, which makes the elapsed time negative. The event then shows
  // a full interval of 1200 s, not the 1200 s plus a day that plain subtraction would give.
  engine->SetFocus(false);
  SetNow(Now() - hours(24));
  engine->SetFocus(true);

  EXPECT_EQ(h.actions, 0);
  EXPECT_EQ(regen->SecondsLeft(), 1200);
  EXPECT_EQ(h.secondsLeft.back(), 1200);
  EXPECT_EQ(regen->startDate, start) << "the true start is kept for when the clock is right again";
  // Checks each value the handler was told, not just the last one, so a brief wrong display during
  // the return would be caught too.
  for (int s : h.secondsLeft) EXPECT_TRUE(s >= 0 && s <= 1200) << s;

  // The clock is put right: the event resumes from its true start.
  engine->SetFocus(false);
  // 1500 s after the true start is one cycle of 1200 s plus 300 s, so one action fires and 900 s
  // remain. Had the start been moved to the wrong date, the result would differ.
  SetNow(start + seconds(1500));
  engine->SetFocus(true);
  EXPECT_EQ(h.actions, 1);
  EXPECT_EQ(regen->SecondsLeft(), 900);
}

// --- lives coming back, wired as the inventory does it

struct LivesCase {
  // Lives held on leaving; the test caps them at five.
  int lives;
  int awayMinutes;
  int livesAfter;
  bool counting;
  int secondsLeft;  // when counting
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// LivesCase. Failures then show the case in words and not as raw bytes.
void PrintTo(const LivesCase& c, std::ostream* os) {
  *os << c.lives << (c.lives == 1 ? " life, " : " lives, ") << c.awayMinutes << " min away";
}

class LifeRegain : public TimeManagerTest, public ::testing::WithParamInterface<LivesCase> {};

TEST_P(LifeRegain, CreditsALifePerPassedIntervalUpToTheMaximum) {
  const LivesCase& c = GetParam();
  int lives = c.lives;
  const int livesMax = 5;
  CreateManager();
  auto regain = TimeManager::timedEvents.Find(TimeManager::kLifeRegain);
  ASSERT_TRUE(regain);
  EXPECT_EQ(regain->interval, 1200);
  // The three arguments are the action at the end of a cycle, the per-second handler, which is
  // absent here, and the condition for going on. The lambdas refer to locals of this test, so the
  // event must not fire after the body returns.
  regain->ReplaceEvents([&] { if (lives < livesMax) ++lives; }, nullptr, [&] { return lives < livesMax; });
  TimeManager::StartTimedEvent(TimeManager::kLifeRegain, false);

  LeaveAndReturn(c.awayMinutes * 60.0);

  EXPECT_EQ(lives, c.livesAfter);
  EXPECT_EQ(regain->IsCounting(), c.counting);
  if (c.counting) {
    EXPECT_EQ(regain->SecondsLeft(), c.secondsLeft);
  } else {
    EXPECT_FALSE(regain->startDate) << "a full stock forgets the start: the next lost life waits a full interval";
  }
}

// An interval is 20 min. From 2 lives, 65 min hold three intervals and fill the stock to 5, so
// counting stops. From 1 life, 45 min give two lives and leave 5 min of the next interval, so 900
// s remain. From 4 lives, 600 min hold thirty intervals but just one life is credited, as the
// condition turns false at five.
INSTANTIATE_TEST_SUITE_P(Away, LifeRegain,
                         ::testing::Values(LivesCase{2, 65, 5, false, 0}, LivesCase{4, 10, 4, true, 600},
                                           LivesCase{1, 45, 3, true, 900}, LivesCase{4, 600, 5, false, 0}));

// --- the day identifier

TEST_F(TimeManagerTest, FirstStartStoresTheDayAndSameDayResetsOnce) {
  int resets = 0;
  // The listener has to be in place before the manager's first frame, because the very first start
  // already counts as a new day and fires the reset.
  TimeManager::dateReset.AddListener("test", [&] { ++resets; });
  ASSERT_EQ(TimeManager::dateID(), 0);
  CreateManager();
  engine->Frame(kDt);  // Start

  EXPECT_EQ(resets, 1);
  EXPECT_EQ(TimeManager::dateID(), UUtil::DateToRandomInt());
  // The day must also reach the stored preferences; otherwise the next launch on the same day
  // would reset again.
  EXPECT_NE(Prefs::GetInt("dateID", 0), 0);
  TimeManager::TryDateReset();
  EXPECT_EQ(resets, 1);

  // One second before local midnight is still the same day; two seconds later, at 00:00:01, the
  // second reset is due.
  SetNowLocal({2024, 5, 14, 23, 59, 59});
  TimeManager::TryDateReset();
  EXPECT_EQ(resets, 1);
  SetNowLocal({2024, 5, 15, 0, 0, 1});
  TimeManager::TryDateReset();
  EXPECT_EQ(resets, 2);
}

// A clock set back (by hand, or by a wrong network time) must not hand out a new day's rewards:
// a date before the last one seen resets nothing; the real next day still does.
TEST_F(TimeManagerTest, AnEarlierDateResetsNothingAndTheNextNewDayDoes) {
  int resets = 0;
  TimeManager::dateReset.AddListener("test", [&] { ++resets; });
  CreateManager();
  engine->Frame(kDt);
  ASSERT_EQ(resets, 1);
  const int today = TimeManager::dateID();
  struct Step {
    DateTime when;
    // Running total since the manager was created, not the resets of this step alone.
    int resets;
    const char* what;
  };
  const Step steps[] = {
      {{2024, 5, 13, 12, 0, 0}, 1, "a day back"},
      {{2023, 12, 31, 9, 0, 0}, 1, "months back"},
      {{2024, 5, 14, 8, 0, 0}, 1, "the last day seen again"},
      {{2024, 5, 15, 0, 0, 1}, 2, "the next day"},
      {{2024, 5, 14, 23, 0, 0}, 2, "back before it"},
      {{2024, 5, 16, 9, 0, 0}, 3, "the day after"},
  };
  // The steps run in order on one manager, and each one relies on the day the steps before it left
  // behind.
  for (const Step& step : steps) {
    SetNowLocal(step.when);
    TimeManager::TryDateReset();
    EXPECT_EQ(resets, step.resets) << step.what;
    // While the total is 1 the stored day must remain 14 May. If the step back stored 13 May, the
    // later return to the 14th would pass for a new day and reset once more.
    if (step.resets == 1) {
      EXPECT_EQ(TimeManager::dateID(), today) << step.what;
    }
  }
}

// --- the timestamps file

TEST_F(TimeManagerTest, DamagedFileLosesOnlyItsBadLines) {
  // The level must be in the catalogue before the manager loads the file, or its unlock line finds
  // no owner.
  AddLevel("Crystal Cave", 3600);
  const TimePoint lifeStart = Now() - seconds(100);
  const TimePoint unlockStart = Now() - seconds(600);
  // Mixes two good lines with a missing colon, a number with trailing letters, control bytes, a
  // blank line and an unlock without a level. "life_regain_old" shares a prefix with a real name,
  // so names must match whole. The final line repeats the unlock with a value that still fits a
  // signed 64-bit integer, so number parsing alone would accept it, and it has no line end.
  store->files["timestamps.txt"] = "life_regain:" + Ticks(lifeStart) +
                                   "\r\n"
                                   "this line has no colon\n"
                                   "daily_quiz:12abc\n"
                                   "\x01\xff\xfe\n"
                                   "\n"
                                   "unlock@:\n"
                                   "unlock@crystal_cave:" +
                                   Ticks(unlockStart) +
                                   "\n"
                                   "life_regain_old:" +
                                   Ticks(lifeStart) + "\nunlock@crystal_cave:9000000000000000000";

  TimeManager* tm = CreateManager();

  EXPECT_EQ(tm->staticTimedEvents[0]->startDate, lifeStart);
  EXPECT_FALSE(tm->staticTimedEvents[1]->startDate);
  auto unlock = TimeManager::timedEvents.Find("unlock@crystal_cave");
  ASSERT_TRUE(unlock);
  EXPECT_EQ(unlock->startDate, unlockStart);
  // 600 s of the 3600 s unlock are gone, so 3000 s are left; the repeated line at the end of the
  // file has not replaced this start.
  EXPECT_EQ(unlock->SecondsLeft(), 3000);
  // A single entry shows that the repeated unlock line did not update the button a second time.
  EXPECT_EQ(buttonUpdates, std::vector<std::string>{"Crystal Cave"});

  TimeManager::SerializeTimedEvents();
  // Saving writes the events held in memory, not the text that was read: the built-in ones come
  // first, NULL stands for no start, and the carriage return and the bad lines are gone.
  EXPECT_EQ(File(), "life_regain:" + Ticks(lifeStart) + "\ndaily_quiz:NULL\nunlock@crystal_cave:" +
                        Ticks(unlockStart) + "\n");
}

struct LineCase {
  const char* name;
  std::string line;
  const char* error;  // expected error fragment, or empty
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class RunTimeLine : public TimeManagerTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(RunTimeLine, UnusableLinesAreDropped) {
  // With a level in the catalogue, a line for a different level is known to have no owner and is
  // dropped. With an empty catalogue the same kind of line would be kept for later.
  AddLevel("Crystal Cave", 3600);
  store->files["timestamps.txt"] = GetParam().line + "\n";
  CreateManager();
  // The event's name is the text before the first colon, the same split that the file format uses.
  const std::string id = GetParam().line.substr(0, GetParam().line.find(':'));
  EXPECT_FALSE(TimeManager::ContainsEvent(id));
  // Looks at the first character to tell rows that expect an error from rows that expect silence,
  // so the pointer must never be null.
  if (*GetParam().error)
    EXPECT_TRUE(logs.Contains(LogLevel::Error, GetParam().error)) << GetParam().error;
  else
    EXPECT_FALSE(logs.Contains(LogLevel::Error, "TimeManager"));
  TimeManager::SerializeTimedEvents();
  EXPECT_EQ(File(), "life_regain:NULL\ndaily_quiz:NULL\n");
}

// NullUnlock has an owner but no start, so there is no count-down to restore. UnknownType fails on
// the part before the @, LevelGone on the part after it, and its message also lists the
// catalogue's key. UnknownPlainId has no @ and matches no built-in event, so it goes without an
// error.
INSTANTIATE_TEST_SUITE_P(
    Lines, RunTimeLine,
    ::testing::Values(LineCase{"NullUnlock", "unlock@crystal_cave:NULL", ""},
                      LineCase{"UnknownType", "bogus@thing:133485408000000000",
                               "Special Timed Event Type Not Found: bogus"},
                      LineCase{"LevelGone", "unlock@old_mine:133485408000000000",
                               "TimeManager - Level Not Found: old_mine/ncrystal_cave"},
                      LineCase{"UnknownPlainId", "bonus_timer:133485408000000000", ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TimeManagerTest, LinesWithoutTheirOwnerAreKeptUntilTheOwnerExists) {
  const TimePoint start = Now() - seconds(600);
  const std::string line = "unlock@crystal_cave:" + Ticks(start);
  store->files["timestamps.txt"] = line + "\nend_offer@pack_1:" + Ticks(start) + "\n";
  // The catalogue is still empty here, so the unlock line is set aside as text and no event is
  // made from it. Saving must write such lines back along with the events.
  CreateManager();
  EXPECT_FALSE(TimeManager::ContainsEvent("unlock@crystal_cave"));

  TimeManager::SerializeTimedEvents();
  EXPECT_NE(File().find(line + "\n"), std::string::npos) << "a paid unlock must not vanish before the catalogue loads";
  // The offers are known from the start: a count-down of an offer that does not exist is dropped.
  EXPECT_EQ(File().find("end_offer@pack_1:"), std::string::npos);

  AddLevel("Crystal Cave", 3600);
  engine->Frame(kDt);  // the manager's first frame retries the kept lines
  auto unlock = TimeManager::timedEvents.Find("unlock@crystal_cave");
  ASSERT_TRUE(unlock);
  EXPECT_EQ(unlock->startDate, start);
  EXPECT_TRUE(unlock->IsCounting());
  const std::string file = File();
  // Three lines: the two built-in events and the unlock. A fourth would mean that the kept text
  // was still being written next to the event made from it.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 3) << file;
}

TEST_F(TimeManagerTest, UnlockThatEndedInTheBackgroundOpensOnReturn) {
  AddLevel("Crystal Cave", 3600);
  CreateManager();
  auto e = LevelData::LevelUnlockTimedEvent(LevelLoader::levels["crystal_cave"]);
  // Registered before the start, because StartTimedEvent takes a name and looks the event up by
  // it.
  TimeManager::timedEvents.Set(e->name, e);
  TimeManager::StartTimedEvent(e->name, false);
  ASSERT_TRUE(e->IsCounting());

  // 3700 s is 100 s past the end of the unlock. The return must open the level and also remove the
  // event from memory and file, or the next load would bring the finished count-down back.
  LeaveAndReturn(3700);

  EXPECT_EQ(Unlocked(), std::vector<std::string>{"unlock@crystal_cave"});
  EXPECT_FALSE(TimeManager::ContainsEvent("unlock@crystal_cave"));
  EXPECT_EQ(File().find("unlock@"), std::string::npos);
}

// --- setting and stopping

TEST_F(TimeManagerTest, SetTimedEventRegistersUnlessAHeldEventMustNotRepeat) {
  CreateManager();
  auto first = std::make_shared<TimedEvent>("promo", false, 60, false);
  TimeManager::SetTimedEvent(first);
  EXPECT_EQ(TimeManager::timedEvents.Find("promo"), first);
  EXPECT_TRUE(first->IsCounting());
  EXPECT_NE(File().find("promo:" + Ticks(Now())), std::string::npos);

  auto second = std::make_shared<TimedEvent>("promo", false, 60, false);
  // A condition that is false at the moment of setting, with the name already held, makes
  // SetTimedEvent turn the new event away and leave the held one in place.
  second->repeatWhile = [] { return false; };
  TimeManager::SetTimedEvent(second);
  EXPECT_EQ(TimeManager::timedEvents.Find("promo"), first);

  // Without such a condition the new event takes over the name. The old one has to stop, or two
  // count-downs would run under "promo".
  auto third = std::make_shared<TimedEvent>("promo", false, 30, false);
  TimeManager::SetTimedEvent(third);
  EXPECT_EQ(TimeManager::timedEvents.Find("promo"), third);
  EXPECT_FALSE(first->IsCounting()) << "the replaced event stops counting";
  EXPECT_TRUE(third->IsCounting());

  // Stopping halts the count but keeps both the registration and the start date.
  TimeManager::StopTimedEvent("promo");
  EXPECT_FALSE(third->IsCounting());
  EXPECT_TRUE(third->startDate);
  EXPECT_TRUE(TimeManager::ContainsEvent("promo"));
}

// --- one manager per process

TEST_F(TimeManagerTest, SecondManagerRemovesItselfAndTheFirstSurvivesSceneChanges) {
  std::vector<std::string> started;
  // Logs its node's name when it awakes, which shows whether the scene's start reached it.
  struct Probe : Component {
    std::vector<std::string>* log;
    explicit Probe(std::vector<std::string>* l) : log(l) {}
    void Awake() override { log->push_back(node()->name); }
  };
  engine->RegisterScene("Boot", [&](Node& root) {
    // The manager comes before Sibling because its node leaves the scene root while the scene is
    // starting. A plain walk by index over the children would then step over the next one.
    root.CreateChild("TimeManager")->AddComponent<TimeManager>();
    root.CreateChild("Sibling")->AddComponent<Probe>(&started);
  });
  engine->RegisterScene("Menu", [&](Node& root) { root.CreateChild("TimeManager")->AddComponent<TimeManager>(); });
  engine->LoadScene("Boot");
  engine->Frame(kDt);  // the scene is built at the end of this frame
  engine->Frame(kDt);  // and starts in this one
  TimeManager* first = TimeManager::tm;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->node()->parent(), engine->persistentRoot());
  EXPECT_EQ(started, std::vector<std::string>{"Sibling"}) << "moving to the persistent root skips no sibling";

  engine->LoadScene("Menu");
  engine->Frame(kDt);
  // The second frame is needed here as well: the duplicate has to awake before it can find the
  // first manager and remove itself.
  engine->Frame(kDt);
  EXPECT_EQ(TimeManager::tm, first);
  EXPECT_EQ(engine->sceneRoot()->Find("TimeManager"), nullptr) << "the duplicate destroyed its own object";
}

// --- notifications on leaving

struct LivesFullCase {
  int lives;
  int minutesLeft;
  // Minutes from leaving until the notice is due; no value means that none may be scheduled.
  std::optional<int> minutesAhead;
};
void PrintTo(const LivesFullCase& c, std::ostream* os) {
  *os << c.lives << (c.lives == 1 ? " life, " : " lives, ") << c.minutesLeft << " min to the next";
}

class LivesFull : public TimeManagerTest, public ::testing::WithParamInterface<LivesFullCase> {};

TEST_P(LivesFull, ScheduledForTheLastMissingLifeOnlyWithNoLives) {
  const LivesFullCase& c = GetParam();
  // The inventory holds c.lives of at most five.
  DeliverRemoteValues({{"max_lives", 5}});
  store->files["items.txt"] = "0\n" + std::to_string(c.lives) + "\n0\n";
  CreateManager();
  engine->sceneRoot()->CreateChild("Inventory")->AddComponent<ItemManager>();
  auto regain = TimeManager::timedEvents.Find(TimeManager::kLifeRegain);
  // Places the start so that minutesLeft remain of the 20 min interval: with 17 left, it began 3
  // min ago.
  regain->startDate = Now() - minutes(20 - c.minutesLeft);

  engine->SetFocus(false);

  // Other kinds of notice may be scheduled on leaving, so the calls are filtered by type before
  // they are counted.
  std::vector<RecordingNotificationPlugin::Call> full;
  for (const auto& call : Scheduled())
    if (call.type == static_cast<int>(DeviceNotification::Type::LivesFull)) full.push_back(call);
  if (!c.minutesAhead) {
    EXPECT_TRUE(full.empty());
    return;
  }
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(full[0].date, DeviceNotification::FormatLocal(Now() + minutes(*c.minutesAhead)));
  EXPECT_EQ(full[0].title, "Your lives are fully regenerated.");
  EXPECT_EQ(full[0].content, "Come to play!");
}

// The fifth life comes after the running interval and four more: 17 + 4 × 20 = 97 min, and 1 + 80
// = 81 min. A player who still has one life gets no notice.
INSTANTIATE_TEST_SUITE_P(Leaving, LivesFull,
                         ::testing::Values(LivesFullCase{0, 17, 97}, LivesFullCase{1, 17, std::nullopt},
                                           LivesFullCase{0, 1, 81}));

// The daily challenge reminder goes out only for a quiz that set up its timer and is not
// finished today (progress 6 means the day's wheel was spun).
struct ChallengeCase {
  bool quizSetUp;
  int progress;
  bool reminded;
};

class ChallengeReminder : public TimeManagerTest, public ::testing::WithParamInterface<ChallengeCase> {};

TEST_P(ChallengeReminder, TwelveHoursAfterTheDayEndsOnlyForAnUnfinishedQuiz) {
  const ChallengeCase c = GetParam();
  CreateManager();
  auto quiz = TimeManager::timedEvents.Find(TimeManager::kDailyQuiz);
  ASSERT_EQ(quiz->interval, 86400);
  SetNowLocal({2024, 5, 14, 15, 0, 0});
  // Brings dateID to 14 May before the next line stores it, so that the progress counts as
  // today's.
  TimeManager::TryDateReset();
  Prefs::SetInt(QuizManager::kDayKey, TimeManager::dateID());
  Prefs::SetInt(QuizManager::kProgressKey, c.progress);
  // The handlers are empty, yet this call is what marks the timer as set up. The row that skips it
  // expects no reminder even at progress 0.
  if (c.quizSetUp) quiz->ReplaceEvents(std::function<void()>{}, std::function<void(int)>{}, {});
  // The day began at midnight on 14 May, so 86400 s later it ends at midnight on the 15th, and
  // twelve more hours give the noon expected below.
  quiz->startDate = WallClock::FromLocal({2024, 5, 14, 0, 0, 0});
  engine->SetFocus(false);
  auto s = Scheduled();
  if (!c.reminded) {
    EXPECT_TRUE(s.empty());
    return;
  }
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].type, static_cast<int>(DeviceNotification::Type::ChallengeReady));
  EXPECT_EQ(s[0].date, "15-05-2024 12:00:00");
}

INSTANTIATE_TEST_SUITE_P(Leaving, ChallengeReminder,
                         ::testing::Values(ChallengeCase{true, 0, true}, ChallengeCase{true, 5, true},
                                           ChallengeCase{true, 6, false}, ChallengeCase{false, 0, false}));

TEST_F(TimeManagerTest, UnlockNotificationIsScheduledOnLeavingAndWithdrawnOnReturn) {
  AddLevel("Crystal Cave", 3600);
  CreateManager();
  auto e = LevelData::LevelUnlockTimedEvent(LevelLoader::levels["crystal_cave"]);
  e->startDate = Now() - minutes(30);
  TimeManager::timedEvents.Set(e->name, e);
  // Passing false keeps the start date set above, so the hour's unlock, half of it gone, ends 30
  // min from now.
  TimeManager::StartTimedEvent(e->name, false);
  const TimePoint end = Now() + minutes(30);

  engine->SetFocus(false);
  auto s = Scheduled();
  ASSERT_EQ(s.size(), 1u);  // the unlock; no quiz set up its daily timer, so no reminder
  auto unlock = std::find_if(s.begin(), s.end(), [](auto& c) { return c.type == 1; });
  ASSERT_NE(unlock, s.end());
  EXPECT_EQ(unlock->title, "Level unlock completed!");
  EXPECT_EQ(unlock->content, "Crystal Cave is now available to play.");
  EXPECT_EQ(unlock->date, DeviceNotification::FormatLocal(end));

  Pass(600);
  // Clears the record so that the checks below see the calls made by the return and not those made
  // on leaving.
  calls->clear();
  engine->SetFocus(true);
  ASSERT_FALSE(calls->empty());
  // cancelAll has to be the last call, or a notice scheduled after it would still appear while the
  // player is in the game.
  EXPECT_EQ(calls->back().method, "cancelAll");

  calls->clear();
  engine->SetFocus(false);
  s = Scheduled();
  // Searched again because assigning s invalidated the earlier iterator. The 10 min away shortened
  // the wait to 20 min but left the end time unchanged.
  unlock = std::find_if(s.begin(), s.end(), [](auto& c) { return c.type == 1; });
  ASSERT_NE(unlock, s.end());
  EXPECT_EQ(unlock->date, DeviceNotification::FormatLocal(end)) << "anew for the time still left";
}

TEST_F(TimeManagerTest, CountDownThatEndedWhileRunningSchedulesNothing) {
  AddLevel("Crystal Cave", 2);
  CreateManager({});
  auto e = LevelData::LevelUnlockTimedEvent(LevelLoader::levels["crystal_cave"]);
  TimeManager::timedEvents.Set(e->name, e);
  TimeManager::StartTimedEvent(e->name, true);
  // The 2 s unlock ends with the app in front and opens the level, so leaving afterwards has no
  // end time to announce.
  Run(3);
  ASSERT_EQ(Unlocked().size(), 1u);
  engine->SetFocus(false);
  EXPECT_TRUE(Scheduled().empty());
}

TEST_F(TimeManagerTest, LevelAnswersWhetherItIsUnlocking) {
  auto level = AddLevel("Crystal Cave", 3600);
  EXPECT_EQ(level->GetLevelState(), LevelState::Locked);
  CreateManager();
  auto e = LevelData::LevelUnlockTimedEvent(level);
  e->startDate = Now() - seconds(100);
  TimeManager::timedEvents.Set(e->name, e);
  // The state follows from the event registered under the level's name; it was never started here,
  // and its start date is enough.
  EXPECT_EQ(level->GetLevelState(), LevelState::Unlocking);
  // The 100 is the number of seconds the unlock has already run.
  EXPECT_EQ(level->sortingIndex(), 3000000 - 100);
}

}  // namespace
}  // namespace mw
