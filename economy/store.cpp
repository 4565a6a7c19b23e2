/*
 * Runs the shop panel: it fills the rows from the remote values and the store's product data,
 * builds the offer list, and starts purchases. Opening activates the panel first and then, through
 * a zero-delay callback, refreshes the texts and scrolls to the requested section. Enabling the
 * panel registers the gem and life labels and rebuilds the offers; disabling it removes the
 * labels. The static pointer s names the current shop for callers that hold no reference. Gem
 * packs go to IAPOperator, while lives and boosters are paid for in gems through ItemManager.
 */
#include "economy/store.h"

#include <algorithm>
#include <cmath>

#include "economy/booster_buttons.h"
#include "economy/save_problems.h"
#include "economy/iap_operator.h"
#include "economy/item_manager.h"
#include "economy/remote.h"
#include "economy/value_pack.h"
#include "framework/uanim_object.h"
#include "framework/messages.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "framework/sound_cues.h"
#include "time/time_manager.h"
#include "economy/purchase_reports.h"

namespace mw {
namespace {

void Click() { SoundCues::Play("button_click", 1); }

// An id with no case, 3 included, becomes None, and BuyBooster then returns without spending
// anything.
ItemType BoosterOf(int boosterID) {
  switch (boosterID) {
    case 0: return ItemType::RevealOne;
    case 1: return ItemType::Reveal50;
    case 2: return ItemType::RevealOneKW;
    case 4: return ItemType::RemoveExtra;
    default: return ItemType::None;
  }
}

}  // namespace

// --- texts

std::string Store::Percent(float fraction) { return std::to_string(std::lround(fraction * 100.0f)) + "%"; }

// "Pile of Gems (My Game)" becomes "Pile of Gems". A missing title falls back to a number counted
// from 1, so index 0 shows "Gem Offer 1".
std::string Store::GemTitle(const std::optional<std::string>& storeTitle, int i) {
  const std::string title = storeTitle ? *storeTitle : "Gem Offer " + std::to_string(i + 1);
  // Each "(" up to the nearest ")" on its line goes, with one space before it.
  std::string shown;
  shown.reserve(title.size());
  size_t at = 0;
  while (at < title.size()) {
    // The size check comes before the look at the next character, so a title ending in a space is
    // not read past its end.
    const size_t open = title[at] == ' ' && at + 1 < title.size() && title[at + 1] == '(' ? at + 1 : at;
    if (title[open] == '(') {
      // Stopping at a line break as well keeps a bracket left open on one line from swallowing the
      // next. Such a bracket is copied like ordinary text.
      const size_t close = title.find_first_of(")\n\r", open + 1);
      if (close != std::string::npos && title[close] == ')') {
        at = close + 1;
        continue;
      }
    }
    shown += title[at++];
  }
  return shown;
}

// The ratio compares this pack's gems per unit of money with the reference: 1.25 adds "+25%",
// while 1 or less adds no bonus.
std::string Store::GemAmountText(int amount, float ratio, bool storeReady) {
  std::string text = std::to_string(amount) + " Gems";
  if (!storeReady) return text;
  text += " ";
  if (ratio > 1) text += "<material=\"CC H2\"><size=80%><#0f0> +" + Percent(ratio - 1);
  return text;
}

// --- lifecycle

void Store::Init() {
  s = this;
  // The offers' count-downs kept in the file need the offer list; it is ready now.
  TimeManager::RestoreHeldEvents();
  UpdatePanel();
}

// Without an animated panel the shop's own node is the one shown and hidden.
Node* Store::panel() const { return panelAnim ? panelAnim->node() : node(); }

void Store::OpenSceneStore(ItemType type, bool animate) {
  if (s)
    s->OpenStore(type, animate);
  else
    Log::Warning("<color=red>Store: </color>no shop to open at " + ItemTypeName(type));
}

// A closing panel still counts as open until its hide step has deactivated it.
bool Store::IsOpen() { return s && s->panel() && s->panel()->activeInHierarchy(); }

void Store::Awake() { Init(); }

// Labels added here must be removed with the same item types in OnPanelDisabled. The rebuild makes
// each showing start from the offers available now.
void Store::OnPanelEnabled() {
  if (gems) ItemManager::AddLabel(gems, gemsTR ? gemsTR : gems->node(), ItemType::Gems, false);
  if (lives) ItemManager::AddLabel(lives, livesTR ? livesTR : lives->node(), ItemType::Life, false);
  RebuildValuePacks();
}

void Store::OnPanelDisabled() {
  if (gems) ItemManager::RemoveLabel(gems, ItemType::Gems);
  if (lives) ItemManager::RemoveLabel(lives, ItemType::Life);
}

// If another shop has already taken s, destroying this one must leave that pointer alone.
void Store::OnDestroy() {
  if (s != this) return;
  s = nullptr;
}

// --- opening and closing

void Store::OpenStore(int itemID) {
  const ItemType type = static_cast<ItemType>(itemID);
  Log::Info("Open With ID: " + std::to_string(itemID) + "\nitem: " + ItemTypeName(type));
  OpenStore(type, false);
}

// The last requested section and scroll mode are kept in openedAt and openedAnimated. Dragging is
// locked during the opening animation and released by its callback, or at once when there is no
// animation.
void Store::OpenStore(ItemType type, bool animate) {
  openedAt = type;
  openedAnimated = animate;
  node()->SetActive(true);
  panel()->SetActive(true);
  if (scrollRect) scrollRect->vertical = false;
  if (BoosterButtons* b = BoosterButtons::Get()) b->ShowAllBoosters();
  // The handle may still hold a closing animation, whose callback would hide the panel just
  // activated.
  openAnim_.Stop();
  if (panelAnim)
    openAnim_ = panelAnim->ChangeState("enabled", openTime, [this] {
      if (scrollRect) scrollRect->vertical = true;
    });
  else if (scrollRect)
    scrollRect->vertical = true;
  UAnim::TimedCallback(
      node(),
      [this, type, animate] {
        Click();
        if (BoosterButtons* b = BoosterButtons::Get()) b->ShowAllBoosters();
        UpdatePanel();
        ScrollTo(type, animate);
      },
      0);
}

void Store::CloseStore() {
  Click();
  scrollAnim_.Stop();
  openAnim_.Stop();
  // With an animation this runs as its callback, so the panel stays visible while it closes;
  // without one it runs immediately.
  auto hide = [this] { panel()->SetActive(false); };
  if (panelAnim)
    openAnim_ = panelAnim->ChangeState("disabled", openTime, hide);
  else
    hide();
  if (BoosterButtons* b = BoosterButtons::Get()) b->CloseBoosters();
}

// Turns a section title's position into a content offset. With a margin of 50 and a title at y =
// -600 the result is -50 + 600 = 550. A missing title counts as y = 0.
float Store::ScrollTarget(ItemType type) const {
  auto below = [](float margin, Node* title) { return -margin - (title ? title->anchoredPosition.y : 0.0f); };
  float y = -5;
  switch (type) {
    case ItemType::Gems: y = below(gemsScroll, gemsTitle); break;
    case ItemType::Life: y = below(livesScroll, livesTitle); break;
    case ItemType::RevealOne:
    case ItemType::RevealOneKW:
    case ItemType::Reveal50:
    case ItemType::Reveal50KW:
    case ItemType::RemoveExtra: y = below(boosterScroll, boosterTitle); break;
    case ItemType::None: y = -5; break;
    default:
      Log::Warning("type: " + ItemTypeName(type));
      y = -5;
      break;
  }
  // The view never scrolls past the end of the content (or above its top).
  if (content && scrollRect && scrollRect->node()) {
    // Content 1000 high in a view 700 high leaves room for 300, so a target of 550 becomes 300 and
    // -5 becomes 0. The lower bound of zero matters when the content is shorter than the view,
    // since std::clamp needs its upper limit to be no less than its lower one.
    const float room = std::max(0.0f, content->size().y - scrollRect->node()->size().y);
    y = std::clamp(y, 0.0f, room);
  }
  return y;
}

void Store::ScrollTo(ItemType type, bool animate) {
  if (!content) return;
  const float to = ScrollTarget(type);
  // An earlier glide would keep writing the position, and leftover drag velocity would carry the
  // content away from the target, so both end before either branch.
  scrollAnim_.Stop();
  if (scrollRect) scrollRect->velocity = {};
  if (!animate) {
    content->anchoredPosition.y = to;
    return;
  }
  // The start is captured once; reading the moving position on each step would bend the path. From
  // 0 to 300, t = 0.5 gives 150.
  const float from = content->anchoredPosition.y;
  scrollAnim_ = UAnim::CustomAnim(
      node(), [this, from, to](float t) { content->anchoredPosition.y = from + (to - from) * t; }, {}, false,
      scrollTime);
}

// --- what the panel shows

void Store::UpdatePanel() {
  // A product can be known before the store is ready: its title then shows already, but the price
  // stays "N/A" and no bonus appears.
  const bool ready = IAPOperator::IsInitialized();
  const StoreValues& values = Remote::data().storeValues;
  const float reference = IAPOperator::referenceValue();
  for (int i = 0; i < 5; ++i) {
    const std::string id = "gems_" + std::to_string(i);
    const int amount = StoreValues::At(values.gemAmounts, static_cast<size_t>(i));
    const Product* product = IAPOperator::GetProductInfo(id);
    const size_t k = static_cast<size_t>(i);
    if (gemTitles[k])
      gemTitles[k]->SetText(GemTitle(product ? std::optional(product->metadata.localizedTitle) : std::nullopt, i));
    float ratio = 0;
    // 1200 gems at a price of 4 with a reference of 200 give 1200 / 4 / 200 = 1.5, shown as
    // "+50%". A zero price or reference would be a division by zero, so the ratio then stays 0.
    if (ready && product && product->metadata.localizedPrice > 0 && reference > 0)
      ratio = static_cast<float>(amount / product->metadata.localizedPrice / reference);
    if (gemAmounts[k]) gemAmounts[k]->SetText(GemAmountText(amount, ratio, ready));
    if (gemPrices[k]) gemPrices[k]->SetText(ready && product ? product->metadata.localizedPriceString : "N/A");
  }
  for (size_t j = 0; j < 2; ++j) {
    if (lifeAmounts[j]) lifeAmounts[j]->SetText(std::to_string(StoreValues::At(values.lifeAmounts, j)) + " Lives");
    if (lifePrices[j])
      lifePrices[j]->SetText(std::to_string(StoreValues::At(values.lifePrices, j)) + "<sprite name=gems>");
  }
  // These sprite tags pair with kBoosterRows by index, so both must keep the same order.
  static const char* kTags[5] = {"r1", "r50", "r1kw", "r50kw", "re"};
  for (size_t b = 0; b < 5; ++b) {
    const ItemType type = kBoosterRows[b];
    if (boosterAmounts[b])
      boosterAmounts[b]->SetText(std::string("Contains: <sprite name=") + kTags[b] + ">" +
                                 std::to_string(Items::Count(type)));
    // The product is taken in 64 bits before it is narrowed. BuyBooster computes its price the
    // same way, which keeps the shown and charged amounts equal.
    if (boosterPrices[b])
      boosterPrices[b]->SetText("<sprite name=gems>" + std::to_string(SaturatingAdd(0, int64_t{Items::Count(type)} * Items::Value(type))));
  }
  for (ValuePack* vp : packs_)
    if (vp && vp->data) {
      if (vp->price) vp->price->SetText(vp->data->Price());
      if (vp->value) vp->value->SetText(vp->data->ValueText());
    }
}

// Cancels a delayed rebuild, since this one does its work, and removes the old panels before
// anything can return early.
void Store::RebuildValuePacks() {
  rebuildLater_.Stop();
  for (ValuePack* vp : packs_)
    if (vp && vp->node()) vp->node()->DestroyImmediate();
  packs_.clear();
  if (!valuePackTransform || !refValuePack) return;
  std::vector<ValuePackData*> offers;
  for (const auto& vp : Remote::data().valuePacks)
    if (vp && vp->available()) offers.push_back(vp.get());
  // Offers with equal indexes keep their order from the remote data.
  std::stable_sort(offers.begin(), offers.end(), [](const ValuePackData* a, const ValuePackData* b) {
    return a->index < b->index;
  });
  float height = 0;
  for (ValuePackData* offer : offers) {
    ValuePack* panel = refValuePack(valuePackTransform);
    if (!panel) continue;
    panel->Setup(*offer);
    packs_.push_back(panel);
    height += panel->node()->sizeDelta.y;
  }
  const size_t n = packs_.size();
  // Three panels of 200 with a gap of 10 and padding of 20 give 600 + 20 + 20 = 640. An empty list
  // takes no height, and the test also keeps n - 1 from wrapping around at zero.
  const float listHeight = n ? height + offerGap * static_cast<float>(n - 1) + offerListPadding : 0;
  valuePackTransform->sizeDelta.y = listHeight;
  // ScrollTarget measures its scroll room from the content's height, so this must follow every
  // change of the list.
  if (content) content->sizeDelta.y = listHeight + contentBaseHeight;
  if (relayout) relayout();
}

void Store::OnOfferBought() {
  // A closed panel needs no work here, because enabling it rebuilds the list.
  if (!IsOpen()) return;
  bool boughtOut = false;
  for (ValuePack* vp : packs_)
    if (vp && vp->data && !vp->data->available()) boughtOut = true;
  if (!boughtOut) return;
  // The "Purchased" overlay shows for a moment before the offer leaves the list.
  rebuildLater_.Stop();
  // A further purchase within the 1.5 seconds restarts the wait, so its overlay gets the full time
  // too.
  rebuildLater_ = UAnim::TimedCallback(node(), [this] { RebuildValuePacks(); }, 1.5f);
}

// --- buying

void Store::BuyProduct(const std::string& prodID) { IAPOperator::BuyProductID(prodID); }

// Only asks; the gems are spent when the player confirms. Without a dialog system nothing can be
// confirmed, so nothing is bought.
void Store::BuyLives(int prodID) {
  if (prodID != 0 && prodID != 1) return;
  const StoreValues& values = Remote::data().storeValues;
  const size_t k = static_cast<size_t>(prodID);
  const int count = StoreValues::At(values.lifeAmounts, k);
  const int price = StoreValues::At(values.lifePrices, k);
  if (!Messages::Get()) return;
  // This early check only chooses which dialog to show. The purchase itself happens later, in
  // PurchaceLives, which can still fail.
  if (ItemManager::GemCount() < price) {
    Messages::Get()->ShowActionText("Not Enough Gems", "Buy more gems!", "Okay!",
                                       [] {
                                         // Goes through s instead of a captured pointer, so it
                                         // opens whichever shop is current when the button is
                                         // pressed, or none.
                                         if (s) s->OpenStore(ItemType::Gems, true);
                                       },
                                       true, true);
    return;
  }
  Messages::Get()->ShowActionText(
      "Need more Lives?",
      "Buy <sprite name=hearth>" + std::to_string(count) + " with <sprite name=gems>" + std::to_string(price), "Buy!",
      [this, prodID] {
        // PurchaceLives fills in the number of lives, and the animation uses that instead of the
        // count quoted in the dialog.
        int bought = 0;
        if (!ItemManager::PurchaceLives(prodID, bought) || !ItemManager::im) return;
        Label* from = lifeAmounts[static_cast<size_t>(prodID)];
        ItemManager::im->ValueExplosion(from ? from->node() : nullptr, livesTR ? livesTR : (lives ? lives->node() : nullptr),
                                        ItemType::Life, bought, true, std::nullopt, true);
      },
      true, true);
}

// Buys at once, without a confirmation. Three units worth 40 gems each cost 120; too few gems
// leads to the gem section instead of an error.
void Store::BuyBooster(int boosterID) {
  const ItemType type = BoosterOf(boosterID);
  if (type == ItemType::None) return;
  const int count = Items::Count(type);
  const int price = SaturatingAdd(0, int64_t{count} * Items::Value(type));
  const BuyResult result = ItemManager::BuyWithGems(price);
  if (result == BuyResult::NotEnoughGems) {
    OpenStore(ItemType::Gems, true);
    return;
  }
  if (result != BuyResult::Completed) {
    // A spend the disk refused: the reason is the disk's, not an "Error".
    if (result == BuyResult::Error && SaveProblems::ExplainRefusal()) return;
    if (Messages::Get())
      Messages::Get()->ShowText("Error Buying Booster", "Error: " + BuyResultName(result), "Okey :(");
    return;
  }
  // If the type has no row, this ends at 5, and the checks below use the shop's own node as the
  // starting point.
  size_t row = 0;
  while (row < 5 && kBoosterRows[row] != type) ++row;
  Label* amount = row < 5 ? boosterAmounts[row] : nullptr;
  Node* from = amount ? amount->node() : node();
  // The open shop covers the game's booster buttons (and the menu has none): the boosters
  // land on the row's own icon, where the player sees them arrive.
  Node* target = row < 5 ? boosterIcons[row] : nullptr;
  if (!target) target = (BoosterButtons::Get() ? BoosterButtons::Get()->Target(type) : nullptr);
  // Last fallback: with no visible target the boosters land where they started.
  if (!target || !target->activeInHierarchy()) target = from;
  if (ItemManager::im) ItemManager::im->ValueExplosion(from, target, type, count, true, std::nullopt, true);
  // Reached only after a completed spend, so refused purchases are not reported.
  PurchaseReports::SoftBuy("booster", ItemTypeName(type) + "_" + std::to_string(count), price);
}

}  // namespace mw
