#include "app/store_sheet.h"

#include <algorithm>
#include <memory>

#include "app/ui_kit.h"
#include "framework/uanim.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "services/sound_manager.h"

namespace mw {
namespace {

struct SheetMetrics {
  float height = 700;
  float maxWidth = 1080;
  float slideTime = 0.28f;
};
const SheetMetrics kS;

const Color kSheetInk = Color::RGB(0x1C, 0x1B, 0x22);
const Color kSheetMuted = Color::RGB(0x7A, 0x78, 0x86);
const Color kBuyBlue = Color::RGB(0x1E, 0x7C, 0xF2);
const Color kRule = Color::RGB(0xE4, 0xE2, 0xEA);

// Holds the sheet's answer: a sheet that goes without one (its scene closed) cancels, so the
// purchase never stays pending.
class SheetAnswer : public Component {
 public:
  std::function<void(bool)> answer;
  Node* card = nullptr;
  bool answered = false;

  void Answer(bool buy) {
    if (answered) return;
    answered = true;
    SoundManager::PlayOneShot("button_click", 1);
    auto done = answer;
    const float from = card->anchoredPosition.y;
    UAnim::CustomAnim(
        node(), [this, from](float t) { card->anchoredPosition.y = from - t * kS.height; },
        [this] {
          if (Engine* e = Engine::Get()) e->Destroy(node());
        },
        false, kS.slideTime);
    if (done) done(buy);
  }
  void Update() override {
    // The sheet follows the screen's width.
    if (Node* p = node()) card->sizeDelta.x = std::min(p->size().x, kS.maxWidth);
  }
  void OnDestroy() override {
    if (!answered && answer) {
      answered = true;
      answer(false);
    }
  }
};

Button* SheetButton(Node* parent, const char* name, float y, Color face, Color ink, const std::string& text,
                    bool filled) {
  Node* b = kit::Place(parent, name, {0.5f, 0}, {0, y}, {760, 120});
  Image* f = kit::AddImage(kit::Fill(b, "Face"), filled ? face : Color(1, 1, 1, 0), 60);
  kit::AddLabel(kit::Fill(b, "Label", 8), text, 50, ink, kit::kBodyFont)->bold = true;
  kit::AddImage(b, Color(0, 0, 0, 0))->raycastTarget = true;
  Button* button = b->AddComponent<Button>();
  button->targetGraphic = f;
  return button;
}

}  // namespace

void PresentStoreSheet(const PaymentSheetRequest& request) {
  Engine* engine = Engine::Get();
  Node* root = engine ? engine->sceneRoot() : nullptr;
  if (!root) {
    if (request.answer) request.answer(false);
    return;
  }
  auto made = std::make_unique<Node>(sheet::kSheet);
  Node* layer = made.get();
  layer->Stretch();
  Node* dim = kit::Fill(layer, "Dim");
  dim->AddComponent<CachedLayer>();  // the shop stands still under the sheet
  kit::AddImage(dim, Color(0, 0, 0, 0.45f))->raycastTarget = true;

  Node* card = layer->CreateChild("Card");
  card->anchorMin = card->anchorMax = {0.5f, 0};
  card->pivot = {0.5f, 0};
  card->sizeDelta = {kS.maxWidth, kS.height};
  card->anchoredPosition = {0, -kS.height};
  Image* face = kit::AddImage(card, kit::colors::kCard, 48);
  face->raycastTarget = true;
  // Square bottom corners: the sheet runs off the bottom edge.
  kit::AddImage(kit::Place(card, "Foot", {0.5f, 0}, {0, 24}, {kS.maxWidth, 48}), kit::colors::kCard);

  kit::AddImage(kit::Place(card, "Handle", {0.5f, 1}, {0, -28}, {120, 12}), kRule, 6);
  Node* app = kit::Place(card, "App", {0, 1}, {120, -110}, {110, 110});
  kit::AddImage(app, kit::colors::kViolet, 26);
  kit::AddSprite(kit::Fill(app, "Logo", 14), "logo");
  Node* appText = kit::Place(card, "AppText", {0, 1}, {500, -92}, {560, 60});
  kit::AddLabel(appText, "Mindweave", 44, kSheetInk, kit::kBodyFont, TextAlign::Left)->bold = true;
  kit::AddLabel(kit::Place(card, "Kind", {0, 1}, {500, -146}, {560, 50}), "In-App Purchase", 36, kSheetMuted,
                kit::kBodyFont, TextAlign::Left);
  kit::AddImage(kit::Place(card, "Rule", {0.5f, 1}, {0, -200}, {960, 3}), kRule);

  Label* title = kit::AddLabel(kit::Place(card, "Title", {0.5f, 1}, {0, -262}, {920, 80}), request.title, 50,
                               kSheetInk, kit::kBodyFont);
  kit::ShrinkToFit(title, 24, true);
  kit::AddLabel(kit::Place(card, "Price", {0.5f, 1}, {0, -350}, {920, 90}), request.price, 72, kSheetInk,
                kit::kDisplayFont);

  Button* buy = SheetButton(card, sheet::kBuy, 220, kBuyBlue, Color(1, 1, 1), "Buy", true);
  Button* cancel = SheetButton(card, sheet::kCancel, 80, kBuyBlue, kBuyBlue, "Cancel", false);

  auto* answer = layer->AddComponent<SheetAnswer>();
  answer->answer = request.answer;
  answer->card = card;
  buy->onClick = [answer] { answer->Answer(true); };
  cancel->onClick = [answer] { answer->Answer(false); };

  root->AddChild(std::move(made));  // over everything, the waiting overlay included
  UAnim::CustomAnim(
      layer, [card](float t) { card->anchoredPosition.y = -kS.height * (1 - t) * (1 - t); }, {}, false, kS.slideTime);
}

namespace {
class StoreSheet : public PaymentSheet {
 public:
  void Present(const PaymentSheetRequest& request) override { PresentStoreSheet(request); }
};
}  // namespace

void InstallStoreSheet() { PaymentSheet::Set(std::make_unique<StoreSheet>()); }

}  // namespace mw
