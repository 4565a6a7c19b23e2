/*
 * Builds the shop screen and the offer pop-ups out of nodes and hands the pieces to the classes
 * that run them: Store, ValuePack and IAPOperator receive pointers to the labels, buttons and
 * panels made here. BuildStore makes the shop with its panel hidden, using small builders for
 * rows, pills and counters; OfferFace draws an offer for both the list and a pop-up. Places in the
 * list come from StoreLayout, which runs when the panel's size changes or when its relayout hook
 * is called. BuildOfferPopup runs on demand through templates registered with the scene. Both
 * build functions finish their tree before moving it into the scene, and the raw pointers kept
 * afterwards do not own anything.
 */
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
// Here row is a position in Store::kBoosterRows, not an item type, and must lie within that table.
std::string shop::BoosterOfferName(int row) { return "BoosterOffer: " + ItemTypeName(Store::kBoosterRows[row]); }

namespace {

// Every number that places something in the shop, named once.
struct StoreMetrics {
  float headerPortrait = 230, headerLandscape = 170;
  float maxWidth = 1120;   // rows never grow wider than this
  float sidePad = 36;      // between the rows and the screen's sides
  float topPad = 24, bottomPad = 60;
  // The title height doubles as a mark: StoreLayout tells titles from rows by this exact value, so
  // a row given the same height would be spaced as a title.
  float titleHeight = 96, titleGap = 18;
  float rowHeight = 170, rowGap = 20;
  float offerHeight = 360, offerGap = 30;
  float sectionGap = 36;
  float scrollMargin = 16;  // a section opened at stops this far under the header
  float headerEdge = 18;
  // The header: title and counters; portrait stacks them, landscape puts the counters left.
  kit::Box title = kit::At({0.5f, 0.5f}, {0, 40}, {500, 110});
  float titleSize = 84, titleLandscapeY = 0;
  float chipWidth = 300, chipHeight = 90, chipText = kit::kTheme.type.body, chipTextMin = 20;
  Vec2 gemsPortrait{-170, 62}, livesPortrait{170, 62};      // from the header's bottom centre
  Vec2 gemsLandscape{200, 0}, livesLandscape{540, 0};       // from its left edge
  kit::Box close = kit::At({1, 1}, {-90, -85}, {110, 110});
  float sectionTitleSize = 62;
  // A buyable row: icon, two lines of text, a price pill.
  kit::Box rowIcon = kit::At({0, 0.5f}, {100, 0}, {130, 130});
  float rowIconInset = 16;
  kit::Box rowText = kit::Span({0, 0}, {1, 1}, {220, 15}, {-260, -15});
  float rowRadius = 40, rowDrop = kit::kTheme.shadow.chipDrop;
  float rowTitle = kit::kTheme.type.button, rowTitleMin = 24, rowAmount = kit::kTheme.type.small, rowAmountMin = 20;
  float rowOnlyAmountMin = 22;
  kit::Box rowPrice = kit::At({1, 0.5f}, {-150, 0}, {240, 100});
  float priceText = 42;
  Color iconBack = Color::RGB(0xEE, 0xEA, 0xFF);
  // A pill: its shine and label.
  float pillDrop = 6, pillInset = 10, pillTextMin = 20;
  // An offer's face, in the list and as a pop-up.
  struct OfferLook {
    // The icon, title and description are placed relative to top, a y measured from the card's top
    // edge, so changing it moves the three together.
    float icon, top, title, descriptionHeight, description, badgeY;
  };
  OfferLook listOffer{170, -70, 56, 150, 46, -44};
  OfferLook popupOffer{220, -150, 64, 200, 52, -110};
  float offerWidth = 1000;  // before the layout gives it the list's width
  float offerDrop = 10, offerRadius = 48;
  float textTitleReserve = 230, textReserve = 40;
  Vec2 badge{190, 120};
  float badgeX = -110, badgeTilt = -8, badgeRadius = 34, badgeText = 38, badgeTextMin = 18;
  kit::Box limit = kit::At({0, 0}, {130, 64}, {200, 64});
  float limitText = 32, limitTextMin = 16;
  Vec2 timeLeft{300, 64};
  float timeLeftY = 64, timeLeftListX = -30, timeLeftText = 34, timeLeftTextMin = 16;
  kit::Box buy = kit::At({1, 0}, {-160, 64}, {260, 96});
  kit::Box stamp = kit::At({0.5f, 0.5f}, {0, 0}, {460, 120});
  float stampTilt = 6, stampText = 56, stampTextMin = 24;
  float stampRadius = 30, stampInset = 8;
  Color purchasedVeil = Color(1, 1, 1, 0.82f);
  // An offer's icon on its warm disc (its corner from the card's top left), its text rows.
  float iconCorner = 40, iconInset = 0.14f;  // of the icon's size
  Color iconDisc = Color::RGB(0xFF, 0xF2, 0xD0);
  float textGap = 20;  // between the icon and the texts
  float offerTitleAbove = 30, offerTitleHeight = 84, offerTitleTextMin = 26;
  float descriptionBelow = 56, descriptionLines = 1.15f, descriptionTextMin = 22;
  float badgeInset = 8, badgeLines = 0.9f, limitInset = 6;
  kit::Box hourglass = kit::At({0, 0.5f}, {36, 0}, {48, 48}), timeLeftValue = kit::At({0.5f, 0.5f}, {22, 0}, {220, 56});
  // A pill's shine (parts of its height), a counter chip's icon and value, a round button's icon.
  float shineTop = 0.2f, shineNarrower = 0.6f, shineHeight = 0.24f;
  Color shine = Color(1, 1, 1, 0.18f);
  kit::Box chipIcon = kit::At({0, 0.5f}, {48, 2}, {80, 80});
  float chipValueLeft = 48, chipValueNarrower = 110, chipValueHeight = 74;
  float roundIconInset = 0.24f;  // of the button's size
  float contentHeight = 3000;    // the list before the layout measures it
  float headerFade = 0.25f;      // the header's gradient ends this far from the sky's top to its bottom
  float closedScale = 0.92f;     // the shop grows in from this
};
const StoreMetrics kM;

// Offer pop-ups.
struct PopupMetrics {
  Vec2 card{940, 660};
  float noLivesExtra = 150;  // the no-more-lives card holds a "More Lives" button too
  float chipsY = 86;         // the counters stand above the card's top edge
  float room = 320;          // kept free above and below the card for the ribbon and counters
  float fitY = -40;
  kit::Box ribbon = kit::At({0.5f, 1}, {0, 10}, {620, 120});
  float ribbonText = 58;
  float chipX = 230, chipLift = 70, noLivesChipX = 180, noLivesChipWidth = 420;
  kit::Box close = kit::At({1, 1}, {-20, -20}, {100, 100});
  kit::Box moreLives = kit::At({0.5f, 0}, {0, 200}, {520, 110});
  float moreLivesText = kit::kTheme.type.body;
  float ribbonInset = 10;
};
const PopupMetrics kP;

const Color kPriceGreen = Color::RGB(0x2F, 0xB8, 0x6E);

// A block of the list, hung from the top centre; the layout gives it its width and place.
Node* TopAnchored(Node* parent, const std::string& name, float height) {
  // The width of 100 lasts until the layout sets the real one. With the pivot on the top edge, y
  // is where the block begins and extra height grows downwards.
  return kit::Place(parent, name, kit::AtPivot({0.5f, 1}, {0.5f, 1}, {0, 0}, {100, height}));
}

// A pill with a label, for prices and buy buttons; returns the label.
Label* Pill(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color,
            const std::string& text, float fontSize, Image** face = nullptr) {
  Node* pill = kit::Place(parent, name, anchor, offset, size);
  kit::DropShadow(pill, kM.pillDrop, kit::colors::kShadowSoft, size.y / 2);
  Image* f = kit::AddImage(kit::Fill(pill, "Face"), color, size.y / 2);
  // The shine scales with the pill: a 240 by 100 pill gets one 240 - 60 = 180 wide and 24 high,
  // its centre 20 below the top.
  kit::AddImage(kit::Place(pill, "Shine", {0.5f, 1}, {0, -size.y * kM.shineTop},
                           {size.x - size.y * kM.shineNarrower, size.y * kM.shineHeight}),
                kM.shine, size.y * kM.shineHeight / 2);
  Label* l = kit::AddLabel(kit::Fill(pill, "Label", kM.pillInset), text, fontSize, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(l, kM.pillTextMin, true);
  if (face) *face = f;
  return l;
}

// A counter chip on the shop's header or a pop-up: sprite and value; returns the value.
Label* Chip(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, float width, const std::string& sprite,
            Node** chipOut) {
  // The plain name goes to the value's text node further down, and the chip gets the suffix, so a
  // search for the counter's name leads to the number.
  Node* chip = kit::Place(parent, name + "Chip", anchor, offset, {width, kM.chipHeight});
  kit::AddImage(chip, kit::colors::kChipDeep, kM.chipHeight / 2);
  kit::AddSprite(kit::Place(chip, "Icon", kM.chipIcon), sprite);
  // The value's box keeps clear of the icon: in a 300 wide chip it is 190 wide around x = 198, so
  // it spans 103 to 293, while the icon ends at 88.
  Node* text = kit::Place(chip, name, {0, 0.5f}, {kM.chipValueLeft + width / 2, 0},
                          {width - kM.chipValueNarrower, kM.chipValueHeight});
  Label* l = kit::AddLabel(text, "0", kM.chipText, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(l, kM.chipTextMin, true);
  if (chipOut) *chipOut = chip;
  return l;
}

Button* RoundButton(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, float size, Color color,
                    const std::string& sprite) {
  // Unlike a row, the visible disc takes the tap itself. A radius of half the size makes it a
  // circle, and at size 110 the sprite is inset by 26.4.
  Node* b = kit::Place(parent, name, anchor, offset, {size, size});
  Image* face = kit::AddImage(b, color, size / 2);
  face->raycastTarget = true;
  kit::AddSprite(kit::Fill(b, "Icon", size * kM.roundIconInset), sprite);
  Button* button = b->AddComponent<Button>();
  button->targetGraphic = face;
  return button;
}

// One buyable row: icon, title, what it holds and a price pill; the whole row is the button.
struct Row {
  Node* node = nullptr;
  // Stays null for a row made with titled false.
  Label* title = nullptr;
  Label* amount = nullptr;
  Label* price = nullptr;
  Button* button = nullptr;
};

// With titled set, the title sits above the amount; without it the amount alone fills the text
// area in the title's style. The texts start empty, and the caller passes the labels on to Store.
Row MakeRow(Node* content, const std::string& name, const std::string& sprite, Color priceColor, bool titled) {
  Row r;
  r.node = TopAnchored(content, name, kM.rowHeight);
  kit::DropShadow(r.node, kM.rowDrop, kit::colors::kShadowSoft, kM.rowRadius);
  Image* face = kit::AddImage(kit::Fill(r.node, "Face"), kit::colors::kCard, kM.rowRadius);
  Node* iconBack = kit::Place(r.node, "IconBack", kM.rowIcon);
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
    Node* a = kit::Fill(text, "Amount");
    r.amount = kit::AddLabel(a, "", kM.rowTitle, kit::colors::kInk, kit::kDisplayFont, TextAlign::Left);
    kit::ShrinkToFit(r.amount, kM.rowOnlyAmountMin, true);
  }
  r.price = Pill(r.node, "Price", kM.rowPrice.anchorMin, kM.rowPrice.offset, kM.rowPrice.size, priceColor, "",
                 kM.priceText);
  // Invisible but a raycast target across the row's full rectangle, so a tap on the icon or the
  // text counts too. The button's target graphic is still the visible face.
  kit::AddImage(r.node, Color(0, 0, 0, 0))->raycastTarget = true;
  r.button = r.node->AddComponent<Button>();
  r.button->targetGraphic = face;
  return r;
}

Node* SectionTitle(Node* content, const std::string& name, const std::string& text) {
  Node* t = TopAnchored(content, name, kM.titleHeight);
  kit::AddLabel(kit::Fill(t, "Label"), "<material=\"CC H3\">" + text + "</material>", kM.sectionTitleSize, Color(1, 1, 1),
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
  // The popup flag changes the sizes here and the timer's x further down. The parts are the same,
  // so the ValuePack gets the same set of pointers either way.
  const StoreMetrics::OfferLook& o = popup ? kM.popupOffer : kM.listOffer;
  const float iconSize = o.icon;
  const float top = o.top;
  Node* card = kit::Fill(holder, "Card");
  kit::DropShadow(card, kM.offerDrop, kit::colors::kShadowSoft, kM.offerRadius);
  vp->panelImg = kit::AddImage(kit::Fill(card, "Face"), kit::colors::kCard, kM.offerRadius);
  vp->panelImg->raycastTarget = true;

  // The disc is placed by its centre. For the list, with icon 170 and top -70, that is x = 40 + 85
  // = 125 and y = -70 - 85 + 40 = -115, so its top is 30 below the card's.
  Node* iconBack = kit::Place(card, "IconBack", {0, 1}, {kM.iconCorner + iconSize / 2, top - iconSize / 2 + kM.iconCorner},
                              {iconSize, iconSize});
  kit::AddImage(iconBack, kM.iconDisc, iconSize / 2);
  Node* iconNode = kit::Fill(iconBack, "Icon", iconSize * kM.iconInset);
  vp->icon = kit::AddSprite(iconNode, "");

  // The texts stretch with the card: what the card's width grows by, they get.
  const float textLeft = kM.iconCorner + kM.textGap + iconSize;
  // Anchored to both sides, so the width given is a difference from the card's. In a 1008 wide
  // list card textLeft is 230: the title gets 1008 - (230 + 230) = 548, leaving the right side to
  // the badge, and the description with its smaller reserve gets 738.
  auto textRow = [&](const char* name, float y, float height, float rightReserve) {
    return kit::Place(card, name, {{0, 1}, {1, 1}, {0, 1}, {textLeft, y}, {-(textLeft + rightReserve), height}});
  };
  vp->title = kit::AddLabel(textRow("Title", top + kM.offerTitleAbove, kM.offerTitleHeight, kM.textTitleReserve), "", o.title,
                            kit::colors::kInk, kit::kDisplayFont, TextAlign::Left);
  kit::ShrinkToFit(vp->title, kM.offerTitleTextMin, true);
  vp->description =
      kit::AddLabel(textRow("Description", top - kM.descriptionBelow, o.descriptionHeight, kM.textReserve), "",
                    o.description, kit::colors::kMuted, kit::kBodyFont, TextAlign::Left);
  vp->description->valign = TextVAlign::Top;
  vp->description->lineSpacing = kM.descriptionLines;
  kit::ShrinkToFit(vp->description, kM.descriptionTextMin);

  // The value badge leans over the top right corner.
  Node* badge = kit::Place(card, "ValueBadge", {1, 1}, {kM.badgeX, o.badgeY}, kM.badge);
  badge->rotation = kM.badgeTilt;
  kit::AddImage(badge, kit::colors::kAccentDeep, kM.badgeRadius);
  vp->value =
      kit::AddLabel(kit::Fill(badge, "Value", kM.badgeInset), "", kM.badgeText, Color(1, 1, 1), kit::kDisplayFont);
  vp->value->lineSpacing = kM.badgeLines;
  kit::ShrinkToFit(vp->value, kM.badgeTextMin);

  // Bottom row: purchases left, time left, the buy button. The limit's chip shows with its text.
  Node* limitNode = kit::Place(card, "Limit", kM.limit);
  // Back and Text must stay children of the same Limit node: ArrangeOffer goes from the label to
  // its parent and looks for "Back" there.
  kit::AddImage(kit::Fill(limitNode, "Back"), kM.iconBack, kM.limit.size.y / 2);
  vp->limit = kit::AddLabel(kit::Fill(limitNode, "Text", kM.limitInset), "", kM.limitText, kit::colors::kViolet,
                            kit::kDisplayFont);
  kit::ShrinkToFit(vp->limit, kM.limitTextMin, true);

  vp->timeLeftObj = kit::Place(card, "TimeLeft", {0.5f, 0}, {popup ? 0.f : kM.timeLeftListX, kM.timeLeftY}, kM.timeLeft);
  kit::AddImage(vp->timeLeftObj, kit::colors::kWell, kM.timeLeft.y / 2);
  kit::AddSprite(kit::Place(vp->timeLeftObj, "Hourglass", kM.hourglass), "hourglass");
  Node* tl = kit::Place(vp->timeLeftObj, "Text", kM.timeLeftValue);
  vp->timeLeft = kit::AddLabel(tl, "", kM.timeLeftText, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(vp->timeLeft, kM.timeLeftTextMin, true);

  Image* buyFace = nullptr;
  vp->price = Pill(card, shop::kBuy, kM.buy.anchorMin, kM.buy.offset, kM.buy.size, kPriceGreen, "", kM.priceText,
                   &buyFace);
  // Pill returns its label, so the node that becomes the button is fetched by name. The
  // transparent image makes the pill's full rectangle tappable.
  Node* buyNode = card->Find(shop::kBuy);
  kit::AddImage(buyNode, Color(0, 0, 0, 0))->raycastTarget = true;
  vp->button = buyNode->AddComponent<Button>();
  vp->button->targetGraphic = buyFace;

  // "Purchased" / "Expired" over the whole card.
  Node* over = kit::Fill(card, "Purchased");
  // Added after the buy button, so it lies over it, and as a raycast target it keeps taps from
  // reaching it while the overlay is shown.
  kit::AddImage(over, kM.purchasedVeil, kM.offerRadius)->raycastTarget = true;
  Node* stamp = kit::Place(over, "Stamp", kM.stamp);
  stamp->rotation = kM.stampTilt;
  kit::AddImage(stamp, kit::colors::kViolet, kM.stampRadius);
  vp->purchasedText = kit::AddLabel(kit::Fill(stamp, "Text", kM.stampInset), "Purchased", kM.stampText, Color(1, 1, 1),
                                    kit::kDisplayFont);
  kit::ShrinkToFit(vp->purchasedText, kM.stampTextMin, true);
  vp->purchased = over->AddComponent<UAnimObject>();
  vp->purchased->image = nullptr;
  vp->purchased->AddState(UAnimState::Make("active").Enabled(true).Scale(1));
  vp->purchased->AddState(UAnimState::Make("disabled").Enabled(false).Scale(1));
  // Hidden from the start, as the "disabled" state would leave it; the image and stamp appear when
  // the node is enabled.
  over->SetActive(false);
  return vp;
}

// The list's offers fit the row; the timer row and the limit stay at the bottom.
void ArrangeOffer(ValuePack& vp) {
  if (!vp.limit) return;
  // Makes the pill behind the limit follow the text's own switch; otherwise a hidden text would
  // leave its empty pill on the card. Since activeSelf ignores the parents, this also works while
  // the panel is closed.
  if (Node* back = vp.limit->node()->parent()->Find("Back")) back->SetActive(vp.limit->node()->activeSelf());
}

// The first three states look alike and differ just in name. "disabled" scales the node to nothing
// but sets no Enabled flag, unlike the states of the shop panel.
UAnimObject* PanelStates(Node* n) {
  auto* anim = n->AddComponent<UAnimObject>();
  anim->image = nullptr;
  for (const char* s : {"normal", "timer", "panel"}) anim->AddState(UAnimState::Make(s).Scale(1));
  anim->AddState(UAnimState::Make("disabled").Scale(0));
  return anim;
}

// The holder is a direct child of the list node, as StoreLayout::Arrange expects when it walks the
// offers. It carries both the ValuePack and the panel animation; in a pop-up those sit on two
// different nodes.
ValuePack* MakeListOffer(Node* parent) {
  Node* holder = TopAnchored(parent, "ValuePack", kM.offerHeight);
  holder->sizeDelta.x = kM.offerWidth;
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

  // Arranges when the panel's size differs from the last one seen, as after turning the screen. An
  // offer that comes or goes leaves that size alone, so such a change needs a direct call to
  // Arrange.
  void LateUpdate() override {
    const Vec2 size = panel->size();
    if (size == last_) return;
    last_ = size;
    Arrange();
  }

  void Arrange() {
    const Vec2 size = panel->size();
    // A square panel counts as landscape.
    const bool portrait = size.x < size.y;
    const float headerHeight = portrait ? kM.headerPortrait : kM.headerLandscape;
    header->sizeDelta = {0, headerHeight};
    // The viewport fills the panel, so it loses the header's height and moves down by half of it.
    // In portrait that is 230 off and 115 down, which puts its top at the header's bottom and
    // leaves its own bottom in place.
    viewport->sizeDelta = {0, -headerHeight};
    viewport->anchoredPosition = {0, -headerHeight / 2};
    const Vec2 chip{kM.chipWidth, kM.chipHeight};
    if (portrait) {
      // Both branches set the full box of the same three nodes, so turning the screen back and
      // forth leaves nothing over from the other arrangement.
      kit::Apply(title, kM.title);
      kit::Apply(gemsChip, kit::At({0.5f, 0}, kM.gemsPortrait, chip));
      kit::Apply(livesChip, kit::At({0.5f, 0}, kM.livesPortrait, chip));
    } else {
      kit::Apply(title, kit::At(kM.title.anchorMin, {0, kM.titleLandscapeY}, kM.title.size));
      kit::Apply(gemsChip, kit::At({0, 0.5f}, kM.gemsLandscape, chip));
      kit::Apply(livesChip, kit::At({0, 0.5f}, kM.livesLandscape, chip));
    }
    // A 1080 wide panel gives rows of 1080 - 72 = 1008; a 1920 wide one would give 1848 and is
    // held at 1120.
    const float width = std::min(size.x - 2 * kM.sidePad, kM.maxWidth);
    float y = -kM.topPad;
    offers->anchoredPosition = {0, y};
    offers->sizeDelta.x = width;
    float listY = 0;
    for (size_t i = 0; i < offers->childCount(); ++i) {
      Node* o = offers->child(i);
      // A node already marked as destroyed can still be among the children, and counting it would
      // leave a hole in the list.
      if (o->destroyed()) continue;
      o->anchoredPosition = {0, -listY};
      o->sizeDelta.x = width;
      // Offers stack by their own heights: with cards of 360 the second starts at -390 and the
      // third at -780.
      listY += o->sizeDelta.y + kM.offerGap;
    }
    const float list = offers->sizeDelta.y;
    // Arrange sets this block's width but takes its height as it finds it. A height of 360 moves
    // the first title from -24 to -24 - 396 = -420; a height of zero adds neither space nor gap.
    if (list > 0) y -= list + kM.sectionGap;
    for (Node* n : sections) {
      // An exact float comparison works here because SectionTitle sets the height from the same
      // constant.
      const bool isTitle = n->sizeDelta.y == kM.titleHeight;
      if (isTitle && n != sections.front()) y -= kM.sectionGap;
      n->anchoredPosition = {0, y};
      n->sizeDelta.x = width;
      // From a first title at -24, the next row starts at -24 - 96 - 18 = -138 and the one after
      // it at -138 - 170 - 20 = -328.
      y -= n->sizeDelta.y + (isTitle ? kM.titleGap : kM.rowGap);
    }
    // By now y is negative and its size is the height used, top padding included; the bottom
    // padding is added to that.
    content->sizeDelta = {0, -y + kM.bottomPad};
  }

  // The content's height without offers. It repeats the spacing rules of Arrange, so a change to
  // one must be made in the other. The lives section, for example, adds 96 + 18 + 36 for its title
  // and 2 * 190 for its rows, 530 in total.
  float BaseHeight() const {
    float h = kM.topPad + kM.bottomPad;
    for (Node* n : sections) {
      const bool isTitle = n->sizeDelta.y == kM.titleHeight;
      h += n->sizeDelta.y + (isTitle ? kM.titleGap + (n != sections.front() ? kM.sectionGap : 0) : kM.rowGap);
    }
    return h;
  }

 private:
  // No real panel has this size, so the first LateUpdate arranges the shop.
  Vec2 last_{-1, -1};
};

// Shrinks a pop-up (card, ribbon and counters) to fit a short screen.
class PopupFit : public Component {
 public:
  Node* fit = nullptr;
  // The unscaled height of card and counters. BuildOfferPopup sets it, and it must be above zero
  // because the scale is divided by it.
  float height = 0;
  void LateUpdate() override {
    const float h = node()->size().y;
    if (h == last_) return;
    last_ = h;
    // A screen 1080 high leaves 760 for a pop-up of 832, so the scale is about 0.91. On a screen
    // 1920 high the quotient is above 1 and the pop-up keeps its full size.
    fit->scale = std::min(1.0f, (h - kP.room) / height);
  }

 private:
  float last_ = -1;
};

// The offer pop-ups come with the scene that has a shop.
void AddPopupTemplates(Node& scene) {
  // What is registered is a way to build each pop-up, not a finished one. The closure holds its
  // own copy of the name, since it runs after this loop has ended.
  SceneTemplates& templates = SceneTemplates::Of(scene);
  for (const char* resource : {ValuePack::kOfferPanel, ValuePack::kNoMoreLivesPanel})
    templates.Add(resource, [name = std::string(resource)]() -> Node* {
      // The builder has already put the pop-up into the scene, so the node returned here is a
      // plain pointer without ownership. It is null when there was no scene root.
      ValuePack* vp = BuildOfferPopup(name);
      return vp ? vp->node() : nullptr;
    });
}

}  // namespace

// The order of steps matters: the sections are gathered as they are made, the layout gets its copy
// once the list is complete, and BaseHeight is read after that. The Store returned belongs to the
// layer, which parent owns from the AddChild at the end.
Store* BuildStore(Node& parent) {
  auto made = std::make_unique<Node>(shop::kLayer);
  Node* layer = made.get();
  kit::Apply(layer, kit::Inset());

  Node* panel = kit::Fill(layer, shop::kPanel);
  Node* sky = kit::Fill(panel, "Sky");
  sky->AddComponent<CachedLayer>()->coversScreen = true;  // the shop's own sky hides the menu under it
  sky->AddComponent<kit::VerticalGradient>(kit::colors::kSkyTop, kit::colors::kSkyBottom);
  kit::AddImage(panel, Color(0, 0, 0, 0))->raycastTarget = true;  // nothing below takes a tap

  Node* viewport = kit::Fill(panel, "StoreViewport");
  viewport->AddComponent<CachedLayer>();  // a list at rest is copied, not drawn again
  // Gives the list a surface of its own, so the gaps between rows are part of it as well.
  kit::AddImage(viewport, Color(0, 0, 0, 0))->raycastTarget = true;
  auto* scroll = viewport->AddComponent<ScrollRect>();
  Node* content = kit::Place(viewport, "Content", kit::TopStrip(0, kM.contentHeight, 0, 0));
  scroll->content = content;

  // Starts with no height, which Arrange takes to mean that there are no offers.
  Node* offers = TopAnchored(content, "Offers", 0);

  // Store and IAPOperator sit on the layer, not on the panel: the panel is switched off when the
  // shop is built, while the layer stays active.
  auto* store = layer->AddComponent<Store>();
  std::vector<Node*> sections;
  store->gemsTitle = SectionTitle(content, "GemsTitle", "Gems");
  sections.push_back(store->gemsTitle);
  for (int i = 0; i < 5; ++i) {
    Row r = MakeRow(content, shop::GemPackName(i), "gems", kit::colors::kAccent, true);
    store->gemTitles[static_cast<size_t>(i)] = r.title;
    store->gemAmounts[static_cast<size_t>(i)] = r.amount;
    store->gemPrices[static_cast<size_t>(i)] = r.price;
    // This keeps the row's node, not its Button; the same nodes are passed on to IAPOperator
    // below.
    store->gemButtons[static_cast<size_t>(i)] = r.node;
    const std::string id = "gems_" + std::to_string(i);
    // The id is captured by value because the string ends with this pass of the loop. The ids run
    // from "gems_0" to "gems_4", in step with the label slots.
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
  // These two tables and Store::kBoosterRows are read with the same index, so reordering one means
  // reordering the others.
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
      // Skipping the push_back keeps the hidden row out of both Arrange and BaseHeight; otherwise
      // it would leave a gap of 190. Its label and icon slots were filled above, so they still
      // point at real nodes.
      continue;
    }
    sections.push_back(r.node);
  }

  // The header is drawn over the scrolled rows.
  Node* header = kit::Place(panel, "StoreHeader", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {100, 100}});  // sized by the layout
  header->AddComponent<kit::VerticalGradient>(kit::colors::kSkyTop,
                                              Color::Lerp(kit::colors::kSkyTop, kit::colors::kSkyBottom, kM.headerFade));
  // Taps on the header stop here instead of going through to what lies behind it.
  kit::AddImage(header, Color(0, 0, 0, 0))->raycastTarget = true;
  // The edge hangs below the header.
  Node* edge = kit::Place(header, "Edge", {{0, 0}, {1, 0}, {0.5f, 1}, {0, 0}, {0, kM.headerEdge}});
  edge->AddComponent<kit::VerticalGradient>(kit::colors::kHeaderEdge, kit::colors::WithAlpha(kit::colors::kHeaderEdge, 0));
  Node* title = kit::Place(header, "Title", kM.title);
  kit::AddLabel(title, "<material=\"CC H3\">Shop</material>", kM.titleSize, Color(1, 1, 1), kit::kDisplayFont);
  Node *gemsChip = nullptr, *livesChip = nullptr;
  // The places given to the two chips here are provisional: Arrange sets them again for the
  // screen's orientation.
  store->gems = Chip(header, shop::kGemsCount, {0.5f, 0}, kM.gemsPortrait, kM.chipWidth, "gems", &gemsChip);
  store->lives = Chip(header, shop::kLivesCount, {0.5f, 0}, kM.livesPortrait, kM.chipWidth, "hearth", &livesChip);
  store->gemsTR = gemsChip;
  store->livesTR = livesChip;
  Button* close = RoundButton(header, shop::kClose, kM.close.anchorMin, kM.close.offset, kM.close.size.x,
                              kit::colors::kGlass, "close");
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
  // This is a copy, so a section pushed after this line would not be laid out.
  layout->sections = sections;

  auto* anim = panel->AddComponent<UAnimObject>();
  anim->image = nullptr;
  anim->AddState(UAnimState::Make("enabled").Enabled(true).Scale(1));
  anim->AddState(UAnimState::Make("disabled").Enabled(false).Scale(kM.closedScale));
  panel->AddComponent<StorePanel>()->store = store;
  // Matches the "disabled" state in scale and visibility, so a newly built shop is in the same
  // condition as a closed one.
  panel->scale = kM.closedScale;
  panel->SetActive(false);

  store->panelAnim = anim;
  store->scrollRect = scroll;
  store->content = content;
  store->valuePackTransform = offers;
  // Lets Store make list offers without knowing how they are built. The node it passes becomes the
  // new offer's parent and should be the offers list, whose children Arrange positions.
  store->refValuePack = [](Node* list) { return MakeListOffer(list); };
  store->relayout = [layout] { layout->Arrange(); };
  store->offerGap = kM.offerGap;
  store->offerListPadding = 0;
  // BaseHeight leaves out the offers and the gap that follows them, so the gap is added here. This
  // value plus the height of a non-empty offers block then equals the content height that Arrange
  // computes.
  store->contentBaseHeight = layout->BaseHeight() + kM.sectionGap;
  store->gemsScroll = store->livesScroll = store->boosterScroll = kM.scrollMargin;

  auto* iap = layer->AddComponent<IAPOperator>();
  for (Node* b : store->gemButtons) iap->gemBtns.push_back(b);
  iap->gems = gemsChip;
  iap->lives = livesChip;

  AddPopupTemplates(parent);
  // Above the scene, below the dialogs.
  Node* messages = parent.Find("MessageLayer");
  // Inserting at the message layer's own index puts the shop just before it among the siblings,
  // and so beneath it.
  const int at = messages ? messages->GetSiblingIndex() : -1;
  parent.AddChild(std::move(made), at);
  return store;
}

// Builds a pop-up in the current scene, not under a given parent, and returns null when there is
// no scene root. The tree is layer, Fit, Panel, then Card: PopupFit scales Fit, and the panel
// animation scales Panel.
ValuePack* BuildOfferPopup(const std::string& resource) {
  Engine* engine = Engine::Get();
  Node* root = engine ? engine->sceneRoot() : nullptr;
  if (!root) return nullptr;
  // Any other name gives the special-offer look, with the shorter card and no "More Lives" button.
  const bool noLives = resource == "NoMoreLivesPanel";
  auto made = std::make_unique<Node>(resource);
  Node* layer = made.get();
  kit::Apply(layer, kit::Inset());
  kit::AddImage(kit::Fill(layer, "Shade"), kit::colors::kShade)->raycastTarget = true;

  const Vec2 cardSize = kP.card + Vec2{0, noLives ? kP.noLivesExtra : 0.f};
  Node* fit = kit::Place(layer, "Fit", {0.5f, 0.5f}, {0, kP.fitY}, cardSize);
  auto* fitter = layer->AddComponent<PopupFit>();
  fitter->fit = fit;
  // The counters' rise is counted twice because Fit is centred and what stands out above needs the
  // same room below. This gives 660 + 172 = 832, or 982 for the taller card.
  fitter->height = cardSize.y + 2 * kP.chipsY;
  Node* holder = kit::Fill(fit, "Panel");
  // The ValuePack goes on the layer while its animation goes on the holder, so the shade and the
  // counters do not shrink with the panel.
  auto* vp = layer->AddComponent<ValuePack>();
  OfferFace(holder, vp, cardSize, true);
  vp->panel = PanelStates(holder);
  vp->arrange = ArrangeOffer;

  // The ribbon over the card says why it is here.
  Node* ribbon = kit::Place(holder, "Ribbon", kP.ribbon);
  kit::DropShadow(ribbon, kM.rowDrop, kit::colors::kShadowSoft, kM.rowRadius);
  kit::AddImage(kit::Fill(ribbon, "Face"), noLives ? kit::colors::kAccentDeep : kit::colors::kViolet, kM.rowRadius);
  kit::AddLabel(kit::Fill(ribbon, "Text", kP.ribbonInset), noLives ? "Out of Lives!" : "Special Offer!", kP.ribbonText,
                Color(1, 1, 1), kit::kDisplayFont);

  Node *gemsChip = nullptr, *livesChip = nullptr;
  // That is 156 above the card's top edge. A chip 90 high then starts at 111, clear of the ribbon,
  // which reaches up to 70.
  const float chipY = kP.chipsY + kP.chipLift;
  vp->gems = Chip(fit, shop::kPopupGems, {0.5f, 1}, {-kP.chipX, chipY}, kM.chipWidth, "gems", &gemsChip);
  // Without lives the chip is wider and moves inwards: centred on 180 and 420 wide it starts at
  // -30, while the gems chip ends at -80, so the two stay 50 apart.
  vp->lives = Chip(fit, shop::kPopupLives, {0.5f, 1}, {noLives ? kP.noLivesChipX : kP.chipX, chipY},
                   noLives ? kP.noLivesChipWidth : kM.chipWidth, "hearth", &livesChip);
  vp->gemsTR = gemsChip;
  vp->livesTR = livesChip;
  // No onClick is set on the pop-up's buttons in this function; they are handed over through the
  // ValuePack's fields.
  vp->close = RoundButton(holder, shop::kPopupClose, kP.close.anchorMin, kP.close.offset, kP.close.size.x,
                          kit::colors::kViolet, "close");
  if (noLives) {
    Label* more = nullptr;
    Image* face = nullptr;
    // Inside the card: a tap lands only within its parent's rectangle.
    Node* card = holder->Find("Card");
    // Added to the card after the "Purchased" overlay, so this button lies above the veil and not
    // under it.
    more = Pill(card, shop::kPopupStore, kP.moreLives.anchorMin, kP.moreLives.offset, kP.moreLives.size,
                kit::colors::kAccent, "More Lives <sprite name=hearth>", kP.moreLivesText, &face);
    (void)more;
    Node* b = card->Find(shop::kPopupStore);
    kit::AddImage(b, Color(0, 0, 0, 0))->raycastTarget = true;
    // Set for the no-lives pop-up alone; for a special offer this function leaves the field as it
    // was constructed.
    vp->store = b->AddComponent<Button>();
    vp->store->targetGraphic = face;
  }

  Node* messages = root->Find("MessageLayer");
  const int at = messages ? messages->GetSiblingIndex() : -1;
  // Ownership passes to the scene root here, so made is empty afterwards and vp is valid for as
  // long as the layer is.
  root->AddChild(std::move(made), at);
  return vp;
}

}  // namespace mw
