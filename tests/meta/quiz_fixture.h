#pragma once
// A menu scene holding only the daily quiz, its wheel, the gift box and the dialogs, over the
// lasting services, with small authored content: three onboarding puzzles, four built-in ones
// and wheel tables the test can change before the scene loads.
#include <string>
#include <vector>

#include "app/message_layer.h"
#include "app/gift_box_view.h"
#include "app/quiz_view.h"
#include "app/services_setup.h"
#include "core/booster_panel.h"
#include "core/word_keyboard.h"
#include "core/word_object.h"
#include "economy/remote.h"
#include "economy/remote_data.h"
#include "meta/level_cleared.h"
#include "framework/uutil.h"
#include "menu_fixture.h"
#include "support/engine_fixture.h"
#include "meta/challenge_badge.h"
#include "meta/gift_box.h"
#include "meta/quiz_content.h"
#include "meta/quiz_manager.h"
#include "meta/spinner.h"

namespace mw {

class QuizFixture : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    challengePuzzles = {{"Cat", {"Purr", "Whiskers", "Kitten", "Paws"}},
                                {"Sun", {"Hot", "Bright", "Summer", "Day"}},
                                {"Tea", {"Cup", "Kettle", "Leaves", "Brew"}}};
    builtin = {{"Map", {"Road", "Route", "Atlas", "Fold"}},
               {"Owl", {"Hoot", "Night", "Wise", "Bird"}},
               {"Pen", {"Ink", "Write", "Nib", "Paper"}},
               {"Fox", {"Sly", "Den", "Red", "Tail"}}};
    RewardRandomization gemsOnly;
    gemsOnly.gemFreq = 1;
    gemsOnly.gemRange = Range(25, 25);
    challengeSpin = freeSpin = gemsOnly;
    content.advertShowDelays = {300, 900};
    content.delayOffsetRange = Range(0, 0);
    engine->RegisterScene("Menu", [](Node& root) {
      if (Engine* e = Engine::Get()) EnsureServices(*e);
      Node* boosters = root.CreateChild("Boosters");
      BoosterPanel* bp = BoosterPanel::Build(boosters);
      bp->onlyVisual = true;
      QuizManager* qm = BuildQuizPanel(root);
      Node* button = root.CreateChild(quiz::kQuizButton);
      button->sizeDelta = {400, 130};
      DecorateQuizButton(button, qm);
      BuildGiftBox(root);
      BuildMessageLayer(root);
    });
  }

  // Installs the content and loads the scene.
  void Open() {
    QuizContent::Install(builtin, content);
    InstallRemote();
    engine->LoadScene("Menu");
    Frame();
    InstallRemote();
    Run(0.2);
  }
  // The remote-settings defaults the quiz reads, as this test wants them.
  void InstallRemote() {
    RemoteData& d = Remote::data();
    d.challengePuzzles.clear();
    for (const QuizManager::Data& p : challengePuzzles) d.challengePuzzles.push_back({p.answer, p.associations});
    d.challengeSpin = challengeSpin;
    d.freeSpin = freeSpin;
    d.floats["gift_ad_fillrate"] = giftAdFillRate;
    d.floats["gift_visible_time"] = giftVisibleTime;
  }
  QuizManager* qm() const { return QuizManager::qm; }
  // Moves the wall clock to another day before the scene loads.
  void SetToday(const DateTime& day) {
    const double since = std::chrono::duration<double>(WallClock::FromLocal(day) - WallClock::Get().Now()).count();
    Pass(since);
  }
  void ShowQuiz() {
    qm()->ControlPanel(true);
    Run(0.8);
  }

  // Taps a free key for every character of text, as a player would.
  void Enter(const std::string& text) {
    for (char c : text) {
      const char16_t up = static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      Letter* key = nullptr;
      for (Letter* k : qm()->wordKeyboard->keyboardLtrs)
        if (k && !k->partner() && k->firstChar() == up && k->node()->name != "SPLIT") {
          key = k;
          break;
        }
      ASSERT_NE(key, nullptr) << "no free key " << c;
      key->LetterClick();
      Frame();
    }
  }
  // Solves the shown puzzle and lets the solve sequence finish.
  void SolveShown() {
    const std::string answer = qm()->currentPuzzle().answer;
    std::string missing;
    const std::u16string cur = qm()->quizWord()->data.GetCurrent();
    for (size_t i = 0; i < answer.size(); ++i)
      if (cur[i] == u'_') missing += answer[i];
    Enter(missing);
    Run(2.5);
  }
  std::string Association(int i) const { return TextOf(Find(quiz::kAssociation + std::to_string(i))); }
  int FilledTicks() const {
    int n = 0;
    for (Image* t : qm()->progressTics)
      if (t->color == qm()->filledColor) ++n;
    return n;
  }
  // Runs until the wheel has paid (at most 20 s).
  Spinner* Wheel(const std::string& name = quiz::kSpinner) const {
    Node* n = engine->sceneRoot()->FindDeep(name);
    return n ? n->GetComponent<Spinner>() : nullptr;
  }
  void SpinToTheEnd(Spinner* sp) {
    sp->Spin();
    for (int i = 0; i < 20 * 60 && sp->spinState != SpinState::Result; ++i) Frame();
    Run(3);
  }

  DailyDefaults content;
  std::vector<QuizManager::Data> builtin, challengePuzzles;
  RewardRandomization challengeSpin, freeSpin;
  float giftAdFillRate = 0.5f, giftVisibleTime = 30;
};

}  // namespace mw
