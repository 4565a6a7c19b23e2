/*
 * Turns an offer into texts for its price and worth, and runs the panel that sells it. A pop-up
 * goes through ShowPanel, Setup and Open in that order; Setup ties panel and offer together with
 * raw pointers both ways plus a count-down listener, and Unlink undoes these ties on the next
 * Setup or on destruction. Buying goes through IAPOperator, whose reward flight targets are
 * borrowed for the length of a pop-up's purchase.
 */
#include "economy/value_pack.h"

#include <cmath>

#include "economy/booster_buttons.h"
#include "economy/iap_operator.h"
#include "economy/item_manager.h"
#include "economy/store.h"
#include "economy/value_pack_data.h"
#include "framework/camera_move.h"
#include "framework/uanim_object.h"
#include "framework/uutil.h"
#include "platform/scene_templates.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "time/time_manager.h"

namespace mw {
namespace {

const Color kLimitedColor(1.0f, 0.93f, 0.55f, 1);  // a limited offer stands out in yellow
const Color kPlainColor(1, 1, 1, 1);

// Scale over a pop-up's opening: a little past full size, then settling.
float PopScale(float t) {
  // An overshooting ease: t = 0 gives 1 - 2.70158 + 1.70158 = 0, t = 0.5 already gives about 1.09,
  // and t = 1 gives exactly 1.
  const float c = 1.70158f;
  const float u = t - 1;
  return 1 + (c + 1) * u * u * u + c * u * u;
}

}  // namespace

// --- the offer's price and value (the store's side)

float ValuePackData::Value() const {
  const Product* product = IAPOperator::GetProductInfo(productID);
  const float reference = IAPOperator::referenceValue();
  // NaN stands for "no value known" and also keeps both divisions below away from a zero divisor;
  // ValueText tests for it.
  if (!product || product->metadata.localizedPrice <= 0 || std::isnan(reference) || reference <= 0)
    return std::nanf("");
  return static_cast<float>(items.value() / product->metadata.localizedPrice / reference);
}

std::string ValuePackData::ValueText() const {
  const float v = Value();
  if (!IAPOperator::IsInitialized() || std::isnan(v)) return "Good\nValue";
  // The multiple is used from 3 up: v = 3.4 gives m = 2 and "3x", while v = 2.5 gives m = 1 and
  // falls through to "+150%".
  const float m = std::floor(v - 1);
  if (m > 1) return std::to_string(static_cast<int>(m) + 1) + "x\nValue";
  return "+" + Store::Percent(v - 1) + "\nValue";
}

std::string ValuePackData::Price() const {
  const Product* product = IAPOperator::GetProductInfo(productID);
  if (!IAPOperator::IsInitialized() || !product) {
    Log::Info("product '" + productID + "' not found");
    return "N/A";
  }
  return product->metadata.localizedPriceString;
}

void ValuePackData::Show() {
  if (!available()) return;
  if (!SceneTemplates::Exists(ValuePack::kOfferPanel)) {
    Log::Error("ValuePackData: no pop-up template to show " + productID);
    return;
  }
  ValuePack* vp = ValuePack::ShowPanel(ValuePack::kOfferPanel);
  if (!vp) return;
  // Setup must run before Open: it puts the panel in its "timer" or "normal" state, which Open
  // then replaces with "panel" where that state exists.
  vp->Setup(*this);
  vp->Open();
}

// --- the panel

ValuePack* ValuePack::ShowPanel(const char* resource) {
  Node* n = SceneTemplates::Show(resource);
  return n ? n->GetComponent<ValuePack>() : nullptr;
}

void ValuePack::Setup(ValuePackData& offer) {
  // Drops the listener and back pointers of an offer shown earlier, while data still points at it.
  Unlink();
  // Not owned: the offer has to outlive this link, because Unlink still dereferences it when the
  // panel is destroyed.
  data = &offer;
  offer.transform = NodeRef(node());
  offer.valuePack = this;
  node()->name = NodeName(offer.productID);
  if (title) title->SetText(offer.name);
  if (value) value->SetText(offer.ValueText());
  if (description) description->SetText(offer.items.Description(true));
  if (price) price->SetText(offer.Price());

  using Type = ValuePackData::TimeFrameType;
  const bool timed = offer.timeFrameType == Type::Timer || offer.timeFrameType == Type::TimeFrame;
  if (timeLeftObj) timeLeftObj->SetActive(timed);
  if (panel && panel->HasState(timed ? "timer" : "normal")) panel->SetState(timed ? "timer" : "normal");
  if (timed) {
    auto end = TimeManager::timedEvents.Find(ValuePackData::EndEventId(offer.productID));
    // Fills in the time at once instead of leaving the label as it was until the count-down next
    // reports.
    if (end && end->startDate) WriteTimeLeft(end->SecondsLeft());
    // The listener captures this, so it is registered under an id made from this panel, by which
    // Unlink can remove it.
    offer.offerCountDown.AddListener(ListenerId(this, "timeLeft"), [this](int secondsLeft) { WriteTimeLeft(secondsLeft); });
  }
  if (icon) {
    icon->sprite = offer.iconPath;
    icon->node()->SetActive(!offer.iconPath.empty());
  }
  if (panelImg) panelImg->color = offer.offerLimit > 0 ? kLimitedColor : kPlainColor;
  if (button) button->onClick = [this] { BuyButton(); };
  if (close) close->onClick = [this] { Close(); };
  if (store) store->onClick = [this] {
    if (Store::s) Store::s->OpenStore(ItemType::Life, true);
    Close();
  };
  UpdatePurchaseCount();
  if (arrange) arrange(*this);
}

void ValuePack::WriteTimeLeft(int secondsLeft) {
  if (timeLeft) timeLeft->SetText(UUtil::SecsToTime(std::max(secondsLeft, 0), TimeFormat::HHMMSS));
}

void ValuePack::UpdatePurchaseCount() {
  if (!data) return;
  if (data->offerLimit > 0 && data->buyCount() >= data->offerLimit) SetOverlayText("Purchased", false);
  SetupLimit();
}

void ValuePack::SetupLimit() {
  if (!limit || !data) return;
  if (data->offerLimit == 0) {
    limit->node()->SetActive(false);
    return;
  }
  limit->node()->SetActive(true);
  // Clamped in case the count exceeds the limit. With a limit of 3 and one purchase the label
  // reads "2/3 left".
  const int left = std::max(0, data->offerLimit - data->buyCount());
  limit->SetText(std::to_string(left) + "/" + std::to_string(data->offerLimit) + " left");
}

// The flag describes the buy button, not the overlay: false shows the overlay and locks the
// button, true hides the overlay and unlocks it.
void ValuePack::SetOverlayText(const std::string& text, bool active) {
  if (purchased) {
    purchased->node()->SetActive(true);
    purchased->ModifyState(active ? "disabled" : "active", true, {}, kAnimTime);
  }
  if (purchasedText) purchasedText->SetText(text);
  if (button) button->interactable = active;
}

void ValuePack::BuyButton() {
  if (!data) return;
  const std::string product = data->productID;
  // A panel without counters of its own, as in the shop's list, leaves the current flight targets
  // alone.
  if (!gems && !lives) {
    IAPOperator::BuyProductID(product);
    return;
  }
  // The rewards of this purchase fly to the pop-up's own counters.
  NodeRef prevGems = IAPOperator::_gemsTR, prevLives = IAPOperator::_lives;
  IAPOperator::_gemsTR = NodeRef(gemsTR ? gemsTR : (gems ? gems->node() : nullptr));
  IAPOperator::_lives = NodeRef(livesTR ? livesTR : (lives ? lives->node() : nullptr));
  // The callbacks hold a node reference instead of this, since the pop-up may be gone before the
  // store answers or before the two seconds are over.
  NodeRef self(node());
  IAPOperator::BuyProductID(product, [prevGems, prevLives, self](bool) {
    // Restored whatever the result, and ahead of the check for a vanished pop-up, so the targets
    // do not stay on its counters.
    IAPOperator::_gemsTR = prevGems;
    IAPOperator::_lives = prevLives;
    Node* n = self.get();
    if (!n) return;
    UAnim::TimedCallback(
        n,
        [self] {
          if (Node* panelNode = self.get())
            if (auto* vp = panelNode->GetComponent<ValuePack>()) vp->Close();
        },
        2.0f);
  });
}

void ValuePack::Open() {
  if (panel && panel->HasState("panel")) panel->SetState("panel");
  // The card scales in; a pop-up's dim stays as it is.
  Node* card = panel ? panel->node() : node();
  card->scale = 0;
  UAnim::CustomAnim(node(), [card](float t) { card->scale = PopScale(t); }, [card] { card->scale = 1; }, false,
                    kAnimTime);
  if (BoosterButtons* b = BoosterButtons::Get()) b->ShowAllBoosters();
  if (CameraMove::cm) CameraMove::cm->blockingUI.push_back(NodeRef(node()));
}

void ValuePack::Close() {
  // The close button, the shop button and the delayed call after a purchase can all end up here;
  // only the first starts the animation and the destruction.
  if (closing_) return;
  closing_ = true;
  Log::Info("Close");
  if (BoosterButtons* b = BoosterButtons::Get()) b->CloseBoosters();
  // Passed as the end action of either animation, so the node stays alive until it has played.
  // Without an engine the node is only hidden.
  auto destroy = [this] {
    if (Engine* e = Engine::Get())
      e->Destroy(node());
    else
      node()->SetActive(false);
  };
  if (panel && panel->HasState("disabled")) {
    panel->ModifyState("disabled", true, destroy, kAnimTime);
    return;
  }
  Node* card = node();
  UAnim::CustomAnim(node(), [card](float t) { card->scale = 1 - t; }, destroy, false, kAnimTime);
}

void ValuePack::Unlink() {
  if (!data) return;
  data->offerCountDown.RemoveListener(ListenerId(this, "timeLeft"));
  // Another panel may have been set up for the same offer since; its link must survive this one's
  // end.
  if (data->valuePack == this) {
    data->valuePack = nullptr;
    data->transform = NodeRef();
  }
}

void ValuePack::OnEnable() {
  // The gem chip has its own icon; the life counter shows the time to the next life.
  if (gems) ItemManager::AddLabel(gems, gemsTR ? gemsTR : gems->node(), ItemType::Gems, false);
  if (lives) ItemManager::AddLabel(lives, livesTR ? livesTR : lives->node(), ItemType::Life, true);
}

// Mirrors OnEnable, so the labels are registered with ItemManager only while the pop-up is
// enabled.
void ValuePack::OnDisable() {
  if (gems) ItemManager::RemoveLabel(gems, ItemType::Gems);
  if (lives) ItemManager::RemoveLabel(lives, ItemType::Life);
}

void ValuePack::OnDestroy() { Unlink(); }

}  // namespace mw
