#include "app/store_sheet.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "app/ui_kit.h"
#include "framework/uanim.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "services/sound_manager.h"

namespace mw {
namespace {

// The payment sheet's numbers: it rises from the bottom edge, as wide as the screen up to a
// portrait screen's width.
struct SheetMetrics {
  float height = 700;
  // Declared ahead of foot, whose default reads it: members are initialised in declaration order.
  float maxWidth = 1080;
  float slideTime = 0.28f;
  float radius = kit::kTheme.radius.card;
  kit::Box foot = kit::At({0.5f, 0}, {0, 24}, {maxWidth, 48});  // squares the bottom corners
  kit::Box handle = kit::At({0.5f, 1}, {0, -28}, {120, 12});
  float handleRadius = 6;
  kit::Box app = kit::At({0, 1}, {120, -110}, {110, 110});
  float appRadius = 26, logoInset = 14;
  kit::Box appText = kit::At({0, 1}, {500, -92}, {560, 60});
  float appTextSize = kit::kTheme.type.body;
  kit::Box kind = kit::At({0, 1}, {500, -146}, {560, 50});
  float kindSize = 36;
  kit::Box rule = kit::At({0.5f, 1}, {0, -200}, {960, 3});
  kit::Box title = kit::At({0.5f, 1}, {0, -262}, {920, 80});
  float titleSize = 50, titleMin = 24;
  kit::Box price = kit::At({0.5f, 1}, {0, -350}, {920, 90});
  float priceSize = kit::kTheme.type.heading;
  // The two buttons: centred, this far up from the bottom.
  Vec2 button{760, 120};
  float buyY = 220, cancelY = 80;
  float buttonRadius = kit::kTheme.radius.dialog, buttonText = 50, buttonInset = 8;
  Color dim = kit::colors::kSheetDim;
};
constexpr SheetMetrics kS{};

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
  std::vector<std::pair<Node*, float>> lifted;  // the buttons and their heights over a bare bottom edge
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
    // It runs off the bottom edge, and its buttons stand over the part a home bar keeps.
    const float inset = kit::SafeRect().y;
    card->sizeDelta.y = kS.height + inset;
    for (auto& [n, y] : lifted) n->anchoredPosition.y = y + inset;
  }
  void OnDestroy() override {
    if (!answered && answer) {
      answered = true;
      answer(false);
    }
  }
};

// With filled false the face is fully transparent, so just the label shows; size, tap area and
// target graphic stay the same.
Button* SheetButton(Node* parent, const char* name, float y, Color face, Color ink, const std::string& text,
                    bool filled) {
  Node* b = kit::Place(parent, name, {0.5f, 0}, {0, y}, kS.button);
  Image* f = kit::AddImage(kit::Fill(b, "Face"), filled ? face : Color(1, 1, 1, 0), kS.buttonRadius);
  kit::AddLabel(kit::Fill(b, "Label", kS.buttonInset), text, kS.buttonText, ink, kit::kBodyFont)->bold = true;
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
  kit::Apply(layer, kit::Inset());
  Node* dim = kit::Fill(layer, "Dim");
  dim->AddComponent<CachedLayer>();  // the shop stands still under the sheet
  kit::AddImage(dim, kS.dim)->raycastTarget = true;

  Node* card = kit::Place(layer, "Card", kit::AtPivot({0.5f, 0}, {0.5f, 0}, {0, -kS.height}, {kS.maxWidth, kS.height}));
  Image* face = kit::AddImage(card, kit::colors::kCard, kS.radius);
  face->raycastTarget = true;
  // Square bottom corners: the sheet runs off the bottom edge.
  kit::AddImage(kit::Place(card, "Foot", kS.foot), kit::colors::kCard);

  kit::AddImage(kit::Place(card, "Handle", kS.handle), kRule, kS.handleRadius);
  Node* app = kit::Place(card, "App", kS.app);
  kit::AddImage(app, kit::colors::kViolet, kS.appRadius);
  kit::AddSprite(kit::Fill(app, "Logo", kS.logoInset), "logo");
  Node* appText = kit::Place(card, "AppText", kS.appText);
  kit::AddLabel(appText, "Mindweave", kS.appTextSize, kSheetInk, kit::kBodyFont, TextAlign::Left)->bold = true;
  kit::AddLabel(kit::Place(card, "Kind", kS.kind), "In-App Purchase", kS.kindSize, kSheetMuted, kit::kBodyFont,
                TextAlign::Left);
  kit::AddImage(kit::Place(card, "Rule", kS.rule), kRule);

  Label* title = kit::AddLabel(kit::Place(card, "Title", kS.title), request.title, kS.titleSize, kSheetInk,
                               kit::kBodyFont);
  kit::ShrinkToFit(title, kS.titleMin, true);
  kit::AddLabel(kit::Place(card, "Price", kS.price), request.price, kS.priceSize, kSheetInk, kit::kDisplayFont);

  Button* buy = SheetButton(card, sheet::kBuy, kS.buyY, kBuyBlue, Color(1, 1, 1), "Buy", true);
  Button* cancel = SheetButton(card, sheet::kCancel, kS.cancelY, kBuyBlue, kBuyBlue, "Cancel", false);

  auto* answer = layer->AddComponent<SheetAnswer>();
  answer->answer = request.answer;
  answer->card = card;
  answer->lifted = {{buy->node(), kS.buyY}, {cancel->node(), kS.cancelY}};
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
