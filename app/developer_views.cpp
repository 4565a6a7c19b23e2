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

constexpr Vec2 kCardSize{820, 1420};
constexpr float kRowHeight = 118, kRowGap = 22;

// Keeps the panel's card inside a landscape screen too.
class DeveloperPanelFit : public Component {
 public:
  Node* card = nullptr;
  void LateUpdate() override {
    Engine* e = Engine::Get();
    if (!e || !card) return;
    const float room = e->canvasSize().y - 60;
    card->scale = room < kCardSize.y ? room / kCardSize.y : 1;
  }
};

}  // namespace

std::unique_ptr<Node> MakeFPSCounter() {
  auto root = std::make_unique<Node>(kFPSCounterNode);
  root->anchorMin = root->anchorMax = root->pivot = {0, 0};
  root->anchoredPosition = {24, 110};  // clear of the menu's version label
  root->sizeDelta = {260, 120};
  Image* face = kit::AddImage(root.get(), Color(0.05f, 0.05f, 0.12f, 0.72f), 24);
  face->raycastTarget = true;
  auto* counter = root->AddComponent<FPSCounter>();
  counter->fps = kit::AddLabel(kit::Fill(root.get(), "Text", 10), "avg: NaN\n1%: NaN\n", 34,
                               Color(0.55f, 1, 0.6f), kit::kBodyFont, TextAlign::Left);
  counter->developerSettings = MakeDeveloperPanel;
  auto* button = root->AddComponent<Button>();
  button->targetGraphic = face;
  button->onClick = [counter] { counter->OpenDeveloperSettings(); };
  return root;
}

std::unique_ptr<Node> MakeDeveloperPanel() {
  auto root = std::make_unique<Node>(kDeveloperSettingsNode);
  root->Stretch();
  auto* ds = root->AddComponent<DeveloperSettings>();
  Node* dim = kit::Fill(root.get(), "DeveloperAround");
  kit::AddImage(dim, Color(0.04f, 0.03f, 0.12f, 0.6f))->raycastTarget = true;
  Node* card = kit::Card(root.get(), "Card", {0.5f, 0.5f}, {0, 0}, kCardSize, kit::colors::kCard, 56);
  root->AddComponent<DeveloperPanelFit>()->card = card;
  kit::AddLabel(kit::Place(card, "Title", {0.5f, 1}, {0, -90}, {700, 90}), "Developer tools", 64, kit::colors::kInk,
                kit::kDisplayFont);

  struct Tool {
    const char* name;
    const char* label;
    Color color;
    std::function<void(DeveloperSettings*)> act;
  };
  const Color warn = kit::colors::kAccentDeep, calm = kit::colors::kViolet;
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
  float y = -240;
  for (const Tool& t : tools) {
    Button* b = MakeTextButton(card, t.name, {0.5f, 1}, {0, y}, {660, kRowHeight}, t.color, t.label, 44);
    auto act = t.act;
    b->onClick = [ds, act] {
      SoundManager::PlayOneShot("button_click", 1);
      act(ds);
    };
    y -= kRowHeight + kRowGap;
  }
  Button* close = MakeTextButton(card, "DeveloperClose", {0.5f, 0}, {0, 100}, {420, 110}, kit::colors::kMuted, "Close", 46);
  close->onClick = [ds] { ds->ControlPanel(false); };

  ds->panel = root->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("enabled").Enabled(true).Scale(1), UAnimState::Make("disabled").Enabled(false).Scale(0)});
  root->scale = 0;  // grows in when it starts
  return root;
}

}  // namespace mw
