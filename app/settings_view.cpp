// The settings panel and its "How to Play" text.
#include "app/menu_views.h"

#include <algorithm>

#include "app/developer_views.h"
#include "app/ui_kit.h"
#include "framework/uanim_object.h"
#include "services/settings.h"
#include "services/sound_manager.h"

namespace mw {

const char* const kHowToPlayText =
    "Every level is a web of words. Solved words <b>open their neighbours</b>.\n\n"
    "Tap an open word, read its hint and spell it with the letter keys. A wrong guess that "
    "reveals no new letter costs a <sprite name=hearth> life.\n\n"
    "<#E9AA21>Key words</color> pay <sprite name=keys1> keys, and keys unlock new levels. "
    "Boosters reveal letters or clear away the decoy keys.";

namespace {

// A sound switch drawn the way players read it: the knob right and green while the sound
// plays; the toggle underneath is on when the sound is muted.
class MuteSwitchLook : public Component {
 public:
  Toggle* toggle = nullptr;
  Node* knob = nullptr;
  Image* track = nullptr;
  Label* state = nullptr;
  bool onMeansMuted = true;  // the sound switches; the developer switch is on when on
  void LateUpdate() override {
    if (!toggle || !knob || !track) return;
    const bool playing = onMeansMuted ? !toggle->isOn : toggle->isOn;
    const float target = playing ? 46.f : -46.f;
    knob->anchoredPosition.x += (target - knob->anchoredPosition.x) * 0.35f;
    track->color = playing ? Color::RGB(0x4C, 0xC9, 0x8F) : Color::RGB(0xC9, 0xC4, 0xE0);
    if (state) state->SetText(playing ? "On" : "Off");
  }
};

Toggle* MuteSwitch(Node* card, const std::string& name, const std::string& caption, float y) {
  Node* row = card->CreateChild(name + " Row");
  kit::TopRow(row, y, 120);
  kit::AddImage(row, Color::RGB(0xF1, 0xEE, 0xFF), 36);
  Node* text = row->CreateChild("Caption");
  text->anchorMin = {0, 0};
  text->anchorMax = {1, 1};
  text->sizeDelta = {-260, 0};
  text->anchoredPosition = {-100, 0};
  kit::AddLabel(text, caption, 44, kit::colors::kInk, kit::kDisplayFont, TextAlign::Left);
  Node* sw = kit::Place(row, name, {1, 0.5f}, {-110, 0}, {190, 96});
  Image* track = kit::AddImage(sw, Color::RGB(0x4C, 0xC9, 0x8F), 48);
  track->raycastTarget = true;
  Node* knob = kit::Place(sw, "Knob", {0.5f, 0.5f}, {46, 0}, {80, 80});
  kit::AddImage(knob, Color(1, 1, 1), 40);
  Label* state = kit::AddLabel(kit::Place(knob, "State", {0.5f, 0.5f}, {0, 0}, {80, 80}), "On", 26, kit::colors::kInk,
                               kit::kBodyFont);
  state->bold = true;
  Toggle* toggle = sw->AddComponent<Toggle>();
  auto* look = sw->AddComponent<MuteSwitchLook>();
  look->toggle = toggle;
  look->knob = knob;
  look->track = track;
  look->state = state;
  return toggle;
}

// Pops the settings card open when shown; Close() shrinks it and hides the panel.
class PopPanel : public Component {
 public:
  UAnimObject* card = nullptr;
  void OnEnable() override {
    if (!card) return;
    card->SetState("closed");
    card->ChangeState("open", 0.35f);
  }
  void Close() {
    if (!card) return;
    card->ChangeState("closed", 0.25f, [this] { node()->SetActive(false); });
  }
};

}  // namespace

Settings* BuildSettingsPanel(Node& parent) {
  auto made = std::make_unique<Node>(menu::kSettingsPanel);
  Node* root = made.get();
  root->Stretch();
  Node* around = kit::Fill(root, "SettingsAround");
  around->AddComponent<CachedLayer>();
  kit::AddImage(around, Color(0.04f, 0.02f, 0.14f, 0.6f))->raycastTarget = true;
  Button* aroundButton = around->AddComponent<Button>();
  aroundButton->pressScale = 1;

  // Taller with the developer switch, so the buttons below stay clear of it.
  constexpr bool kShowDebug = true;
  Node* card = kit::DialogCard(root, {860, kShowDebug ? 960.f : 760.f});
  auto* pop = card->AddComponent<UAnimObject>();
  pop->AddState(UAnimState::Make("open").Scale(1).Curve(AnimationCurve({{0, 0, 0, 2.4f}, {0.7f, 1.05f, 0.3f, 0.3f}, {1, 1, 0, 0}})));
  pop->AddState(UAnimState::Make("closed").Scale(0));

  Node* title = card->CreateChild("Title");
  kit::TopRow(title, 50, 90);
  kit::AddLabel(title, "Settings", 72, kit::colors::kInk, kit::kDisplayFont);
  Toggle* music = MuteSwitch(card, menu::kToggleMusic, "Music", 180);
  Toggle* sfx = MuteSwitch(card, menu::kToggleEffects, "Sound effects", 320);
  Toggle* debug = MuteSwitch(card, menu::kToggleDebug, "Developer tools", 460);
  Node* debugRow = debug->node()->parent();
  debug->node()->GetComponent<MuteSwitchLook>()->onMeansMuted = false;
  Button* info = MakeTextButton(card, menu::kInfoButton, {0.5f, 0}, {0, 240}, {560, 120}, kit::colors::kViolet,
                                "How to Play", 46);
  Button* done = MakeTextButton(card, menu::kSettingsClose, {0.5f, 0}, {0, 100}, {400, 120}, kit::colors::kAccent,
                                "Done", 48);
  Button* x = MakeIconButton(card, "SettingsX", {1, 1}, {-40, -40}, 104, kit::colors::kViolet, "close");

  auto* panel = root->AddComponent<PopPanel>();
  panel->card = pop;
  auto* s = root->AddComponent<Settings>();
  s->sfxToggle = sfx;
  s->musicToggle = music;
  s->debugToggle = debug;
  s->infoText = kHowToPlayText;
  s->fPSCounter = MakeFPSCounter;
  s->showDBG = kShowDebug;
  debugRow->SetActive(s->showDBG);
  // The debug switch shows only with showDBG; its row goes with it.
  debug->node()->SetActive(true);
  music->onValueChanged = [s](bool) { s->MusicSwitch(); };
  sfx->onValueChanged = [s](bool) { s->SFXSwitch(); };
  debug->onValueChanged = [s](bool) { s->EnableDebug(); };
  info->onClick = [s] { s->ShowInfo(); };
  auto close = [panel] {
    SoundManager::PlayOneShot("button_click", 1);
    panel->Close();
  };
  done->onClick = close;
  x->onClick = close;
  aroundButton->onClick = close;
  root->SetActive(false);
  parent.AddChild(std::move(made));
  return s;
}

}  // namespace mw
