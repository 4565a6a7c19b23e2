#pragma once
// The daily quiz, a panel of the menu: five single-word puzzles a day, each four association
// words and a letter keyboard; after the fifth the prize wheel turns once, then the panel says
// "Play more\nTomorrow!" until the day changes. Progress within the day, the partly revealed
// word and the count of quiz words ever solved live in the settings store.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/quiz_host.h"
#include "framework/uanim.h"
#include "platform/color.h"
#include "platform/curve.h"
#include "platform/node.h"

namespace mw {

class Button;
class Image;
class Label;
class UAnimObject;
class WordKeyboard;
class WordObject;

class QuizManager : public Component, public QuizHost {
 public:
  // One puzzle: the word to find and its clue words.
  struct Data {
    std::string answer;
    std::vector<std::string> associations;

    // answer#assoc1#assoc2...
    std::string ToString() const;
    // Puzzles joined by "|".
    static std::string ToData(const std::vector<Data>& list);
    // The first field is the answer, every further field an association.
    static Data Deserialize(const std::vector<std::string>& line);
    static std::vector<Data> DeserializeArray(std::string_view text);
    bool operator==(const Data&) const = default;
  };

  static constexpr int ticksInQuiz = 5;
  static constexpr const char* kProgressKey = "quiz_progress";
  static constexpr const char* kCurrentKey = "quizWord_current";
  static constexpr const char* kSolvedKey = "solved_quiz_words";
  // The day this quiz's counters belong to (the time manager's "dateID" when they were reset).
  static constexpr const char* kDayKey = "quiz_dateID";
  static constexpr const char* kTomorrowText = "Play more\nTomorrow!";

  static inline QuizManager* qm = nullptr;

  // --- set-up
  std::vector<Data> quizData;  // the built-in puzzle list
  int keyboardSize = 16;
  bool wordActive = false;
  WordKeyboard* wordKeyboard = nullptr;
  std::vector<Label*> associations;  // four
  Label* timer = nullptr;
  std::vector<Image*> progressTics, progressTics_menu;
  // Tick looks: sprite (empty: the plain frame) and colour, in the panel and in the menu.
  std::string empty, filled, emptyBG, filledBG;
  Color emptyColor{1, 1, 1, 0.25f}, filledColor{1, 0.79f, 0.24f, 1};
  Color emptyBGColor{0, 0, 0, 0.15f}, filledBGColor{1, 1, 1, 1};
  Button* continueBtn = nullptr;
  Label* continueTxt = nullptr;
  Button* exitBtn1 = nullptr;
  Button* exitBtn2 = nullptr;
  Button* revealBtn = nullptr;
  // Builds the effect placed on each letter of a solved word (removed after 4 s).
  std::function<std::unique_ptr<Node>()> correctLetterEffect;
  AnimationCurve tickAnim = AnimationCurve({{0, 1, 0, 0}, {0.3f, 1.6f, 0, 0}, {1, 1, 0, 0}});
  UAnimObject *panelControl = nullptr, *quiz = nullptr, *spinner = nullptr, *reward = nullptr, *associ = nullptr,
              *word = nullptr, *keyboard = nullptr, *prog = nullptr, *solveOne = nullptr, *cont = nullptr;
  Label *revealOneCount = nullptr, *gemsCount = nullptr, *keyCount = nullptr;
  Node *revealOneTR = nullptr, *gemsTR = nullptr, *keysTR = nullptr;
  Label* rewardText = nullptr;
  // Lays the panel out for the screen's shape (true: portrait); run when shown and when turned.
  std::function<void(bool portrait)> arrange;

  // --- the settings-store values; reading first applies a pending day change
  static int progress();
  static void SetProgress(int value);
  static std::optional<std::string> quizWord_current();
  static void SetQuizWordCurrent(std::optional<std::string> value);
  static int quizWordsSolved();
  // A puzzle solved: the count ever solved and today's tick move on together.
  static void QuizWordSolved();
  // The day's wheel paid its prize (in the same frame): the quiz is done for today.
  static void WheelPaid();
  // Applies a day change the time manager finds now, and one it raised before this quiz
  // listened (the loading screen runs first): the counters carry the day they belong to.
  static void EnsureToday();
  static void DateReset();

  // The remote-settings list the new players work through first, in order.
  static std::vector<Data> challengePuzzles();

  // Whether the daily-challenge notification should go out: the quiz set up its day timer,
  // has puzzles to give and today's quiz is not finished.
  static bool ChallengeNotificationWanted();

  // --- the panel
  void SetupTimer();
  void SetupQuiz(bool rebuild);
  Data GetQuizData(int seed) const;
  void SetProgresses();
  void ControlPanel(bool show);
  void Continue();
  void RevealLetter();
  void LiftUp();
  void CorrectLetterAnim();
  void OpenReward(const std::string& text);
  void OrientationChange();
  static std::string Orientation();

  bool panelShown() const { return shown_; }
  WordObject* quizWord() const { return wordObject_; }
  const Data& currentPuzzle() const { return puzzle_; }

  // What the quiz's keyboard asks of it.
  void CountSolvedWord() override { QuizWordSolved(); }
  void LiftWordUp() override { LiftUp(); }
  int KeyboardKeys() const override { return keyboardSize; }
  void CelebrateLetters() override { CorrectLetterAnim(); }

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void ShowCounters(bool show);
  void SetTick(Image* tick, bool filledTick, bool menuRow) const;
  void SetExitButtons(bool on);
  void ApplyPanelStates();
  bool shown_ = false;
  bool countersShown_ = false;
  bool portrait_ = true;
  Data puzzle_;
  WordObject* wordObject_ = nullptr;
  NodeRef wordNode_;
  UAnimHandle sequence_;
  friend class Spinner;
};

}  // namespace mw
