/*
 * Keeps the day's quiz counters in the settings store and drives the panel from them. Progress is
 * the one state steering everything: 0 to 4 is the puzzle being played, 5 means the wheel is due
 * and 6 that the day is over. Showing the panel sets up a puzzle from that number and hands it to
 * the keyboard; a solved word raises the number, lifts the word and plays the letters' effects,
 * and the continue button then leads to the next puzzle or the wheel. Reading progress can itself
 * reset the counters, so code needing one consistent value reads it once into a local.
 */
#include "meta/quiz_manager.h"

#include <algorithm>

#include "core/booster_panel.h"
#include "core/word.h"
#include "core/word_keyboard.h"
#include "core/word_object.h"
#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "economy/remote.h"
#include "economy/remote_data.h"
#include "framework/seeded_random.h"
#include "framework/uanim_object.h"
#include "framework/umath.h"
#include "framework/utf.h"
#include "framework/uutil.h"
#include "meta/challenge_badge.h"
#include "meta/daily_record.h"
#include "meta/quiz_content.h"
#include "meta/quiz_draw.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "services/sound_manager.h"
#include "time/time_manager.h"

namespace mw {

namespace {

// Also the delay before a following part comes in, so it starts when the outgoing part's change
// has run its time.
constexpr float kPartSeconds = 0.6f;

void Play(const std::string& clip) { SoundManager::PlayOneShot(clip, 1); }

// A part left unset is skipped, so a panel may be built without some of them.
void Change(UAnimObject* part, const std::string& state, float seconds = kPartSeconds) {
  if (part) part->ChangeState(state, seconds);
}

// Keeps empty fields and gives at least one piece: "a##b" gives "a", "", "b", and an empty text
// gives one empty string.
std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

// A stored word that does not fit the puzzle (another length, another letter in a fixed
// place) belongs to another puzzle and is not shown on this one.
bool FitsAnswer(const std::u16string& current, const std::u16string& answer) {
  if (current.size() != answer.size()) return false;
  for (size_t i = 0; i < current.size(); ++i) {
    // An underscore marks a place not yet found and may stand only over a letter; every other
    // place must equal the answer, ignoring case. So "C_T" fits "CAT" but not "COD".
    if (current[i] == u'_') {
      if (!WordData::IsLetter(answer[i])) return false;
      continue;
    }
    if (ToUpper(current[i]) != ToUpper(answer[i])) return false;
  }
  return true;
}

}  // namespace

// --- Data

std::string QuizManager::Data::ToString() const {
  // An answer CAT with clues pet and fur gives "CAT#pet#fur". Nothing is escaped, so words must
  // hold neither "#" nor "|" to read back the same.
  std::string out = answer;
  for (const std::string& a : associations) out += "#" + a;
  return out;
}

std::string QuizManager::Data::ToData(const std::vector<Data>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) out += (i ? "|" : "") + list[i].ToString();
  return out;
}

QuizManager::Data QuizManager::Data::Deserialize(const std::vector<std::string>& line) {
  Data d;
  // No fields gives an empty answer, which SetupQuiz takes as no puzzle.
  if (line.empty()) return d;
  d.answer = line[0];
  d.associations.assign(line.begin() + 1, line.end());
  return d;
}

std::vector<QuizManager::Data> QuizManager::Data::DeserializeArray(std::string_view text) {
  std::vector<Data> out;
  // Without this an empty text would split into one empty piece and yield a list of one empty
  // puzzle.
  if (text.empty()) return out;
  for (const std::string& piece : Split(text, '|')) out.push_back(Deserialize(Split(piece, '#')));
  return out;
}

// --- stored values

void QuizManager::EnsureToday() {
  // The time manager goes first, so that dateID() is current when the stored day is compared with
  // it. If its reset already reached DateReset through the listener, the two are equal and nothing
  // is reset twice.
  TimeManager::TryDateReset();
  if (Prefs::GetInt(kDayKey, 0) != TimeManager::dateID()) DateReset();
}

int QuizManager::progress() {
  EnsureToday();
  return Prefs::GetInt(kProgressKey, 0);
}

void QuizManager::SetProgress(int value) {
  Prefs::SetInt(kProgressKey, value);
  ChallengeBadge::StateChange(true);
}

std::optional<std::string> QuizManager::quizWord_current() {
  EnsureToday();
  return Prefs::GetString(kCurrentKey, std::nullopt);
}

void QuizManager::SetQuizWordCurrent(std::optional<std::string> value) { Prefs::SetString(kCurrentKey, std::move(value)); }

int QuizManager::quizWordsSolved() { return Prefs::GetInt(kSolvedKey, 0); }

void QuizManager::QuizWordSolved() {
  // The solved count, the day's tick and the cleared word go in one save: a close at any
  // instant after a right answer keeps the tick (the tick's animation only shows it).
  {
    Prefs::Batch batch;
    Prefs::SetInt(kSolvedKey, quizWordsSolved() + 1);
    // The cap keeps a solved word from going past 5; only WheelPaid writes 6. progress() may apply
    // a day change here, in which case the tick counts as the first of the new day.
    Prefs::SetInt(kProgressKey, std::min(progress() + 1, static_cast<int>(ticksInQuiz)));
    Prefs::SetString(kCurrentKey, std::nullopt);
    // The puzzle's result for the day's record, and with the fifth the streak's step.
    DailyRecord::PuzzleSolved(qm ? qm->puzzle_.answer : std::string(), progress());
  }
  ChallengeBadge::StateChange(true);
}

void QuizManager::WheelPaid() {
  // Saved in the frame the prize is: the day's wheel is done exactly when its prize is paid.
  SetProgress(ticksInQuiz + 1);
}

// Writes the day beside the counters, so the next EnsureToday finds them current. The count of
// words ever solved is left alone, because GetQuizData uses it as the position in the remote list.
void QuizManager::DateReset() {
  Prefs::SetInt(kDayKey, TimeManager::dateID());
  Prefs::SetInt(kProgressKey, 0);
  Prefs::SetString(kCurrentKey, std::nullopt);
  ChallengeBadge::StateChange(false);
}

std::vector<QuizManager::Data> QuizManager::challengePuzzles() {
  std::vector<Data> out;
  for (const QuizPuzzle& p : Remote::data().challengePuzzles) out.push_back({p.answer, p.associations});
  return out;
}

bool QuizManager::ChallengeNotificationWanted() {
  auto event = TimeManager::timedEvents.Find(TimeManager::kDailyQuiz);
  if (!event || !event->isConfigured) return false;
  // With no built-in list the remote puzzles are the only ones, and they are used up once the
  // solved count reaches their number.
  if (QuizContent::Builtin().empty() && quizWordsSolved() >= static_cast<int>(challengePuzzles().size())) return false;
  // Still true at 5, when the puzzles are solved but the wheel has not paid.
  return progress() < ticksInQuiz + 1;
}

// --- lifecycle

void QuizManager::Awake() {
  qm = this;
  Install(this);
  // The listener captures nothing and calls a static method, so it holds no pointer to this panel.
  // OnDestroy removes it by the same name.
  TimeManager::dateReset.AddListener("QuizManager.DateReset", [] { DateReset(); });

  // A day change raised while the loading screen ran had no listener yet.
  EnsureToday();
  // A list filled in before this point is kept.
  if (quizData.empty()) quizData = QuizContent::Builtin();
  auto holder = std::make_unique<Node>("QuizWordData");
  // The holder is inactive because the word object is needed here for its data, as the active
  // word, not to be displayed.
  holder->SetActive(false);
  Node* n = node()->AddChild(std::move(holder));
  wordObject_ = n->AddComponent<WordObject>();
  wordNode_ = n->ref();
}

void QuizManager::Start() {
  SetProgresses();
  SetupTimer();
  // Recorded now so that the first Update doesn't take the starting orientation for a turn.
  if (Engine* e = Engine::Get()) portrait_ = e->portrait();
}

void QuizManager::OnDisable() { ShowCounters(false); }

void QuizManager::OnDestroy() {
  ShowCounters(false);
  sequence_.Stop();
  // The active word is a static pointer and would outlive the object it points to.
  if (WordObject::activeWord == wordObject_) WordObject::SetActiveWord(nullptr);
  if (auto event = TimeManager::timedEvents.Find(TimeManager::kDailyQuiz)) {
    // The timer's handlers point at this panel; the event keeps counting for the next one.
    event->ReplaceEvents(std::function<void()>{}, std::function<void(int)>{}, {});
    event->StopStepTimer();
  }
  Uninstall(this);
  // If another quiz has registered since, qm and the listener belong to it and must stay.
  if (qm == this) {
    qm = nullptr;
    // The next quiz listens again, and checks the day itself when it registers.
    TimeManager::dateReset.RemoveListener("QuizManager.DateReset");
  }
}

void QuizManager::Update() {
  Engine* e = Engine::Get();
  if (!e || e->portrait() == portrait_) return;
  // Stored before the call, so each turn is handled once, even while the panel is hidden and
  // OrientationChange returns at once.
  portrait_ = e->portrait();
  OrientationChange();
}

// --- timer and puzzle

void QuizManager::SetupTimer() {
  auto event = TimeManager::timedEvents.Find(TimeManager::kDailyQuiz);
  if (!event) {
    Log::Warning("QuizManager - no \"daily_quiz\" event to count the day down");
    return;
  }
  // The count starts from today's local midnight, not from the moment the panel was made.
  DateTime midnight = WallClock::Get().LocalNow();
  midnight.hour = midnight.minute = midnight.second = midnight.millisecond = 0;
  event->startDate = WallClock::FromLocal(midnight);
  event->ReplaceEvents(
      [] {
        // The day's count-down ended: a new day starts the quiz over, a clock set back does not.
        EnsureToday();
        ChallengeBadge::StateChange(true);
        if (qm) {
          qm->SetupQuiz(true);
          if (qm->shown_) qm->ApplyPanelStates();
        }
      },
      [](int secondsLeft) {
        // Goes through qm, not a captured pointer, and shows a late tick as zero rather than a
        // negative time.
        if (qm && qm->timer) qm->timer->SetText(UUtil::SecsToTime(std::max(secondsLeft, 0), TimeFormat::HHMM));
      },
      [] { return true; });
  TimeManager::StartTimedEvent(TimeManager::kDailyQuiz, false);
}

QuizManager::Data QuizManager::GetQuizData(int seed) const {
  const int n = quizWordsSolved();
  const std::vector<Data> remote = challengePuzzles();
  // The solved count is the index: with three remote puzzles, counts 0 to 2 take them in order and
  // a count of 3 moves on to the built-in list.
  if (n >= 0 && n < static_cast<int>(remote.size())) return remote[static_cast<size_t>(n)];
  if (quizData.empty()) {
    Log::Error("QuizManager - no built-in puzzle to show");
    return {};
  }
  // One of today's five seeds takes the day's draw, which skips the puzzles of the days before.
  const int64_t slot = static_cast<int64_t>(static_cast<uint32_t>(seed) - static_cast<uint32_t>(UUtil::DateToRandomInt()));
  // The unsigned subtraction undoes the wrapping addition in SetupQuiz. With a day seed of 100,
  // seed 103 gives place 3, while 99 wraps to 4294967295 and falls through to the plain draw.
  if (slot >= 0 && slot < QuizDraw::kPerDay)
    return quizData[static_cast<size_t>(QuizDraw::Index(quizData.size(), WallClock::Get().LocalNow(), static_cast<int>(slot)))];
  return quizData[static_cast<size_t>(QuizDraw::PlainIndex(quizData.size(), seed))];
}

// Builds the puzzle for the current progress from stored values, so it can be called again at any
// time. RevealLetter relies on this, storing the new letter and then calling with rebuild false to
// keep the same puzzle.
void QuizManager::SetupQuiz(bool rebuild) {
  Log::Info("<color=green>Setup Quiz</color>");
  const int done = progress();
  if (continueBtn) continueBtn->interactable = true;
  // The button comes up after this puzzle is solved, so the text is chosen one step ahead: at 4
  // done, the puzzle on show is the fifth and the wheel follows.
  if (continueTxt) continueTxt->SetText(done < ticksInQuiz - 1 ? "Next Puzzle" : "Spin the Wheel");
  wordActive = false;
  // Progress picks the place in the day's draw: 2 done gives the day's seed plus 2. The addition
  // is unsigned because signed overflow is undefined.
  const int seed = static_cast<int32_t>(static_cast<uint32_t>(UUtil::DateToRandomInt()) + static_cast<uint32_t>(done));
  puzzle_ = GetQuizData(seed);
  if (puzzle_.answer.empty()) return;

  WordData wd(0, {0, 0}, {}, ToU16(puzzle_.answer), u"", WordData::Type::KeyWord);
  // A fitting stored word brings back the letters already found; otherwise the puzzle starts from
  // the state WordData gives it.
  if (std::optional<std::string> cur = quizWord_current(); cur && !cur->empty()) {
    std::u16string c = ToU16(*cur);
    if (FitsAnswer(c, wd.answer))
      wd.current = c;
    else
      Log::Warning("QuizManager - the stored quiz word \"" + *cur + "\" does not fit \"" + puzzle_.answer + "\"");
  }
  if (wordObject_) {
    wordObject_->data = wd;
    WordObject::SetActiveWord(wordObject_);
  }
  Log::Info("<color=yellow>Setup Word</color> - " + wd.ToData());

  int correct = 0, letters = 0;
  wd.GetCorrectCount(correct, letters);
  // Letters already correct need no key: 16 keys with 3 correct leaves 13.
  if (wordKeyboard) wordKeyboard->SetupWord(wd, rebuild, false, keyboardSize - correct);

  // Uses the puzzle's own seed, so setting up the same puzzle again asks for its clues with the
  // same arguments. Labels without a clue are emptied, to leave none from the puzzle before.
  std::vector<std::string> shown = UMath::RandChoose(puzzle_.associations, 4, seed);
  for (size_t i = 0; i < associations.size(); ++i)
    if (associations[i]) associations[i]->SetText(i < shown.size() ? shown[i] : "");
  SetProgresses();
}

void QuizManager::SetTick(Image* tick, bool filledTick, bool menuRow) const {
  if (!tick) return;
  tick->sprite = filledTick ? (menuRow ? filledBG : filled) : (menuRow ? emptyBG : empty);
  tick->color = menuRow ? (filledTick ? filledBGColor : emptyBGColor) : (filledTick ? filledColor : emptyColor);
}

void QuizManager::SetProgresses() {
  const int done = progress();
  // Ticks count from 0, so 2 done fills ticks 0 and 1; after the wheel, at 6, all five are full.
  for (size_t i = 0; i < progressTics.size(); ++i) SetTick(progressTics[i], static_cast<int>(i) < done, false);
  for (size_t i = 0; i < progressTics_menu.size(); ++i)
    SetTick(progressTics_menu[i], static_cast<int>(i) < done, true);
}

// --- the panel

std::string QuizManager::Orientation() {
  Engine* e = Engine::Get();
  // The result is the ending of the state names, as in "down_port"; without an engine it is
  // portrait.
  return !e || e->portrait() ? "port" : "hort";
}

void QuizManager::SetExitButtons(bool on) {
  if (exitBtn1) {
    // The first exit button is hidden as well as disabled; the second stays in view and only stops
    // responding.
    exitBtn1->node()->SetActive(on);
    exitBtn1->interactable = on;
  }
  if (exitBtn2) exitBtn2->interactable = on;
}

void QuizManager::ShowCounters(bool show) {
  // Keeps AddLabel and RemoveLabel in pairs, since closing, disabling and destroying the panel may
  // each ask to hide the counters.
  if (show == countersShown_) return;
  countersShown_ = show;
  struct C {
    Label* l;
    Node* tr;
    ItemType t;
  } counters[] = {{revealOneCount, revealOneTR, ItemType::RevealOne},
                  {gemsCount, gemsTR, ItemType::Gems},
                  {keyCount, keysTR, ItemType::Keys}};
  for (const C& c : counters) {
    if (!c.l) continue;
    if (show)
      ItemManager::AddLabel(c.l, c.tr ? c.tr : c.l->node(), c.t, c.t == ItemType::RevealOne);
    else
      ItemManager::RemoveLabel(c.l, c.t);
  }
}

void QuizManager::ApplyPanelStates() {
  const std::string o = Orientation();
  const int done = progress();
  // Below 5 a puzzle is in play, at exactly 5 the wheel is due, and above that only tomorrow's
  // message is left.
  if (done < ticksInQuiz) {
    Change(quiz, "enabled");
    Change(spinner, "disabled");
    Change(reward, "disabled");
    Change(prog, "down_" + o);
    Change(associ, "enabled");
    Change(keyboard, "enabled_" + o);
    Change(solveOne, "enabled_" + o);
    Change(word, "down_" + o);
    Change(cont, "disabled");
  } else if (done == ticksInQuiz) {
    Change(quiz, "disabled");
    Change(spinner, "enabled");
    Change(reward, "disabled");
  } else {
    Change(quiz, "disabled");
    Change(spinner, "disabled");
    if (rewardText) rewardText->SetText(kTomorrowText);
    Change(reward, "enabled");
  }
}

void QuizManager::ControlPanel(bool show) {
  SetExitButtons(show);
  if (exitBtn2) exitBtn2->interactable = show;
  Play("button_click");
  shown_ = show;
  if (!show) {
    Change(panelControl, "disabled");
    ShowCounters(false);
    BoosterPanel::TryClose();
    return;
  }
  ShowCounters(true);
  // Comes before ApplyPanelStates, so the states are chosen after any day change has been applied
  // and the ticks drawn.
  SetupQuiz(true);
  if (arrange) arrange(Orientation() == "port");
  Change(panelControl, "enabled_" + Orientation());
  ApplyPanelStates();
}

void QuizManager::Continue() {
  // Stops a second tap during the delay from starting another change; SetupQuiz enables the button
  // again.
  if (continueBtn) continueBtn->interactable = false;
  const std::string o = Orientation();
  // The solved puzzle is already counted, so 5 here means the fifth was just finished and the
  // wheel is next.
  if (progress() > ticksInQuiz - 1) {
    Change(quiz, "disabled");
    Change(reward, "disabled");
    UAnim::TimedCallback(node(), [this] { Change(spinner, "enabled"); }, kPartSeconds);
    return;
  }
  Change(word, "disabled");
  Change(prog, "down_" + o);
  Change(cont, "disabled");
  // The old word is sent out first, and the new puzzle is set only after that delay, so the
  // letters don't swap in view.
  UAnim::TimedCallback(
      node(),
      [this] {
        // Read again because the screen may have turned during the delay.
        const std::string o2 = Orientation();
        SetupQuiz(true);
        Change(associ, "enabled");
        Change(keyboard, "enabled_" + o2);
        Change(solveOne, "enabled_" + o2);
        Change(word, "down_" + o2);
      },
      kPartSeconds);
}

void QuizManager::RevealLetter() {
  WordObject* wo = WordObject::activeWord == wordObject_ ? wordObject_ : nullptr;
  Log::Info(std::string("Reveal QUIZ Letter - Obj==null:") + (wo ? "False" : "True") +
            " - data:" + (wo ? wo->data.ToData() : ""));
  if (!wo || wordActive) return;
  // Checked before UseItem, so no item is asked for when every place is already found.
  if (wo->data.GetCurrent().find(u'_') == std::u16string::npos) {
    Play("button_click");  // nothing left to find
    return;
  }
  ItemManager::UseItem(
      ItemType::RevealOne,
      [this, wo] {
        Play("booster_click");
        Log::Info("Reveal QUIZ Letter CALLBACK");
        WordKeyboard* kb = wordKeyboard;
        if (kb && WordKeyboard::emptyLetters() == 0) kb->ClearBoundedLetters();
        int pos = WordKeyboard::GetEmptyLetterIndexAt(std::max(WordKeyboard::letterPointer, 0));
        std::u16string cur = wo->data.GetCurrent();
        // If the keyboard gives no usable place, the first open one is taken. When there is none,
        // npos becomes -1 and the next check leaves the word as it was.
        if (pos < 0 || pos >= static_cast<int>(cur.size())) pos = static_cast<int>(cur.find(u'_'));
        if (pos < 0 || pos >= static_cast<int>(cur.size())) return;
        // For "C_T" with answer "CAT" and place 1 the word becomes "CAT".
        cur[static_cast<size_t>(pos)] = wo->data.answer[static_cast<size_t>(pos)];
        wo->data.current = cur;
        WordKeyboard::letterPointer = 0;
        {
          Prefs::Batch together;  // the letter and its count for the day's result
          SetQuizWordCurrent(ToU8(cur));
          DailyRecord::Revealed(puzzle_.answer);
        }
        // Must follow the store write, because SetupQuiz rebuilds the word from the stored value.
        SetupQuiz(false);
        // The revealed letter may have completed the word.
        if (kb) kb->CheckWordQuiz(false);
      },
      true);
}

void QuizManager::LiftUp() {
  // Cleared so that the finished word isn't tried against the next puzzle.
  SetQuizWordCurrent(std::nullopt);
  // Until SetupQuiz clears it, this blocks reveals and makes a screen turn keep the word in its
  // raised state.
  wordActive = true;
  const std::string o = Orientation();
  Change(associ, "disabled");
  Change(keyboard, "disabled");
  Change(solveOne, "disabled");
  Change(word, "up_" + o);
  Change(prog, "up");
}

void QuizManager::CorrectLetterAnim() {
  // Held as references, not pointers, so a tile destroyed while the sequence runs is passed over.
  std::vector<NodeRef> tiles;
  if (wordKeyboard)
    for (Letter* l : wordKeyboard->word)
      if (l && l->type != LetterScaleType::Space) tiles.push_back(l->node()->ref());
  size_t next = 0;
  bool finished = false;
  // Each call does one step: one tile every 0.2 game seconds, so five letters take about a second,
  // then a last step that brings in the button and the tick. The position is kept in the lambda's
  // own copies, hence mutable.
  sequence_ = UAnim::StartTask(node(), [this, tiles, next, finished]() mutable -> UAnimWait {
    if (next < tiles.size()) {
      if (Node* t = tiles[next++].get()) {
        if (correctLetterEffect) {
          Node* fx = t->AddChild(correctLetterEffect());
          if (Engine* e = Engine::Get()) {
            NodeRef ref = fx->ref();
            UAnim::TimedCallback(node(), [ref, e] {
              if (Node* n = ref.get()) e->Destroy(n);
            }, 4.f);
          }
        }
        Play("small_explode");
      }
      return UAnimWait::GameSeconds(0.2);
    }
    if (finished) return UAnimWait::Done();
    finished = true;
    // The player may have closed the panel while the letters were playing.
    if (shown_) Change(cont, "enabled");
    SetProgresses();
    Play("word_partial_solve");
    // Needs the solved word to be counted already: after the third puzzle progress is 3 and the
    // tick to animate is number 2.
    const int filledIndex = progress() - 1;
    if (filledIndex >= 0 && filledIndex < static_cast<int>(progressTics.size()) && progressTics[filledIndex]) {
      NodeRef tick = progressTics[filledIndex]->node()->ref();
      AnimationCurve curve = tickAnim;
      UAnim::CustomAnim(
          node(), [tick, curve](float t) {
            if (Node* n = tick.get()) n->scale = curve.Evaluate(t);
          },
          {}, false, 1.2f);
    }
    return UAnimWait::Done();
  });
}

void QuizManager::OpenReward(const std::string& text) {
  if (rewardText) rewardText->SetText(text);
  Change(quiz, "disabled");
  Change(spinner, "disabled");
  // Waits for the quiz and the wheel to go out before the reward comes in.
  UAnim::TimedCallback(node(), [this] { Change(reward, "enabled"); }, kPartSeconds);
  SetExitButtons(true);
}

void QuizManager::OrientationChange() {
  // A hidden panel needs nothing now, since ControlPanel lays it out for the current orientation
  // when it is shown.
  if (!shown_) return;
  const std::string o = Orientation();
  if (arrange) arrange(o == "port");
  Change(panelControl, "enabled_" + o);
  if (!wordActive) {
    Change(prog, "down_" + o);
    if (progress() < ticksInQuiz) {
      Change(keyboard, "enabled_" + o);
      Change(solveOne, "enabled_" + o);
    }
    Change(word, "down_" + o);
  } else {
    Change(word, "up_" + o);
  }
  // The keys are rearranged only while a word is still being played, not once it is solved or the
  // puzzles are done.
  if (wordKeyboard && progress() < ticksInQuiz && !wordActive) wordKeyboard->OrientationChange();
}

}  // namespace mw
