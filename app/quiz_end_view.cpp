/*
 * Turns the quiz's plain reward view into its end-of-day form: the parts already there are moved,
 * and the day's squares, the streak and two buttons are added. DecorateQuizEnd builds these and
 * leaves pointers to them in a QuizEndLook component on the reward node. That component reads
 * DailyRecord when it is enabled, about every half second after that and before a share, and
 * writes the colours and texts. When a share does not end in the share sheet, a short note takes
 * the place of the day's note for a moment.
 */
#include "app/quiz_end_view.h"

#include <string>
#include <vector>

#include "app/menu_views.h"
#include "app/statistics_view.h"
#include "app/ui_kit.h"
#include "meta/daily_record.h"
#include "platform/clock.h"
#include "platform/services/share.h"
#include "platform/ui.h"
#include "services/sound_manager.h"

namespace mw {
namespace {

namespace colors = kit::colors;

// Where each part of the reward view sits (centres in the view, y up) once the end's parts are in.
struct QuizEndMetrics {
  // Counted from its middle the view reaches 410 up and down. The heading's top is at 345 + 50 =
  // 395 and the note's bottom at -380 - 28 = -408, so neither has room to move outwards.
  Vec2 view{900, 820};
  kit::Box heading = kit::At({0.5f, 0.5f}, {0, 345}, {860, 100});
  kit::Box glow = kit::At({0.5f, 0.5f}, {0, 150}, {300, 300});
  kit::Box rewardText = kit::At({0.5f, 0.5f}, {0, 150}, {800, 240});
  kit::Box note = kit::At({0.5f, 0.5f}, {0, -380}, {820, 56});
  kit::Box squares = kit::At({0.5f, 0.5f}, {0, -30}, {460, 76});
  float square = 76, squareStep = 96, squareRadius = 16;
  kit::Box streak = kit::At({0.5f, 0.5f}, {0, -128}, {620, 76});
  kit::Box flame = kit::AtPivot({0.5f, 0.5f}, {1, 0.5f}, {-150, 2}, {52, 62});
  kit::Box streakText = kit::Span({0.5f, 0}, {1, 1}, {-138, 0}, {0, 0});
  float streakSize = kit::kTheme.type.subheading;
  // Centres 430 apart and buttons 400 wide leave a gap of 30 between the two.
  Vec2 share{-215, -262}, statistics{215, -262}, button{400, 130};
  float buttonText = kit::kTheme.type.button;
  float noteSize = kit::kTheme.type.label;
  float noteSeconds = 2;
  Color clean = Color::RGB(0x4C, 0xC9, 0x8F), revealed = colors::kGold, skipped = colors::kTickEmpty;
};
constexpr QuizEndMetrics kE{};

// Keeps the squares, the streak and the share text in step with the stored day, and shows
// the "Copied" note for a moment after a share.
class QuizEndLook : public Component {
 public:
  std::vector<Image*> squares;
  Label* streak = nullptr;
  Label* text = nullptr;
  Label* note = nullptr;
  Label* dayNote = nullptr;
  float noteLeft = 0;

  void OnEnable() override { Refresh(); }
  void Update() override {
    // Zero or less means no countdown is running, so the note is hidden once, on the frame that
    // crosses zero.
    if (noteLeft > 0) {
      noteLeft -= Clock::Get().unscaledDeltaTime();
      if (noteLeft <= 0) ShowNote(false);
    }
    waited_ += Clock::Get().unscaledDeltaTime();
    if (waited_ >= 0.5f) Refresh();
  }
  void Refresh() {
    waited_ = 0;
    const std::vector<int> day = DailyRecord::TodayReveals();
    // The day's list may be shorter than the row of squares. With reveals {0, 2} the first square
    // is clean, the second revealed, and the rest keep the skipped colour.
    for (size_t i = 0; i < squares.size(); ++i)
      squares[i]->color = i >= day.size() ? kE.skipped : day[i] == 0 ? kE.clean : kE.revealed;
    const int n = DailyRecord::currentStreak();
    if (streak) streak->SetText(std::to_string(n) + " day streak");
    if (text) text->SetText(DailyRecord::ShareText());
  }
  // Both notes sit in the same box, kE.note, so one is hidden whenever the other shows.
  void ShowNote(bool on, const std::string& what = "") {
    if (note) {
      note->SetText(what);
      note->node()->SetActive(on);
    }
    if (dayNote) dayNote->node()->SetActive(!on);
  }
  void Share() {
    SoundManager::PlayOneShot("button_click", 1);
    Refresh();
    const ShareResult r = TextShare::Create()->Share(DailyRecord::ShareText());
    // The share sheet speaks for itself; a copy wants a word.
    if (r == ShareResult::Shared) return;
    ShowNote(true, r == ShareResult::Copied ? "Copied" : "Could not copy");
    // A second tap while the note is up sets the full two seconds again instead of adding to what
    // is left.
    noteLeft = kE.noteSeconds;
  }

 private:
  float waited_ = 0;
};

}  // namespace

void DecorateQuizEnd(Node* reward) {
  if (!reward) return;
  reward->sizeDelta = kE.view;
  const std::pair<const char*, kit::Box> moved[] = {
      {"Heading", kE.heading}, {"Glow", kE.glow}, {"RewardText", kE.rewardText}, {"Note", kE.note}};
  // A part the view lacks is skipped, so the names must match those given where the view is built.
  for (const auto& [name, box] : moved)
    if (Node* n = reward->Find(name)) kit::Apply(n, box);

  auto* look = reward->AddComponent<QuizEndLook>();
  // The day in squares; the text beside them is what Share hands on, kept for readers (the
  // driver, a screen reader) and not drawn: the squares show it.
  Node* row = kit::Place(reward, quiz::kShareText, kE.squares);
  for (int i = 0; i < DailyRecord::kPuzzlesPerDay; ++i) {
    // Subtracting half of the last index centres the row on its parent: five squares stand at
    // -192, -96, 0, 96 and 192.
    Node* sq = kit::Place(row, "Square: " + std::to_string(i), {0.5f, 0.5f},
                          {(i - (DailyRecord::kPuzzlesPerDay - 1) / 2.f) * kE.squareStep, 0}, {kE.square, kE.square});
    look->squares.push_back(kit::AddImage(sq, kE.skipped, kE.squareRadius));
  }
  look->text = row->AddComponent<Label>();
  look->text->SetEnabled(false);

  Node* streak = kit::Place(reward, quiz::kStreak, kE.streak);
  DrawFlame(kit::Place(streak, "Flame", kE.flame));
  look->streak = kit::AddLabel(kit::Place(streak, stats::kStreakCount, kE.streakText), "", kE.streakSize, colors::kInk,
                               kit::kDisplayFont, TextAlign::Left);

  Button* share = MakeTextButton(reward, quiz::kShareButton, {0.5f, 0.5f}, kE.share, kE.button, colors::kViolet, "Share",
                                 kE.buttonText);
  Button* statistics = MakeTextButton(reward, stats::kButton, {0.5f, 0.5f}, kE.statistics, kE.button, colors::kAccent,
                                      "Statistics", kE.buttonText);
  share->onClick = [look] { look->Share(); };
  statistics->onClick = [n = statistics->node()] { OpenStatistics(n); };

  look->note = kit::AddLabel(kit::Place(reward, quiz::kShareNote, kE.note), "Copied", kE.noteSize, colors::kViolet,
                             kit::kDisplayFont);
  look->note->node()->SetActive(false);
  if (Node* note = reward->Find("Note")) look->dayNote = note->GetComponent<Label>();
}

}  // namespace mw
