/*
 * Builds two interface trees in code, the frame-rate chip and the developer panel, and holds the
 * flag that says whether the developer tools may be used. The chip gets the panel's builder as a
 * function and opens the panel through its counter on a click, so no panel exists until one is
 * asked for. Both builders hand the whole tree to the caller as a unique_ptr, while their click
 * handlers keep raw pointers to components on the same root, which are valid only as long as that
 * tree lives.
 */
#include "app/developer_views.h"

#include <functional>
#include <string>
#include <vector>

#include "app/menu_views.h"
#include "app/ui_kit.h"
#include "framework/uanim_object.h"
#include "platform/engine.h"
#include "services/developer_settings.h"
#include "services/fps_counter.h"
#include "services/sound_manager.h"

namespace mw {

namespace {
#ifdef MW_DEVELOPER
// A developer build starts with the tools on, and AllowDeveloperTools leaves this value alone
// there.
bool developerToolsAllowed = true;
#else
bool developerToolsAllowed = false;
#endif
}  // namespace

bool DeveloperToolsAllowed() { return developerToolsAllowed; }
// The argument counts only without MW_DEVELOPER, so a restart that passes false cannot switch the
// tools off in a developer build.
void AllowDeveloperTools(bool allowed) {
#ifndef MW_DEVELOPER
  developerToolsAllowed = allowed;
#else
  (void)allowed;
#endif
}

namespace {

// The developer panel's and the frame-rate chip's numbers.
struct DeveloperMetrics {
  Vec2 card{820, 1420};
  float cardRadius = 56;
  // MakeDeveloperPanel halves this, so the margin given to FitSafeArea is 30.
  float fitMargin = 60;  // the card shrinks to keep this much of a short screen free
  kit::Box title = kit::At({0.5f, 1}, {0, -90}, {700, 90});
  float titleSize = kit::kTheme.type.subheading;
  // Offsets from the card's top edge, downwards. The row step is 118 + 22 = 140, so the seven
  // tools stand at -240 to -1080. An eighth would come to -1220, only 100 above the close button's
  // offset on this 1420 high card, so a longer list needs a taller card.
  float firstRow = -240, rowWidth = 660, rowHeight = 118, rowGap = 22, rowText = kit::kTheme.type.body;
  kit::Box close = kit::At({0.5f, 0}, {0, 100}, {420, 110});
  float closeText = kit::kTheme.type.button;
  kit::Box fps = kit::AtPivot({0, 0}, {0, 0}, {24, 110}, {260, 120});  // clear of the menu's version label
  float fpsRadius = 24, fpsInset = 10, fpsText = kit::kTheme.type.caption;
  Color fpsInk = Color(0.55f, 1, 0.6f);  // terminal green
};
constexpr DeveloperMetrics kM{};
constexpr Vec2 kCardSize = kM.card;

// Keeps the panel's card inside a landscape screen too.
// Keeps the frame-rate chip in the safe area's lower left corner.
class SafeCorner : public Component {
 public:
  void LateUpdate() override {
    const Rect safe = kit::SafeRect();
    // Set from the fixed offset, not added to the present position, so repeated calls never make
    // the chip drift.
    node()->anchoredPosition = kM.fps.offset + Vec2{safe.x, safe.y};
  }
};

}  // namespace

std::unique_ptr<Node> MakeFPSCounter() {
  auto root = std::make_unique<Node>(kFPSCounterNode);
  kit::Apply(root.get(), kM.fps);
  Image* face = kit::AddImage(root.get(), kit::colors::kFPSChip, kM.fpsRadius);
  face->raycastTarget = true;
  root->AddComponent<SafeCorner>();
  auto* counter = root->AddComponent<FPSCounter>();
  counter->fps = kit::AddLabel(kit::Fill(root.get(), "Text", kM.fpsInset), "avg: NaN\n1%: NaN\n", kM.fpsText,
                               kM.fpsInk, kit::kBodyFont, TextAlign::Left);
  // Stores the function itself; no panel is built at this point.
  counter->developerSettings = MakeDeveloperPanel;
  auto* button = root->AddComponent<Button>();
  button->targetGraphic = face;
  button->onClick = [counter] { counter->OpenDeveloperSettings(); };
  return root;
}

std::unique_ptr<Node> MakeDeveloperPanel() {
  auto root = std::make_unique<Node>(kDeveloperSettingsNode);
  kit::Apply(root.get(), kit::Inset());
  auto* ds = root->AddComponent<DeveloperSettings>();
  Node* dim = kit::Fill(root.get(), "DeveloperAround");
  // The dimmed area takes touches, so a tap beside the card does not reach what lies behind it.
  kit::AddImage(dim, kit::colors::kDimDeveloper)->raycastTarget = true;
  Node* card = kit::Card(root.get(), "Card", {0.5f, 0.5f}, {0, 0}, kCardSize, kit::colors::kCard, kM.cardRadius);
  auto* fit = root->AddComponent<kit::FitSafeArea>();
  fit->target = card;
  fit->margin = kM.fitMargin / 2;
  kit::AddLabel(kit::Place(card, "Title", kM.title), "Developer tools", kM.titleSize, kit::colors::kInk,
                kit::kDisplayFont);

  struct Tool {
    const char* name;
    const char* label;
    Color color;
    std::function<void(DeveloperSettings*)> act;
  };
  const Color warn = kit::colors::kAccentDeep, calm = kit::colors::kViolet;
  // The handlers get the DeveloperSettings as an argument and capture nothing. The first string
  // becomes the button's node name, by which scripts find it.
  const std::vector<Tool> tools = {
      {"SolveLevel", "Solve level", kit::colors::kAccent, [](DeveloperSettings* d) { d->SolveLevel(); }},
      {"ResetGameProgression", "Reset level progress", warn, [](DeveloperSettings* d) { d->ResetGameProgression(); }},
      {"ResetItems", "Reset items", warn, [](DeveloperSettings* d) { d->ResetItems(); }},
      {"DeleteTimeStamps", "Delete count-downs", warn, [](DeveloperSettings* d) { d->DeleteTimeStamps(); }},
      {"ResetOtherValues", "Reset settings", warn, [](DeveloperSettings* d) { d->ResetOtherValues(); }},
      {"ResetAll", "Reset everything", Color::RGB(0xD9, 0x3A, 0x4A), [](DeveloperSettings* d) { d->ResetAll(); }},
      {"ScehuleTestNotification", "Test notification (15 s)", calm,
       [](DeveloperSettings* d) { d->ScehuleTestNotification(); }},
  };
  float y = kM.firstRow;
  for (const Tool& t : tools) {
    Button* b = MakeTextButton(card, t.name, {0.5f, 1}, {0, y}, {kM.rowWidth, kM.rowHeight}, t.color, t.label, kM.rowText);
    // Copied because t refers into the tools vector, which is gone by the time a click comes.
    auto act = t.act;
    b->onClick = [ds, act] {
      SoundManager::PlayOneShot("button_click", 1);
      act(ds);
    };
    y -= kM.rowHeight + kM.rowGap;
  }
  Button* close = MakeTextButton(card, "DeveloperClose", kM.close, kit::colors::kMuted, "Close", kM.closeText);
  close->onClick = [ds] { ds->ControlPanel(false); };

  // The disabled state's scale of 0 matches the scale the root is given below, so the panel begins
  // as if closed.
  ds->panel = root->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("enabled").Enabled(true).Scale(1), UAnimState::Make("disabled").Enabled(false).Scale(0)});
  root->scale = 0;  // grows in when it starts
  return root;
}

}  // namespace mw
