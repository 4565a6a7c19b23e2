// The settings panel and its "How to Play" text.
#include "app/menu_views.h"

#include <algorithm>

#include "app/developer_views.h"
#include "app/ui_kit.h"
#include "framework/looks_file.h"
#include "framework/uanim_object.h"
#include "meta/progress_transfer.h"
#include "platform/log.h"
#include "services/settings.h"
#include "services/sound_manager.h"

namespace mw {

// Every kind of word and every booster, each with its picture.
const char* const kHowToPlayText =
    "Every level is a web of words. Solved words <b>open their neighbours</b>.\n\n"
    "Tap an open word, read its hint and spell it with the letter keys. Right letters turn green "
    "and stay; a guess that shows no new right letter costs a <sprite name=hearth> life.\n\n"
    "<#E9AA21>Key words</color> need every letter and pay <sprite name=keys1> keys, which unlock "
    "new levels. <b>Clueless words</b> (...?) hide their hint until you buy the clue "
    "<sprite name=clue>. <b>Phantom words</b> are typed in a field, spaces and all.\n\n"
    "<b>Boosters</b>: <sprite name=r1> reveals a letter, <sprite name=r1kw> a letter of a key word, "
    "<sprite name=r50> half the letters, and <sprite name=re> clears away the decoy keys.";

namespace {

// The settings panel's numbers: built in here, read from its looks file as the panel is built
// (all but the type sizes, which are the theme's).
constexpr const char* kLooksFile = "layouts/settings.json";
struct SettingsMetrics {
  Vec2 card{860, 1380};       // with the developer switch
  Vec2 cardNoDebug{860, 1220};
  kit::Box title = kit::TopStrip(50, 90);
  float titleSize = kit::kTheme.type.heading;
  // A switch row: its strip, where the caption and the switch sit in it, the knob's travel.
  float rowHeight = 124;
  float rowRadius = 36;
  float rowTops[4] = {180, 320, 460, 600};  // music, effects, large text, developer tools
  kit::Box caption = kit::Span({0, 0}, {1, 1}, {30, 0}, {-230, 0});
  float captionSize = kit::kTheme.type.body;
  kit::Box toggle = kit::At({1, 0.5f}, {-110, 0}, {190, kit::kTheme.touch});
  float trackRadius = 48;
  float knobSize = 80;
  float knobTravel = 46;
  float knobFollow = 0.35f;  // the part of the way the knob moves each frame
  float stateSize = kit::kTheme.type.tiny;
  // The buttons along the bottom and the close cross.
  kit::Box info = kit::At({0.5f, 0}, {0, 240}, {560, 120});
  // The progress file: saved, and loaded in place of the progress here.
  kit::Box saveFile = kit::At({0.5f, 0}, {0, 520}, {720, 120});
  kit::Box loadFile = kit::At({0.5f, 0}, {0, 380}, {720, 120});
  float infoTextSize = kit::kTheme.type.button;
  kit::Box done = kit::At({0.5f, 0}, {0, 100}, {400, 120});
  float doneTextSize = 48;
  Vec2 closeOffset{-40, -40};
  float closeSize = kit::kTheme.touch;
  Color trackOn = Color::RGB(0x4C, 0xC9, 0x8F);
  Color trackOff = Color::RGB(0xC9, 0xC4, 0xE0);
  Color row = Color::RGB(0xF1, 0xEE, 0xFF);
  // The card pops open (seconds, and its curve) and shrinks away.
  float openTime = 0.35f, closeTime = 0.25f;
  float popRise = 2.4f, popPeakAt = 0.7f, popOver = 1.05f, popTangent = 0.3f;
};

SettingsMetrics ReadLooks() {
  SettingsMetrics m;
  LooksFile f = LooksFile::Load(kLooksFile);
  m.card = f.Pair("card", m.card);
  m.cardNoDebug = f.Pair("cardNoDebug", m.cardNoDebug);
  m.title = f.Place("title", m.title);
  m.rowHeight = f.Number("rowHeight", m.rowHeight);
  m.rowRadius = f.Number("rowRadius", m.rowRadius);
  f.Numbers("rowTops", m.rowTops, 4);
  m.caption = f.Place("caption", m.caption);
  m.toggle = f.Place("toggle", m.toggle);
  m.trackRadius = f.Number("trackRadius", m.trackRadius);
  m.knobSize = f.Number("knobSize", m.knobSize);
  m.knobTravel = f.Number("knobTravel", m.knobTravel);
  m.knobFollow = f.Number("knobFollow", m.knobFollow);
  m.info = f.Place("info", m.info);
  m.saveFile = f.Place("saveFile", m.saveFile);
  m.loadFile = f.Place("loadFile", m.loadFile);
  m.done = f.Place("done", m.done);
  m.doneTextSize = f.Number("doneTextSize", m.doneTextSize);
  m.closeOffset = f.Pair("closeOffset", m.closeOffset);
  m.closeSize = f.Number("closeSize", m.closeSize);
  m.trackOn = f.Colour("trackOn", m.trackOn);
  m.trackOff = f.Colour("trackOff", m.trackOff);
  m.row = f.Colour("row", m.row);
  m.openTime = f.Number("openTime", m.openTime);
  m.closeTime = f.Number("closeTime", m.closeTime);
  m.popRise = f.Number("popRise", m.popRise);
  m.popPeakAt = f.Number("popPeakAt", m.popPeakAt);
  m.popOver = f.Number("popOver", m.popOver);
  m.popTangent = f.Number("popTangent", m.popTangent);
  for (const std::string& key : f.Unread()) Log::Warning("Looks: " + f.path() + ": \"" + key + "\" is not a setting of the panel");
  return m;
}

// A sound switch drawn the way players read it: the knob right and green while the sound
// plays; the toggle underneath is on when the sound is muted.
class MuteSwitchLook : public Component {
 public:
  Toggle* toggle = nullptr;
  Node* knob = nullptr;
  Image* track = nullptr;
  Label* state = nullptr;
  bool onMeansMuted = true;  // the sound switches; the developer switch is on when on
  float travel = 0, follow = 0;
  Color on, off;
  void LateUpdate() override {
    if (!toggle || !knob || !track) return;
    const bool playing = onMeansMuted ? !toggle->isOn : toggle->isOn;
    const float target = playing ? travel : -travel;
    knob->anchoredPosition.x += (target - knob->anchoredPosition.x) * follow;
    track->color = playing ? on : off;
    if (state) state->SetText(playing ? "On" : "Off");
  }
};

Toggle* MuteSwitch(const SettingsMetrics& kM, Node* card, const std::string& name, const std::string& caption,
                   float y) {
  Node* row = kit::Place(card, name + " Row", kit::TopStrip(y, kM.rowHeight));
  kit::AddImage(row, kM.row, kM.rowRadius);
  kit::AddLabel(kit::Place(row, "Caption", kM.caption), caption, kM.captionSize, kit::colors::kInk, kit::kDisplayFont,
                TextAlign::Left);
  Node* sw = kit::Place(row, name, kM.toggle);
  Image* track = kit::AddImage(sw, kM.trackOn, kM.trackRadius);
  track->raycastTarget = true;
  const Vec2 knobSize{kM.knobSize, kM.knobSize};
  Node* knob = kit::Place(sw, "Knob", {0.5f, 0.5f}, {kM.knobTravel, 0}, knobSize);
  kit::AddImage(knob, Color(1, 1, 1), kM.knobSize / 2);
  Label* state = kit::AddLabel(kit::Place(knob, "State", kit::Inset()), "On", kM.stateSize, kit::colors::kInk,
                               kit::kBodyFont);
  state->bold = true;
  Toggle* toggle = sw->AddComponent<Toggle>();
  auto* look = sw->AddComponent<MuteSwitchLook>();
  look->toggle = toggle;
  look->knob = knob;
  look->track = track;
  look->state = state;
  look->travel = kM.knobTravel;
  look->follow = kM.knobFollow;
  look->on = kM.trackOn;
  look->off = kM.trackOff;
  return toggle;
}

// Pops the settings card open when shown; Close() shrinks it and hides the panel.
class PopPanel : public Component {
 public:
  UAnimObject* card = nullptr;
  float openTime = 0, closeTime = 0;
  void OnEnable() override {
    if (!card) return;
    card->SetState("closed");
    card->ChangeState("open", openTime);
  }
  void Close() {
    if (!card) return;
    card->ChangeState("closed", closeTime, [this] { node()->SetActive(false); });
  }
};

// --watch-assets: a changed looks file builds the panel again where it stood, open or not.
class LooksReload : public Component {
 public:
  Node* parent = nullptr;
  void Rebuild() {
    Node* old = node();
    Node* into = parent;
    const bool open = old->activeSelf();
    const int at = old->GetSiblingIndex();
    old->DestroyImmediate();  // this component with it: nothing of it is touched below
    Settings* fresh = BuildSettingsPanel(*into);
    if (!fresh) return;
    fresh->node()->SetSiblingIndex(at);
    if (open) fresh->node()->SetActive(true);
  }
  void OnDestroy() override { LooksFile::Forget(this); }
};

}  // namespace

Settings* BuildSettingsPanel(Node& parent) {
  const SettingsMetrics kM = ReadLooks();
  auto made = std::make_unique<Node>(menu::kSettingsPanel);
  Node* root = made.get();
  kit::Apply(root, kit::Inset());
  Node* around = kit::Fill(root, "SettingsAround");
  around->AddComponent<CachedLayer>();
  kit::AddImage(around, kit::colors::kDim)->raycastTarget = true;
  Button* aroundButton = around->AddComponent<Button>();
  aroundButton->pressScale = 1;

  // Taller with the developer switch, so the buttons below stay clear of it.
  const bool kShowDebug = DeveloperToolsAllowed();
  Node* card = kit::DialogCard(root, kShowDebug ? kM.card : kM.cardNoDebug);
  auto* fit = root->AddComponent<kit::FitSafeArea>();
  fit->target = card;
  fit->reachX = fit->reachTop = kM.closeSize / 2 + kM.closeOffset.y;
  auto* pop = card->AddComponent<UAnimObject>();
  pop->AddState(UAnimState::Make("open").Scale(1).Curve(AnimationCurve(
      {{0, 0, 0, kM.popRise}, {kM.popPeakAt, kM.popOver, kM.popTangent, kM.popTangent}, {1, 1, 0, 0}})));
  pop->AddState(UAnimState::Make("closed").Scale(0));

  kit::AddLabel(kit::Place(card, "Title", kM.title), "Settings", kM.titleSize, kit::colors::kInk, kit::kDisplayFont);
  Toggle* music = MuteSwitch(kM, card, menu::kToggleMusic, "Music", kM.rowTops[0]);
  Toggle* sfx = MuteSwitch(kM, card, menu::kToggleEffects, "Sound effects", kM.rowTops[1]);
  Toggle* large = MuteSwitch(kM, card, menu::kToggleLargeText, "Large text", kM.rowTops[2]);
  large->node()->GetComponent<MuteSwitchLook>()->onMeansMuted = false;
  Toggle* debug = MuteSwitch(kM, card, menu::kToggleDebug, "Developer tools", kM.rowTops[3]);
  Node* debugRow = debug->node()->parent();
  debug->node()->GetComponent<MuteSwitchLook>()->onMeansMuted = false;
  Button* info = MakeTextButton(card, menu::kInfoButton, kM.info.anchorMin, kM.info.offset, kM.info.size,
                                kit::colors::kViolet, "How to Play", kM.infoTextSize);
  Button* saveFile = MakeTextButton(card, menu::kSaveProgressButton, kM.saveFile.anchorMin, kM.saveFile.offset,
                                    kM.saveFile.size, kit::colors::kViolet, ProgressTransfer::kSaveText, kM.infoTextSize);
  Button* loadFile = MakeTextButton(card, menu::kLoadProgressButton, kM.loadFile.anchorMin, kM.loadFile.offset,
                                    kM.loadFile.size, kit::colors::kViolet, ProgressTransfer::kLoadText, kM.infoTextSize);
  saveFile->onClick = [] { ProgressTransfer::SaveToFile(); };
  loadFile->onClick = [] { ProgressTransfer::LoadFromFile(); };
  Button* done = MakeTextButton(card, menu::kSettingsClose, kM.done.anchorMin, kM.done.offset, kM.done.size,
                                kit::colors::kAccent, "Done", kM.doneTextSize);
  Button* x = MakeIconButton(card, "SettingsX", {1, 1}, kM.closeOffset, kM.closeSize, kit::colors::kViolet, "close");

  auto* panel = root->AddComponent<PopPanel>();
  panel->card = pop;
  panel->openTime = kM.openTime;
  panel->closeTime = kM.closeTime;
  auto* s = root->AddComponent<Settings>();
  s->sfxToggle = sfx;
  s->musicToggle = music;
  s->debugToggle = debug;
  s->largeTextToggle = large;
  s->infoText = kHowToPlayText;
  s->fPSCounter = MakeFPSCounter;
  s->showDBG = kShowDebug;
  debugRow->SetActive(s->showDBG);
  // The debug switch shows only with showDBG; its row goes with it.
  debug->node()->SetActive(true);
  music->onValueChanged = [s](bool) { s->MusicSwitch(); };
  sfx->onValueChanged = [s](bool) { s->SFXSwitch(); };
  debug->onValueChanged = [s](bool) { s->EnableDebug(); };
  large->onValueChanged = [s](bool) { s->LargeTextSwitch(); };
  info->onClick = [s] { s->ShowInfo(); };
  auto close = [panel] {
    SoundManager::PlayOneShot("button_click", 1);
    panel->Close();
  };
  done->onClick = close;
  x->onClick = close;
  aroundButton->onClick = close;
  auto* reload = root->AddComponent<LooksReload>();
  reload->parent = &parent;
  LooksFile::Watch(kLooksFile, reload, [reload] { reload->Rebuild(); });
  root->SetActive(false);
  parent.AddChild(std::move(made));
  return s;
}

}  // namespace mw
