/*
 * Builds the whole shop as one hidden tree of nodes and connects it to the Store component, which
 * receives the taps and fills in amounts and prices. BuildStore makes the rows, keeps their labels
 * in Store's arrays by index and collects the visible ones in a list of sections. StoreLayout
 * walks that list to place titles and rows under the offers, and sizes the header and the scrolled
 * area around the safe area. It runs when the panel's size or safe area changes, or when Store
 * calls the relayout hook. The tree joins the parent last, once everything is connected.
 */
#include "app/store_view.h"

#include <algorithm>
#include <vector>

#include "app/offer_view.h"
#include "app/store_sheet.h"
#include "app/ui_kit.h"
#include "economy/iap_operator.h"
#include "economy/item_manager.h"
#include "economy/store.h"
#include "framework/uanim_object.h"
#include "platform/ui.h"

namespace mw {

// Nodes are named by index, so pack 2 is "GemPack: 2". The booster version takes a row number, not
// an item type, and the row must be a valid index into Store::kBoosterRows.
std::string shop::GemPackName(int i) { return "GemPack: " + std::to_string(i); }
std::string shop::LifeOfferName(int i) { return "LifeOffer: " + std::to_string(i); }
std::string shop::BoosterOfferName(int row) { return "BoosterOffer: " + ItemTypeName(Store::kBoosterRows[row]); }

namespace {

// Every number that places something in the shop, named once.
struct StoreMetrics {
  float headerPortrait = 230, headerLandscape = 170;
  // A 1080 wide screen without side insets gives rows of 1080 - 2 * 36 = 1008; the cap takes over
  // on screens wider than 1192.
  float maxWidth = 1120;   // rows never grow wider than this
  float sidePad = 36;      // between the rows and the screen's sides
  float topPad = 24, bottomPad = 60;
  float titleHeight = 96, titleGap = 18;
  // titleHeight also serves as a mark: the layout tells titles from rows by their height, so
  // rowHeight must stay different from it.
  float rowHeight = 170, rowGap = 20;
  float offerGap = 30;
  float sectionGap = 36;
  float scrollMargin = 16;  // a section opened at stops this far under the header
  float headerEdge = 18;
  // The header: title and counters; portrait stacks them, landscape puts the counters left.
  kit::Box title = kit::At({0.5f, 0.5f}, {0, 40}, {500, 110});
  float titleSize = 84, titleLandscapeY = 0;
  // Portrait counters hang from the header's bottom edge and landscape ones from its left edge, so
  // the two sets of offsets cannot be swapped.
  Vec2 gemsPortrait{-170, 62}, livesPortrait{170, 62};      // from the header's bottom centre
  Vec2 gemsLandscape{200, 0}, livesLandscape{540, 0};       // from its left edge
  kit::Box close = kit::At({1, 1}, {-90, -85}, {kit::kTheme.touch, kit::kTheme.touch});
  float sectionTitleSize = 62;
  // A buyable row: icon, two lines of text, a price pill.
  kit::Box rowIcon = kit::At({0, 0.5f}, {100, 0}, {130, 130});
  float rowIconInset = 16;
  kit::Box rowText = kit::Span({0, 0}, {1, 1}, {220, 15}, {-290, -15});  // clear of the price pill
  float rowRadius = 40, rowDrop = kit::kTheme.shadow.chipDrop;
  float rowTitle = kit::kTheme.type.button, rowTitleMin = 24, rowAmount = kit::kTheme.type.small, rowAmountMin = 20;
  float rowOnlyAmountMin = 22;
  kit::Box rowPrice = kit::At({1, 0.5f}, {-150, 0}, {240, 100});
  float priceText = 42;
  Color iconBack = Color::RGB(0xEE, 0xEA, 0xFF);
  float contentHeight = 3000;    // the list before the layout measures it
  float headerFade = 0.25f;      // the header's gradient ends this far from the sky's top to its bottom
  float closedScale = 0.92f;     // the shop grows in from this
};
const StoreMetrics kM;
const kit::CountChipLooks kChip;  // the header's counters

// One buyable row: icon, title, what it holds and a price pill; the whole row is the button.
struct Row {
  Node* node = nullptr;
  // Stays null in a row made without a title, where the amount is the sole text.
  Label* title = nullptr;
  Label* amount = nullptr;
  Label* price = nullptr;
  Button* button = nullptr;
};

Row MakeRow(Node* content, const std::string& name, const std::string& sprite, Color priceColor, bool titled) {
  Row r;
  r.node = kit::TopAnchored(content, name, kM.rowHeight);
  kit::DropShadow(r.node, kM.rowDrop, kit::colors::kShadowSoft, kM.rowRadius);
  // Children are drawn in the order they are added: shadow, face, then icon, text and price on
  // top.
  Image* face = kit::AddImage(kit::Fill(r.node, "Face"), kit::colors::kCard, kM.rowRadius);
  Node* iconBack = kit::Place(r.node, "IconBack", kM.rowIcon);
  // Half the icon's height as radius (65 of 130) makes the backing a circle.
  kit::AddImage(iconBack, kM.iconBack, kM.rowIcon.size.y / 2);
  kit::AddSprite(kit::Fill(iconBack, "Icon", kM.rowIconInset), sprite);
  Node* text = kit::Place(r.node, "Text", kM.rowText);
  if (titled) {
    r.title = kit::AddLabel(kit::Place(text, "Title", kit::Span({0, 0.5f}, {1, 1})), "", kM.rowTitle, kit::colors::kInk,
                            kit::kDisplayFont, TextAlign::Left);
    kit::ShrinkToFit(r.title, kM.rowTitleMin, true);
    r.amount = kit::AddLabel(kit::Place(text, "Amount", kit::Span({0, 0}, {1, 0.5f})), "", kM.rowAmount,
                             kit::colors::kMuted, kit::kBodyFont, TextAlign::Left);
    kit::ShrinkToFit(r.amount, kM.rowAmountMin, true);
  } else {
    // Without a title the amount fills the whole text area at the title's size, instead of the
    // lower half in small muted type.
    Node* a = kit::Fill(text, "Amount");
    r.amount = kit::AddLabel(a, "", kM.rowTitle, kit::colors::kInk, kit::kDisplayFont, TextAlign::Left);
    kit::ShrinkToFit(r.amount, kM.rowOnlyAmountMin, true);
  }
  r.price = kit::Pill(r.node, "Price", kM.rowPrice.anchorMin, kM.rowPrice.offset, kM.rowPrice.size, priceColor, "",
                 kM.priceText);
  // A clear image over the full row catches the taps, while the visible face is the graphic that
  // the button's press effect acts on.
  kit::AddImage(r.node, Color(0, 0, 0, 0))->raycastTarget = true;
  r.button = r.node->AddComponent<Button>();
  r.button->targetGraphic = face;
  return r;
}

Node* SectionTitle(Node* content, const std::string& name, const std::string& text) {
  Node* t = kit::TopAnchored(content, name, kM.titleHeight);
  kit::AddLabel(kit::Fill(t, "Label"), "<material=\"CC H3\">" + text + "</material>", kM.sectionTitleSize, Color(1, 1, 1),
                kit::kDisplayFont, TextAlign::Left);
  return t;
}

// --- the shop panel's layout

class StoreLayout : public Component {
 public:
  // These are plain pointers set by BuildStore. All but close must be set before the first
  // LateUpdate, as Arrange uses them unchecked.
  Node* panel = nullptr;
  Node* header = nullptr;
  Node* viewport = nullptr;
  Node* content = nullptr;
  Node* offers = nullptr;
  Node* title = nullptr;
  Node* gemsChip = nullptr;
  Node* livesChip = nullptr;
  Node* close = nullptr;
  std::vector<Node*> sections;  // titles and rows, top to bottom, after the offers

  void LateUpdate() override {
    const Vec2 size = panel->size();
    const Rect safe = kit::SafeRect();
    // last_ starts at -1 by -1, a size no panel has, so the first call always arranges. After that
    // a frame without a change costs just this comparison.
    if (size == last_ && safe.x == lastSafe_.x && safe.y == lastSafe_.y && safe.w == lastSafe_.w && safe.h == lastSafe_.h)
      return;
    last_ = size;
    lastSafe_ = safe;
    Arrange();
  }

  void Arrange() {
    const Vec2 size = panel->size();
    const bool portrait = size.x < size.y;
    // The panel covers the whole screen; what it shows keeps clear of a notch.
    const Rect safe = kit::SafeRect();
    // The safe rectangle counts from the bottom left, so the top inset is the height less its
    // upper edge. Clamping keeps a rectangle larger than the panel from giving negative insets.
    const float top = std::max(0.f, size.y - safe.yMax()), left = safe.x, right = std::max(0.f, size.x - safe.xMax());
    const float headerHeight = (portrait ? kM.headerPortrait : kM.headerLandscape) + top;
    // The header grows by the notch and the viewport gives up the same height. On a 1920 tall
    // panel with a notch of 80 the portrait header is 310 and the viewport 1610, its centre moved
    // down by 155 to meet the header's lower edge.
    header->sizeDelta = {0, headerHeight};
    viewport->sizeDelta = {0, -headerHeight};
    viewport->anchoredPosition = {0, -headerHeight / 2};
    const Vec2 chip{kChip.width, kChip.height};
    if (portrait) {
      // The title hangs from the header's middle, which a notch of 80 has already lowered by 40;
      // taking off another half moves it the full 80. The portrait counters need no correction, as
      // they follow the bottom edge.
      kit::Apply(title, kit::At(kM.title.anchorMin, kM.title.offset - Vec2{0, top / 2}, kM.title.size));
      kit::Apply(gemsChip, kit::At({0.5f, 0}, kM.gemsPortrait, chip));
      kit::Apply(livesChip, kit::At({0.5f, 0}, kM.livesPortrait, chip));
    } else {
      kit::Apply(title, kit::At(kM.title.anchorMin, {0, kM.titleLandscapeY - top / 2}, kM.title.size));
      // Anchored at mid-height like the title, so it needs the same half correction, and the left
      // inset as well.
      kit::Apply(gemsChip, kit::At({0, 0.5f}, kM.gemsLandscape + Vec2{left, -top / 2}, chip));
      kit::Apply(livesChip, kit::At({0, 0.5f}, kM.livesLandscape + Vec2{left, -top / 2}, chip));
    }
    if (close) kit::Apply(close, kit::At(kM.close.anchorMin, kM.close.offset - Vec2{right, top}, kM.close.size));
    // The larger side inset is taken off both sides, which keeps the rows centred and clear of a
    // notch on either one.
    const float width = std::min(size.x - 2 * (kM.sidePad + std::max(left, right)), kM.maxWidth);
    // y runs downwards from the content's top and so stays negative; each step subtracts a height
    // and the gap after it.
    float y = -kM.topPad;
    offers->anchoredPosition = {0, y};
    offers->sizeDelta.x = width;
    float listY = 0;
    for (size_t i = 0; i < offers->childCount(); ++i) {
      Node* o = offers->child(i);
      // An offer marked as destroyed can still be among the children; counting it would leave a
      // hole in the list.
      if (o->destroyed()) continue;
      o->anchoredPosition = {0, -listY};
      o->sizeDelta.x = width;
      listY += o->sizeDelta.y + kM.offerGap;
    }
    // The room kept for offers is the node's own height, which Arrange reads and never sets. Code
    // that changes the offers must update that height before calling here. An empty list of height
    // 0 takes no gap either.
    const float list = offers->sizeDelta.y;
    if (list > 0) y -= list + kM.sectionGap;
    for (Node* n : sections) {
      const bool isTitle = n->sizeDelta.y == kM.titleHeight;
      // Titles after the first get extra space above. Without offers the Gems title stands at -24
      // and its first pack at -24 - 96 - 18 = -138; five packs of 170 + 20 bring y to -1088, and
      // the Lives title follows at -1124.
      if (isTitle && n != sections.front()) y -= kM.sectionGap;
      n->anchoredPosition = {0, y};
      n->sizeDelta.x = width;
      y -= n->sizeDelta.y + (isTitle ? kM.titleGap : kM.rowGap);
    }
    // The last row's gap is still in y, so 20 + 60 = 80 stays free under it at the end of the
    // scroll.
    content->sizeDelta = {0, -y + kM.bottomPad};
  }

  // The content's height without the offers. It repeats Arrange's sums for titles, rows and gaps,
  // so a change of spacing there must be made here too.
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
  Rect lastSafe_{};
};

}  // namespace

Store* BuildStore(Node& parent) {
  auto made = std::make_unique<Node>(shop::kLayer);
  // Store and IAPOperator sit on this layer, while the panel inside it is what gets hidden, so
  // both stay active with the shop closed.
  Node* layer = made.get();
  kit::Apply(layer, kit::Inset());

  Node* panel = kit::Fill(layer, shop::kPanel);
  Node* sky = kit::Fill(panel, "Sky");
  sky->AddComponent<CachedLayer>()->coversScreen = true;  // the shop's own sky hides the menu under it
  sky->AddComponent<kit::VerticalGradient>(kit::colors::kSkyTop, kit::colors::kSkyBottom);
  kit::AddImage(panel, Color(0, 0, 0, 0))->raycastTarget = true;  // nothing below takes a tap

  Node* viewport = kit::Fill(panel, "StoreViewport");
  viewport->AddComponent<CachedLayer>();  // a list at rest is copied, not drawn again
  kit::AddImage(viewport, Color(0, 0, 0, 0))->raycastTarget = true;
  auto* scroll = viewport->AddComponent<ScrollRect>();
  Node* content = kit::Place(viewport, "Content", kit::TopStrip(0, kM.contentHeight, 0, 0));
  scroll->content = content;

  // Starts with no height, which Arrange reads as no offers.
  Node* offers = kit::TopAnchored(content, "Offers", 0);

  auto* store = layer->AddComponent<Store>();
  std::vector<Node*> sections;
  store->gemsTitle = SectionTitle(content, "GemsTitle", "Gems");
  sections.push_back(store->gemsTitle);
  // The row index, the slot in each of Store's arrays and the number in the product id are one and
  // the same: row 2 buys "gems_2".
  for (int i = 0; i < 5; ++i) {
    Row r = MakeRow(content, shop::GemPackName(i), "gems", kit::colors::kAccent, true);
    store->gemTitles[static_cast<size_t>(i)] = r.title;
    store->gemAmounts[static_cast<size_t>(i)] = r.amount;
    store->gemPrices[static_cast<size_t>(i)] = r.price;
    store->gemButtons[static_cast<size_t>(i)] = r.node;
    const std::string id = "gems_" + std::to_string(i);
    // The id is captured by value, since the string is gone at the end of this pass.
    r.button->onClick = [store, id] { store->BuyProduct(id); };
    sections.push_back(r.node);
  }
  store->livesTitle = SectionTitle(content, "LivesTitle", "Lives");
  sections.push_back(store->livesTitle);
  for (int j = 0; j < 2; ++j) {
    Row r = MakeRow(content, shop::LifeOfferName(j), "hearth", kit::colors::kViolet, false);
    // Life rows are made untitled, so there is an amount and a price to keep but no title.
    store->lifeAmounts[static_cast<size_t>(j)] = r.amount;
    store->lifePrices[static_cast<size_t>(j)] = r.price;
    r.button->onClick = [store, j] { store->BuyLives(j); };
    sections.push_back(r.node);
  }
  store->boosterTitle = SectionTitle(content, "BoostersTitle", "Boosters");
  sections.push_back(store->boosterTitle);
  // Matched by index to Store::kBoosterRows; reordering one without the other would put the wrong
  // icon on a booster.
  static const char* kSprites[5] = {"r1", "r50", "r1kw", "r50kw", "re"};
  static const int kIds[5] = {0, 1, 2, 3, 4};
  for (int b = 0; b < 5; ++b) {
    // Named where it is sold, what it holds below the name.
    Row r = MakeRow(content, shop::BoosterOfferName(b), kSprites[b], kit::colors::kViolet, true);
    r.title->SetText(kit::BoosterName(Store::kBoosterRows[b]));
    store->boosterAmounts[static_cast<size_t>(b)] = r.amount;
    store->boosterPrices[static_cast<size_t>(b)] = r.price;
    store->boosterIcons[static_cast<size_t>(b)] = r.node->Find("IconBack");
    const int id = kIds[b];
    r.button->onClick = [store, id] { store->BuyBooster(id); };
    // Key-word half reveals come only as rewards: their row is kept but never shown.
    if (Store::kBoosterRows[b] == ItemType::Reveal50KW) {
      // The labels are already in Store's arrays, so the indices stay complete. Leaving before
      // push_back keeps the row out of sections, so the layout reserves no space for it.
      r.button->interactable = false;
      r.node->SetActive(false);
      continue;
    }
    sections.push_back(r.node);
  }

  // The header is drawn over the scrolled rows.
  Node* header = kit::Place(panel, "StoreHeader", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {100, 100}});  // sized by the layout
  header->AddComponent<kit::VerticalGradient>(kit::colors::kSkyTop,
                                              Color::Lerp(kit::colors::kSkyTop, kit::colors::kSkyBottom, kM.headerFade));
  kit::AddImage(header, Color(0, 0, 0, 0))->raycastTarget = true;
  // The edge hangs below the header.
  Node* edge = kit::Place(header, "Edge", {{0, 0}, {1, 0}, {0.5f, 1}, {0, 0}, {0, kM.headerEdge}});
  edge->AddComponent<kit::VerticalGradient>(kit::colors::kHeaderEdge, kit::colors::WithAlpha(kit::colors::kHeaderEdge, 0));
  Node* title = kit::Place(header, "Title", kM.title);
  kit::AddLabel(title, "<material=\"CC H3\">Shop</material>", kM.titleSize, Color(1, 1, 1), kit::kDisplayFont);
  Node *gemsChip = nullptr, *livesChip = nullptr;
  // These positions are placeholders, as Arrange moves both counters. The nodes handed back
  // through the last argument are what the layout and IAPOperator need besides the labels.
  store->gems = kit::CountChip(header, shop::kGemsCount, {0.5f, 0}, kM.gemsPortrait, kChip.width, "gems", &gemsChip);
  store->lives = kit::CountChip(header, shop::kLivesCount, {0.5f, 0}, kM.livesPortrait, kChip.width, "hearth", &livesChip);
  store->gemsTR = gemsChip;
  store->livesTR = livesChip;
  Button* close = kit::RoundButton(header, shop::kClose, kM.close.anchorMin, kM.close.offset, kM.close.size.x,
                              kit::colors::kGlass, "close");
  close->onClick = [store] { store->CloseStore(); };

  auto* layout = panel->AddComponent<StoreLayout>();
  layout->panel = panel;
  layout->close = close->node();
  layout->header = header;
  layout->viewport = viewport;
  layout->content = content;
  layout->offers = offers;
  layout->title = title;
  layout->gemsChip = gemsChip;
  layout->livesChip = livesChip;
  // A copy, so the list must be complete by now; BaseHeight below reads it as well.
  layout->sections = sections;

  auto* anim = panel->AddComponent<UAnimObject>();
  anim->image = nullptr;
  // Both states pair visibility with a scale, so the panel grows in from 0.92 as it appears. The
  // scale and the inactive flag set below match "disabled", the state the shop starts in.
  anim->AddState(UAnimState::Make("enabled").Enabled(true).Scale(1));
  anim->AddState(UAnimState::Make("disabled").Enabled(false).Scale(kM.closedScale));
  panel->AddComponent<StorePanel>()->store = store;
  panel->scale = kM.closedScale;
  panel->SetActive(false);

  store->panelAnim = anim;
  store->scrollRect = scroll;
  store->content = content;
  store->valuePackTransform = offers;
  store->refValuePack = [](Node* list) { return BuildListOffer(list); };
  // Lets Store ask for a new layout when its offers change, which LateUpdate would not notice
  // because the panel's size stays the same.
  store->relayout = [layout] { layout->Arrange(); };
  // The same gap that Arrange puts between offers, so heights Store works out with it agree with
  // the layout.
  store->offerGap = kM.offerGap;
  store->offerListPadding = 0;
  // The added gap is the one Arrange leaves between the offers and the Gems title, which
  // BaseHeight does not count.
  store->contentBaseHeight = layout->BaseHeight() + kM.sectionGap;
  store->gemsScroll = store->livesScroll = store->boosterScroll = kM.scrollMargin;

  auto* iap = layer->AddComponent<IAPOperator>();
  // Same order as the packs, so index i means the same pack in both lists.
  for (Node* b : store->gemButtons) iap->gemBtns.push_back(b);
  iap->gems = gemsChip;
  iap->lives = livesChip;

  AddOfferPopupTemplates(parent);
  // Above the scene, below the dialogs.
  Node* messages = parent.Find("MessageLayer");
  // Looked up after the offer templates have been given this parent, so children added there are
  // already counted. Taking the message layer's index puts the shop just before it; -1 is passed
  // when there is no such layer.
  const int at = messages ? messages->GetSiblingIndex() : -1;
  parent.AddChild(std::move(made), at);
  return store;
}

}  // namespace mw
