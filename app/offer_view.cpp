#include "app/offer_view.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/store_view.h"
#include "app/ui_kit.h"
#include "economy/value_pack.h"
#include "framework/uanim_object.h"
#include "platform/engine.h"
#include "platform/scene_templates.h"
#include "platform/ui.h"

namespace mw {
namespace {

// Every number that places something on an offer's face, in the shop's list and as a pop-up.
struct OfferMetrics {
  struct OfferLook {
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
  kit::Box buy = kit::At({1, 0}, {-160, 74}, {260, kit::kTheme.touch});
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
  float offerHeight = 360;  // a list offer's row
  Color limitBack = Color::RGB(0xEE, 0xEA, 0xFF);
  float priceText = 42;
  float ribbonDrop = kit::kTheme.shadow.chipDrop, ribbonRadius = 40;  // a pop-up's ribbon
};
const OfferMetrics kO;

// Offer pop-ups.
struct PopupMetrics {
  Vec2 card{900, 660};
  float noLivesExtra = 150;  // the no-more-lives card holds a "More Lives" button too
  float chipsY = 86;         // the counters stand above the card's top edge
  float chipsReach = 210;    // the counters' top over the card's top edge
  float fitMargin = 24;      // the whole pop-up stays this far inside the safe area
  float fitY = -40;
  kit::Box ribbon = kit::At({0.5f, 1}, {0, 10}, {620, 120});
  float ribbonText = 58;
  float chipX = 230, chipLift = 70, noLivesChipX = 180, noLivesChipWidth = 420;
  kit::Box close = kit::At({1, 1}, {-24, -24}, {kit::kTheme.touch, kit::kTheme.touch});
  kit::Box moreLives = kit::At({0.5f, 0}, {0, 210}, {520, kit::kTheme.touch});
  float moreLivesText = kit::kTheme.type.body;
  float ribbonInset = 10;
};
const PopupMetrics kP;

const Color kPriceGreen = Color::RGB(0x2F, 0xB8, 0x6E);

// --- offer panels

struct OfferParts {
  Node* card = nullptr;
  Node* valueBadge = nullptr;
  Node* limitChip = nullptr;
};

// The face of an offer: icon, title, contents, value badge, limit, time left, buy button
// and the "Purchased" overlay. Sized by its parent (the list row or the pop-up's card).
ValuePack* OfferFace(Node* holder, ValuePack* vp, Vec2 size, bool popup) {
  const OfferMetrics::OfferLook& o = popup ? kO.popupOffer : kO.listOffer;
  const float iconSize = o.icon;
  const float top = o.top;
  Node* card = kit::Fill(holder, "Card");
  kit::DropShadow(card, kO.offerDrop, kit::colors::kShadowSoft, kO.offerRadius);
  vp->panelImg = kit::AddImage(kit::Fill(card, "Face"), kit::colors::kCard, kO.offerRadius);
  vp->panelImg->raycastTarget = true;

  Node* iconBack = kit::Place(card, "IconBack", {0, 1}, {kO.iconCorner + iconSize / 2, top - iconSize / 2 + kO.iconCorner},
                              {iconSize, iconSize});
  kit::AddImage(iconBack, kO.iconDisc, iconSize / 2);
  Node* iconNode = kit::Fill(iconBack, "Icon", iconSize * kO.iconInset);
  vp->icon = kit::AddSprite(iconNode, "");

  // The texts stretch with the card: what the card's width grows by, they get.
  const float textLeft = kO.iconCorner + kO.textGap + iconSize;
  auto textRow = [&](const char* name, float y, float height, float rightReserve) {
    return kit::Place(card, name, {{0, 1}, {1, 1}, {0, 1}, {textLeft, y}, {-(textLeft + rightReserve), height}});
  };
  vp->title = kit::AddLabel(textRow("Title", top + kO.offerTitleAbove, kO.offerTitleHeight, kO.textTitleReserve), "", o.title,
                            kit::colors::kInk, kit::kDisplayFont, TextAlign::Left);
  kit::ShrinkToFit(vp->title, kO.offerTitleTextMin, true);
  vp->description =
      kit::AddLabel(textRow("Description", top - kO.descriptionBelow, o.descriptionHeight, kO.textReserve), "",
                    o.description, kit::colors::kMuted, kit::kBodyFont, TextAlign::Left);
  vp->description->valign = TextVAlign::Top;
  vp->description->lineSpacing = kO.descriptionLines;
  kit::ShrinkToFit(vp->description, kO.descriptionTextMin);

  // The value badge leans over the top right corner.
  Node* badge = kit::Place(card, "ValueBadge", {1, 1}, {kO.badgeX, o.badgeY}, kO.badge);
  badge->rotation = kO.badgeTilt;
  kit::AddImage(badge, kit::colors::kAccentDeep, kO.badgeRadius);
  vp->value =
      kit::AddLabel(kit::Fill(badge, "Value", kO.badgeInset), "", kO.badgeText, Color(1, 1, 1), kit::kDisplayFont);
  vp->value->lineSpacing = kO.badgeLines;
  kit::ShrinkToFit(vp->value, kO.badgeTextMin);

  // Bottom row: purchases left, time left, the buy button. The limit's chip shows with its text.
  Node* limitNode = kit::Place(card, "Limit", kO.limit);
  kit::AddImage(kit::Fill(limitNode, "Back"), kO.limitBack, kO.limit.size.y / 2);
  vp->limit = kit::AddLabel(kit::Fill(limitNode, "Text", kO.limitInset), "", kO.limitText, kit::colors::kViolet,
                            kit::kDisplayFont);
  kit::ShrinkToFit(vp->limit, kO.limitTextMin, true);

  vp->timeLeftObj = kit::Place(card, "TimeLeft", {0.5f, 0}, {popup ? 0.f : kO.timeLeftListX, kO.timeLeftY}, kO.timeLeft);
  kit::AddImage(vp->timeLeftObj, kit::colors::kWell, kO.timeLeft.y / 2);
  kit::AddSprite(kit::Place(vp->timeLeftObj, "Hourglass", kO.hourglass), "hourglass");
  Node* tl = kit::Place(vp->timeLeftObj, "Text", kO.timeLeftValue);
  vp->timeLeft = kit::AddLabel(tl, "", kO.timeLeftText, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(vp->timeLeft, kO.timeLeftTextMin, true);

  Image* buyFace = nullptr;
  vp->price = kit::Pill(card, shop::kBuy, kO.buy.anchorMin, kO.buy.offset, kO.buy.size, kPriceGreen, "", kO.priceText,
                   &buyFace);
  Node* buyNode = card->Find(shop::kBuy);
  kit::AddImage(buyNode, Color(0, 0, 0, 0))->raycastTarget = true;
  vp->button = buyNode->AddComponent<Button>();
  vp->button->targetGraphic = buyFace;

  // "Purchased" / "Expired" over the whole card.
  Node* over = kit::Fill(card, "Purchased");
  kit::AddImage(over, kO.purchasedVeil, kO.offerRadius)->raycastTarget = true;
  Node* stamp = kit::Place(over, "Stamp", kO.stamp);
  stamp->rotation = kO.stampTilt;
  kit::AddImage(stamp, kit::colors::kViolet, kO.stampRadius);
  vp->purchasedText = kit::AddLabel(kit::Fill(stamp, "Text", kO.stampInset), "Purchased", kO.stampText, Color(1, 1, 1),
                                    kit::kDisplayFont);
  kit::ShrinkToFit(vp->purchasedText, kO.stampTextMin, true);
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

}  // namespace

// --- the list's offers and the pop-ups

ValuePack* BuildListOffer(Node* parent) {
  Node* holder = kit::TopAnchored(parent, "ValuePack", kO.offerHeight);
  holder->sizeDelta.x = kO.offerWidth;
  auto* vp = holder->AddComponent<ValuePack>();
  OfferFace(holder, vp, holder->sizeDelta, false);
  vp->panel = PanelStates(holder);
  vp->arrange = ArrangeOffer;
  return vp;
}


// The offer pop-ups come with the scene that has a shop.
void AddOfferPopupTemplates(Node& scene) {
  SceneTemplates& templates = SceneTemplates::Of(scene);
  for (const char* resource : {ValuePack::kOfferPanel, ValuePack::kNoMoreLivesPanel})
    templates.Add(resource, [name = std::string(resource)]() -> Node* {
      ValuePack* vp = BuildOfferPopup(name);
      return vp ? vp->node() : nullptr;
    });
}

ValuePack* BuildOfferPopup(const std::string& resource) {
  Engine* engine = Engine::Get();
  Node* root = engine ? engine->sceneRoot() : nullptr;
  if (!root) return nullptr;
  const bool noLives = resource == "NoMoreLivesPanel";
  auto made = std::make_unique<Node>(resource);
  Node* layer = made.get();
  kit::Apply(layer, kit::Inset());
  kit::AddImage(kit::Fill(layer, "Shade"), kit::colors::kShade)->raycastTarget = true;

  const Vec2 cardSize = kP.card + Vec2{0, noLives ? kP.noLivesExtra : 0.f};
  Node* fit = kit::Place(layer, "Fit", {0.5f, 0.5f}, {0, kP.fitY}, cardSize);
  // The card, its ribbon and counters shrink together to a small screen.
  auto* fitter = layer->AddComponent<kit::FitSafeArea>();
  fitter->target = fit;
  fitter->margin = kP.fitMargin;
  fitter->reachX = kP.close.size.x / 2 + kP.close.offset.x;
  fitter->reachTop = kP.chipsReach;
  Node* holder = kit::Fill(fit, "Panel");
  auto* vp = layer->AddComponent<ValuePack>();
  OfferFace(holder, vp, cardSize, true);
  vp->panel = PanelStates(holder);
  vp->arrange = ArrangeOffer;

  // The ribbon over the card says why it is here.
  Node* ribbon = kit::Place(holder, "Ribbon", kP.ribbon);
  kit::DropShadow(ribbon, kO.ribbonDrop, kit::colors::kShadowSoft, kO.ribbonRadius);
  kit::AddImage(kit::Fill(ribbon, "Face"), noLives ? kit::colors::kAccentDeep : kit::colors::kViolet, kO.ribbonRadius);
  kit::AddLabel(kit::Fill(ribbon, "Text", kP.ribbonInset), noLives ? "Out of Lives!" : "Special Offer!", kP.ribbonText,
                Color(1, 1, 1), kit::kDisplayFont);

  Node *gemsChip = nullptr, *livesChip = nullptr;
  const float chipY = kP.chipsY + kP.chipLift;
  vp->gems = kit::CountChip(fit, shop::kPopupGems, {0.5f, 1}, {-kP.chipX, chipY}, kit::CountChipLooks{}.width, "gems", &gemsChip);
  vp->lives = kit::CountChip(fit, shop::kPopupLives, {0.5f, 1}, {noLives ? kP.noLivesChipX : kP.chipX, chipY},
                   noLives ? kP.noLivesChipWidth : kit::CountChipLooks{}.width, "hearth", &livesChip);
  vp->gemsTR = gemsChip;
  vp->livesTR = livesChip;
  vp->close = kit::RoundButton(holder, shop::kPopupClose, kP.close.anchorMin, kP.close.offset, kP.close.size.x,
                          kit::colors::kViolet, "close");
  if (noLives) {
    Label* more = nullptr;
    Image* face = nullptr;
    // Inside the card: a tap lands only within its parent's rectangle.
    Node* card = holder->Find("Card");
    more = kit::Pill(card, shop::kPopupStore, kP.moreLives.anchorMin, kP.moreLives.offset, kP.moreLives.size,
                kit::colors::kAccent, "More Lives <sprite name=hearth>", kP.moreLivesText, &face);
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
