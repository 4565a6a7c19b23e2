#include "app/store_view.h"

#include <algorithm>
#include <vector>

#include "app/store_sheet.h"
#include "app/ui_kit.h"
#include "economy/iap_operator.h"
#include "economy/item_manager.h"
#include "economy/store.h"
#include "economy/value_pack.h"
#include "economy/value_pack_data.h"
#include "framework/uanim_object.h"
#include "platform/scene_templates.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace mw {

std::string shop::GemPackName(int i) { return "GemPack: " + std::to_string(i); }
std::string shop::LifeOfferName(int i) { return "LifeOffer: " + std::to_string(i); }
std::string shop::BoosterOfferName(int row) { return "BoosterOffer: " + ItemTypeName(Store::kBoosterRows[row]); }

namespace {

// Every number that places something in the shop, named once.
struct StoreMetrics {
  float headerPortrait = 230, headerLandscape = 170;
  float maxWidth = 1120;   // rows never grow wider than this
  float sidePad = 36;      // between the rows and the screen's sides
  float topPad = 24, bottomPad = 60;
  float titleHeight = 96, titleGap = 18;
  float rowHeight = 170, rowGap = 20;
  float offerHeight = 360, offerGap = 30;
  float sectionGap = 36;
  float scrollMargin = 16;  // a section opened at stops this far under the header
};
const StoreMetrics kM;

// Offer pop-ups.
struct PopupMetrics {
  Vec2 card{940, 660};
  float noLivesExtra = 150;  // the no-more-lives card holds a "More Lives" button too
  float chipsY = 86;         // the counters stand above the card's top edge
  float room = 320;          // kept free above and below the card for the ribbon and counters
};
const PopupMetrics kP;

const Color kShade(0.05f, 0.02f, 0.18f, 0.62f);
const Color kShadow(0.08f, 0.02f, 0.2f, 0.22f);
const Color kPriceGreen = Color::RGB(0x2F, 0xB8, 0x6E);
const Color kChip(0.07f, 0.04f, 0.22f, 0.5f);

Node* TopAnchored(Node* parent, const std::string& name, float height) {
  Node* n = parent->CreateChild(name);
  n->anchorMin = {0.5f, 1};
  n->anchorMax = {0.5f, 1};
  n->pivot = {0.5f, 1};
  n->sizeDelta = {100, height};
  return n;
}

// A pill with a label, for prices and buy buttons; returns the label.
Label* Pill(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color,
            const std::string& text, float fontSize, Image** face = nullptr) {
  Node* pill = kit::Place(parent, name, anchor, offset, size);
  kit::DropShadow(pill, 6, kShadow, size.y / 2);
  Image* f = kit::AddImage(kit::Fill(pill, "Face"), color, size.y / 2);
  kit::AddImage(kit::Place(pill, "Shine", {0.5f, 1}, {0, -size.y * 0.2f}, {size.x - size.y * 0.6f, size.y * 0.24f}),
                Color(1, 1, 1, 0.18f), size.y * 0.12f);
  Label* l = kit::AddLabel(kit::Fill(pill, "Label", 10), text, fontSize, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(l, 20, true);
  if (face) *face = f;
  return l;
}

// A counter chip on the shop's header or a pop-up: sprite and value; returns the value.
Label* Chip(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, float width, const std::string& sprite,
            Node** chipOut) {
  Node* chip = kit::Place(parent, name + "Chip", anchor, offset, {width, 90});
  kit::AddImage(chip, kChip, 45);
  kit::AddSprite(kit::Place(chip, "Icon", {0, 0.5f}, {48, 2}, {80, 80}), sprite);
  Node* text = kit::Place(chip, name, {0, 0.5f}, {48 + width / 2, 0}, {width - 110, 74});
  Label* l = kit::AddLabel(text, "0", 44, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(l, 20, true);
  if (chipOut) *chipOut = chip;
  return l;
}

Button* RoundButton(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, float size, Color color,
                    const std::string& sprite) {
  Node* b = kit::Place(parent, name, anchor, offset, {size, size});
  Image* face = kit::AddImage(b, color, size / 2);
  face->raycastTarget = true;
  kit::AddSprite(kit::Fill(b, "Icon", size * 0.24f), sprite);
  Button* button = b->AddComponent<Button>();
  button->targetGraphic = face;
  return button;
}

// One buyable row: icon, title, what it holds and a price pill; the whole row is the button.
struct Row {
  Node* node = nullptr;
  Label* title = nullptr;
  Label* amount = nullptr;
  Label* price = nullptr;
  Button* button = nullptr;
};

Row MakeRow(Node* content, const std::string& name, const std::string& sprite, Color priceColor, bool titled) {
  Row r;
  r.node = TopAnchored(content, name, kM.rowHeight);
  kit::DropShadow(r.node, 8, kShadow, 40);
  Image* face = kit::AddImage(kit::Fill(r.node, "Face"), kit::colors::kCard, 40);
  Node* iconBack = kit::Place(r.node, "IconBack", {0, 0.5f}, {100, 0}, {130, 130});
  kit::AddImage(iconBack, Color::RGB(0xEE, 0xEA, 0xFF), 65);
  kit::AddSprite(kit::Fill(iconBack, "Icon", 16), sprite);
  Node* text = r.node->CreateChild("Text");
  text->anchorMin = {0, 0};
  text->anchorMax = {1, 1};
  text->sizeDelta = {-480, -30};
  text->anchoredPosition = {-20, 0};
  if (titled) {
    Node* t = text->CreateChild("Title");
    t->anchorMin = {0, 0.5f};
    t->anchorMax = {1, 1};
    t->sizeDelta = {0, 0};
    r.title = kit::AddLabel(t, "", 46, kit::colors::kInk, kit::kDisplayFont, TextAlign::Left);
    kit::ShrinkToFit(r.title, 24, true);
    Node* a = text->CreateChild("Amount");
    a->anchorMin = {0, 0};
    a->anchorMax = {1, 0.5f};
    a->sizeDelta = {0, 0};
    r.amount = kit::AddLabel(a, "", 38, kit::colors::kMuted, kit::kBodyFont, TextAlign::Left);
    kit::ShrinkToFit(r.amount, 20, true);
  } else {
    Node* a = kit::Fill(text, "Amount");
    r.amount = kit::AddLabel(a, "", 46, kit::colors::kInk, kit::kDisplayFont, TextAlign::Left);
    kit::ShrinkToFit(r.amount, 22, true);
  }
  r.price = Pill(r.node, "Price", {1, 0.5f}, {-150, 0}, {240, 100}, priceColor, "", 42);
  kit::AddImage(r.node, Color(0, 0, 0, 0))->raycastTarget = true;
  r.button = r.node->AddComponent<Button>();
  r.button->targetGraphic = face;
  return r;
}

Node* SectionTitle(Node* content, const std::string& name, const std::string& text) {
  Node* t = TopAnchored(content, name, kM.titleHeight);
  kit::AddLabel(kit::Fill(t, "Label"), "<material=\"CC H3\">" + text + "</material>", 62, Color(1, 1, 1),
                kit::kDisplayFont, TextAlign::Left);
  return t;
}

// --- offer panels

struct OfferParts {
  Node* card = nullptr;
  Node* valueBadge = nullptr;
  Node* limitChip = nullptr;
};

// The face of an offer: icon, title, contents, value badge, limit, time left, buy button
// and the "Purchased" overlay. Sized by its parent (the list row or the pop-up's card).
ValuePack* OfferFace(Node* holder, ValuePack* vp, Vec2 size, bool popup) {
  const float iconSize = popup ? 220 : 170;
  const float top = popup ? -150 : -70;
  Node* card = kit::Fill(holder, "Card");
  kit::DropShadow(card, 10, kShadow, 48);
  vp->panelImg = kit::AddImage(kit::Fill(card, "Face"), kit::colors::kCard, 48);
  vp->panelImg->raycastTarget = true;

  Node* iconBack = kit::Place(card, "IconBack", {0, 1}, {40 + iconSize / 2, top - iconSize / 2 + 40},
                              {iconSize, iconSize});
  kit::AddImage(iconBack, Color::RGB(0xFF, 0xF2, 0xD0), iconSize / 2);
  Node* iconNode = kit::Fill(iconBack, "Icon", iconSize * 0.14f);
  vp->icon = kit::AddSprite(iconNode, "");

  // The texts stretch with the card: what the card's width grows by, they get.
  const float textLeft = 60 + iconSize;
  auto textRow = [&](const char* name, float y, float height, float rightReserve) {
    Node* n = card->CreateChild(name);
    n->anchorMin = {0, 1};
    n->anchorMax = {1, 1};
    n->pivot = {0, 1};
    n->anchoredPosition = {textLeft, y};
    n->sizeDelta = {-(textLeft + rightReserve), height};
    return n;
  };
  vp->title = kit::AddLabel(textRow("Title", top + 30, 84, 230), "", popup ? 64 : 56, kit::colors::kInk,
                            kit::kDisplayFont, TextAlign::Left);
  kit::ShrinkToFit(vp->title, 26, true);
  vp->description = kit::AddLabel(textRow("Description", top - 56, popup ? 200.f : 150.f, 40), "", popup ? 52 : 46,
                                  kit::colors::kMuted, kit::kBodyFont, TextAlign::Left);
  vp->description->valign = TextVAlign::Top;
  vp->description->lineSpacing = 1.15f;
  kit::ShrinkToFit(vp->description, 22);

  // The value badge leans over the top right corner.
  Node* badge = kit::Place(card, "ValueBadge", {1, 1}, {-110, popup ? -110.f : -44.f}, {190, 120});
  badge->rotation = -8;
  kit::AddImage(badge, kit::colors::kAccentDeep, 34);
  vp->value = kit::AddLabel(kit::Fill(badge, "Value", 8), "", 38, Color(1, 1, 1), kit::kDisplayFont);
  vp->value->lineSpacing = 0.9f;
  kit::ShrinkToFit(vp->value, 18);

  // Bottom row: purchases left, time left, the buy button. The limit's chip shows with its text.
  Node* limitNode = kit::Place(card, "Limit", {0, 0}, {130, 64}, {200, 64});
  kit::AddImage(kit::Fill(limitNode, "Back"), Color::RGB(0xEE, 0xEA, 0xFF), 32);
  vp->limit = kit::AddLabel(kit::Fill(limitNode, "Text", 6), "", 32, kit::colors::kViolet, kit::kDisplayFont);
  kit::ShrinkToFit(vp->limit, 16, true);

  vp->timeLeftObj = kit::Place(card, "TimeLeft", {0.5f, 0}, {popup ? 0.f : -30.f, 64}, {300, 64});
  kit::AddImage(vp->timeLeftObj, Color(0.18f, 0.16f, 0.35f, 0.9f), 32);
  kit::AddSprite(kit::Place(vp->timeLeftObj, "Hourglass", {0, 0.5f}, {36, 0}, {48, 48}), "hourglass");
  Node* tl = kit::Place(vp->timeLeftObj, "Text", {0.5f, 0.5f}, {22, 0}, {220, 56});
  vp->timeLeft = kit::AddLabel(tl, "", 34, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(vp->timeLeft, 16, true);

  Image* buyFace = nullptr;
  vp->price = Pill(card, shop::kBuy, {1, 0}, {-160, 64}, {260, 96}, kPriceGreen, "", 42, &buyFace);
  Node* buyNode = card->Find(shop::kBuy);
  kit::AddImage(buyNode, Color(0, 0, 0, 0))->raycastTarget = true;
  vp->button = buyNode->AddComponent<Button>();
  vp->button->targetGraphic = buyFace;

  // "Purchased" / "Expired" over the whole card.
  Node* over = kit::Fill(card, "Purchased");
  kit::AddImage(over, Color(1, 1, 1, 0.82f), 48)->raycastTarget = true;
  Node* stamp = kit::Place(over, "Stamp", {0.5f, 0.5f}, {0, 0}, {460, 120});
  stamp->rotation = 6;
  kit::AddImage(stamp, kit::colors::kViolet, 30);
  vp->purchasedText = kit::AddLabel(kit::Fill(stamp, "Text", 8), "Purchased", 56, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(vp->purchasedText, 24, true);
  vp->purchased = over->AddComponent<UAnimObject>();
  vp->purchased->image = nullptr;
  vp->purchased->AddState(UAnimState::Make("active").Enabled(true).Scale(1));
  vp->purchased->AddState(UAnimState::Make("disabled").Enabled(false).Scale(1));
  over->SetActive(false);
  return vp;
}

// The list's offers fit the row; the timer row and the limit stay at the bottom.
void ArrangeOffer(ValuePack& vp) {
  if (!vp.limit) return;
  if (Node* back = vp.limit->node()->parent()->Find("Back")) back->SetActive(vp.limit->node()->activeSelf());
}

UAnimObject* PanelStates(Node* n) {
  auto* anim = n->AddComponent<UAnimObject>();
  anim->image = nullptr;
  for (const char* s : {"normal", "timer", "panel"}) anim->AddState(UAnimState::Make(s).Scale(1));
  anim->AddState(UAnimState::Make("disabled").Scale(0));
  return anim;
}

ValuePack* MakeListOffer(Node* parent) {
  Node* holder = TopAnchored(parent, "ValuePack", kM.offerHeight);
  holder->sizeDelta.x = 1000;  // the layout gives it the list's width
  auto* vp = holder->AddComponent<ValuePack>();
  OfferFace(holder, vp, holder->sizeDelta, false);
  vp->panel = PanelStates(holder);
  vp->arrange = ArrangeOffer;
  return vp;
}

// --- the shop panel's layout

class StoreLayout : public Component {
 public:
  Node* panel = nullptr;
  Node* header = nullptr;
  Node* viewport = nullptr;
  Node* content = nullptr;
  Node* offers = nullptr;
  Node* title = nullptr;
  Node* gemsChip = nullptr;
  Node* livesChip = nullptr;
  std::vector<Node*> sections;  // titles and rows, top to bottom, after the offers

  void LateUpdate() override {
    const Vec2 size = panel->size();
    if (size == last_) return;
    last_ = size;
    Arrange();
  }

  void Arrange() {
    const Vec2 size = panel->size();
    const bool portrait = size.x < size.y;
    const float headerHeight = portrait ? kM.headerPortrait : kM.headerLandscape;
    header->sizeDelta = {0, headerHeight};
    viewport->sizeDelta = {0, -headerHeight};
    viewport->anchoredPosition = {0, -headerHeight / 2};
    if (portrait) {
      title->anchoredPosition = {0, 40};
      gemsChip->anchorMin = gemsChip->anchorMax = {0.5f, 0};
      gemsChip->anchoredPosition = {-170, 62};
      livesChip->anchorMin = livesChip->anchorMax = {0.5f, 0};
      livesChip->anchoredPosition = {170, 62};
    } else {
      title->anchoredPosition = {0, 0};
      gemsChip->anchorMin = gemsChip->anchorMax = {0, 0.5f};
      gemsChip->anchoredPosition = {200, 0};
      livesChip->anchorMin = livesChip->anchorMax = {0, 0.5f};
      livesChip->anchoredPosition = {540, 0};
    }
    const float width = std::min(size.x - 2 * kM.sidePad, kM.maxWidth);
    float y = -kM.topPad;
    offers->anchoredPosition = {0, y};
    offers->sizeDelta.x = width;
    float listY = 0;
    for (size_t i = 0; i < offers->childCount(); ++i) {
      Node* o = offers->child(i);
      if (o->destroyed()) continue;
      o->anchoredPosition = {0, -listY};
      o->sizeDelta.x = width;
      listY += o->sizeDelta.y + kM.offerGap;
    }
    const float list = offers->sizeDelta.y;
    if (list > 0) y -= list + kM.sectionGap;
    for (Node* n : sections) {
      const bool isTitle = n->sizeDelta.y == kM.titleHeight;
      if (isTitle && n != sections.front()) y -= kM.sectionGap;
      n->anchoredPosition = {0, y};
      n->sizeDelta.x = width;
      y -= n->sizeDelta.y + (isTitle ? kM.titleGap : kM.rowGap);
    }
    content->sizeDelta = {0, -y + kM.bottomPad};
  }

  float BaseHeight() const {
    float h = kM.topPad + kM.bottomPad;
    for (Node* n : sections) {
      const bool isTitle = n->sizeDelta.y == kM.titleHeight;
      h += n->sizeDelta.y + (isTitle ? kM.titleGap + (n != sections.front() ? kM.sectionGap : 0) : kM.rowGap);
    }
    return h;
  }

 private:
  Vec2 last_{-1, -1};
};

// Shrinks a pop-up (card, ribbon and counters) to fit a short screen.
class PopupFit : public Component {
 public:
  Node* fit = nullptr;
  float height = 0;
  void LateUpdate() override {
    const float h = node()->size().y;
    if (h == last_) return;
    last_ = h;
    fit->scale = std::min(1.0f, (h - kP.room) / height);
  }

 private:
  float last_ = -1;
};

// The offer pop-ups come with the scene that has a shop.
void AddPopupTemplates(Node& scene) {
  SceneTemplates& templates = SceneTemplates::Of(scene);
  for (const char* resource : {ValuePack::kOfferPanel, ValuePack::kNoMoreLivesPanel})
    templates.Add(resource, [name = std::string(resource)]() -> Node* {
      ValuePack* vp = BuildOfferPopup(name);
      return vp ? vp->node() : nullptr;
    });
}

}  // namespace

Store* BuildStore(Node& parent) {
  auto made = std::make_unique<Node>(shop::kLayer);
  Node* layer = made.get();
  layer->Stretch();

  Node* panel = kit::Fill(layer, shop::kPanel);
  Node* sky = kit::Fill(panel, "Sky");
  sky->AddComponent<CachedLayer>()->coversScreen = true;  // the shop's own sky hides the menu under it
  sky->AddComponent<kit::VerticalGradient>(kit::colors::kSkyTop, kit::colors::kSkyBottom);
  kit::AddImage(panel, Color(0, 0, 0, 0))->raycastTarget = true;  // nothing below takes a tap

  Node* viewport = panel->CreateChild("StoreViewport");
  viewport->Stretch();
  viewport->AddComponent<CachedLayer>();  // a list at rest is copied, not drawn again
  kit::AddImage(viewport, Color(0, 0, 0, 0))->raycastTarget = true;
  auto* scroll = viewport->AddComponent<ScrollRect>();
  Node* content = viewport->CreateChild("Content");
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  content->sizeDelta = {0, 3000};
  scroll->content = content;

  Node* offers = TopAnchored(content, "Offers", 0);

  auto* store = layer->AddComponent<Store>();
  std::vector<Node*> sections;
  store->gemsTitle = SectionTitle(content, "GemsTitle", "Gems");
  sections.push_back(store->gemsTitle);
  for (int i = 0; i < 5; ++i) {
    Row r = MakeRow(content, shop::GemPackName(i), "gems", kit::colors::kAccent, true);
    store->gemTitles[static_cast<size_t>(i)] = r.title;
    store->gemAmounts[static_cast<size_t>(i)] = r.amount;
    store->gemPrices[static_cast<size_t>(i)] = r.price;
    store->gemButtons[static_cast<size_t>(i)] = r.node;
    const std::string id = "gems_" + std::to_string(i);
    r.button->onClick = [store, id] { store->BuyProduct(id); };
    sections.push_back(r.node);
  }
  store->livesTitle = SectionTitle(content, "LivesTitle", "Lives");
  sections.push_back(store->livesTitle);
  for (int j = 0; j < 2; ++j) {
    Row r = MakeRow(content, shop::LifeOfferName(j), "hearth", kit::colors::kViolet, false);
    store->lifeAmounts[static_cast<size_t>(j)] = r.amount;
    store->lifePrices[static_cast<size_t>(j)] = r.price;
    r.button->onClick = [store, j] { store->BuyLives(j); };
    sections.push_back(r.node);
  }
  store->boosterTitle = SectionTitle(content, "BoostersTitle", "Boosters");
  sections.push_back(store->boosterTitle);
  static const char* kSprites[5] = {"r1", "r50", "r1kw", "r50kw", "re"};
  static const int kIds[5] = {0, 1, 2, 3, 4};
  for (int b = 0; b < 5; ++b) {
    Row r = MakeRow(content, shop::BoosterOfferName(b), kSprites[b], kit::colors::kViolet, false);
    store->boosterAmounts[static_cast<size_t>(b)] = r.amount;
    store->boosterPrices[static_cast<size_t>(b)] = r.price;
    store->boosterIcons[static_cast<size_t>(b)] = r.node->Find("IconBack");
    const int id = kIds[b];
    r.button->onClick = [store, id] { store->BuyBooster(id); };
    // Key-word half reveals come only as rewards: their row is kept but never shown.
    if (Store::kBoosterRows[b] == ItemType::Reveal50KW) {
      r.button->interactable = false;
      r.node->SetActive(false);
      continue;
    }
    sections.push_back(r.node);
  }

  // The header is drawn over the scrolled rows.
  Node* header = panel->CreateChild("StoreHeader");
  header->anchorMin = {0, 1};
  header->anchorMax = {1, 1};
  header->pivot = {0.5f, 1};
  header->AddComponent<kit::VerticalGradient>(kit::colors::kSkyTop,
                                              Color::Lerp(kit::colors::kSkyTop, kit::colors::kSkyBottom, 0.25f));
  kit::AddImage(header, Color(0, 0, 0, 0))->raycastTarget = true;
  Node* edge = header->CreateChild("Edge");
  edge->anchorMin = {0, 0};
  edge->anchorMax = {1, 0};
  edge->pivot = {0.5f, 1};
  edge->sizeDelta = {0, 18};
  edge->AddComponent<kit::VerticalGradient>(Color(0.05f, 0.02f, 0.2f, 0.35f), Color(0.05f, 0.02f, 0.2f, 0));
  Node* title = kit::Place(header, "Title", {0.5f, 0.5f}, {0, 40}, {500, 110});
  kit::AddLabel(title, "<material=\"CC H3\">Shop</material>", 84, Color(1, 1, 1), kit::kDisplayFont);
  Node *gemsChip = nullptr, *livesChip = nullptr;
  store->gems = Chip(header, shop::kGemsCount, {0.5f, 0}, {-170, 62}, 300, "gems", &gemsChip);
  store->lives = Chip(header, shop::kLivesCount, {0.5f, 0}, {170, 62}, 300, "hearth", &livesChip);
  store->gemsTR = gemsChip;
  store->livesTR = livesChip;
  Button* close = RoundButton(header, shop::kClose, {1, 1}, {-90, -85}, 110, kit::colors::kGlass, "close");
  close->onClick = [store] { store->CloseStore(); };

  auto* layout = panel->AddComponent<StoreLayout>();
  layout->panel = panel;
  layout->header = header;
  layout->viewport = viewport;
  layout->content = content;
  layout->offers = offers;
  layout->title = title;
  layout->gemsChip = gemsChip;
  layout->livesChip = livesChip;
  layout->sections = sections;

  auto* anim = panel->AddComponent<UAnimObject>();
  anim->image = nullptr;
  anim->AddState(UAnimState::Make("enabled").Enabled(true).Scale(1));
  anim->AddState(UAnimState::Make("disabled").Enabled(false).Scale(0.92f));
  panel->AddComponent<StorePanel>()->store = store;
  panel->scale = 0.92f;
  panel->SetActive(false);

  store->panelAnim = anim;
  store->scrollRect = scroll;
  store->content = content;
  store->valuePackTransform = offers;
  store->refValuePack = [](Node* list) { return MakeListOffer(list); };
  store->relayout = [layout] { layout->Arrange(); };
  store->offerGap = kM.offerGap;
  store->offerListPadding = 0;
  store->contentBaseHeight = layout->BaseHeight() + kM.sectionGap;
  store->gemsScroll = store->livesScroll = store->boosterScroll = kM.scrollMargin;

  auto* iap = layer->AddComponent<IAPOperator>();
  for (Node* b : store->gemButtons) iap->gemBtns.push_back(b);
  iap->gems = gemsChip;
  iap->lives = livesChip;

  AddPopupTemplates(parent);
  // Above the scene, below the dialogs.
  Node* messages = parent.Find("MessageLayer");
  const int at = messages ? messages->GetSiblingIndex() : -1;
  parent.AddChild(std::move(made), at);
  return store;
}

ValuePack* BuildOfferPopup(const std::string& resource) {
  Engine* engine = Engine::Get();
  Node* root = engine ? engine->sceneRoot() : nullptr;
  if (!root) return nullptr;
  const bool noLives = resource == "NoMoreLivesPanel";
  auto made = std::make_unique<Node>(resource);
  Node* layer = made.get();
  layer->Stretch();
  kit::AddImage(kit::Fill(layer, "Shade"), kShade)->raycastTarget = true;

  const Vec2 cardSize = kP.card + Vec2{0, noLives ? kP.noLivesExtra : 0.f};
  Node* fit = kit::Place(layer, "Fit", {0.5f, 0.5f}, {0, -40}, cardSize);
  auto* fitter = layer->AddComponent<PopupFit>();
  fitter->fit = fit;
  fitter->height = cardSize.y + 2 * kP.chipsY;
  Node* holder = kit::Fill(fit, "Panel");
  auto* vp = layer->AddComponent<ValuePack>();
  OfferFace(holder, vp, cardSize, true);
  vp->panel = PanelStates(holder);
  vp->arrange = ArrangeOffer;

  // The ribbon over the card says why it is here.
  Node* ribbon = kit::Place(holder, "Ribbon", {0.5f, 1}, {0, 10}, {620, 120});
  kit::DropShadow(ribbon, 8, kShadow, 40);
  kit::AddImage(kit::Fill(ribbon, "Face"), noLives ? kit::colors::kAccentDeep : kit::colors::kViolet, 40);
  kit::AddLabel(kit::Fill(ribbon, "Text", 10), noLives ? "Out of Lives!" : "Special Offer!", 58, Color(1, 1, 1),
                kit::kDisplayFont);

  Node *gemsChip = nullptr, *livesChip = nullptr;
  vp->gems = Chip(fit, shop::kPopupGems, {0.5f, 1}, {-230, kP.chipsY + 70}, 300, "gems", &gemsChip);
  vp->lives = Chip(fit, shop::kPopupLives, {0.5f, 1}, {noLives ? 180.f : 230.f, kP.chipsY + 70},
                   noLives ? 420.f : 300.f, "hearth", &livesChip);
  vp->gemsTR = gemsChip;
  vp->livesTR = livesChip;
  vp->close = RoundButton(holder, shop::kPopupClose, {1, 1}, {-20, -20}, 100, kit::colors::kViolet, "close");
  if (noLives) {
    Label* more = nullptr;
    Image* face = nullptr;
    // Inside the card: a tap lands only within its parent's rectangle.
    Node* card = holder->Find("Card");
    more = Pill(card, shop::kPopupStore, {0.5f, 0}, {0, 200}, {520, 110}, kit::colors::kAccent,
                "More Lives <sprite name=hearth>", 44, &face);
    (void)more;
    Node* b = card->Find(shop::kPopupStore);
    kit::AddImage(b, Color(0, 0, 0, 0))->raycastTarget = true;
    vp->store = b->AddComponent<Button>();
    vp->store->targetGraphic = face;
  }

  Node* messages = root->Find("MessageLayer");
  const int at = messages ? messages->GetSiblingIndex() : -1;
  root->AddChild(std::move(made), at);
  return vp;
}

}  // namespace mw
