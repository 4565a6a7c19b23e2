// The shop panel's logic: the texts it writes, where it scrolls, what each buy button does.
#include "economy/store.h"

#include <gtest/gtest.h>

#include "economy/value_pack.h"
#include "framework/uanim_object.h"
#include "platform/ui.h"
#include "economy/save_problems.h"
#include "meta/message_manager.h"
#include "shop_fixture.h"

namespace mw {
namespace {

// The rows pin one rule: from a "(" to the first ")" after it, the text goes, along with at most
// one space before it. So "Gems  (two spaces)" keeps one of its two spaces, and "((nested)) pack"
// loses "((nested)" and keeps ") pack". A bracket that never closes, or that has a line break
// inside, stays. An empty title stays empty; only a missing one falls back to the offer's number,
// counted from 1.
TEST(StoreTexts, GemTitlesLoseTheirBracketedPart) {
  struct Row {
    std::optional<std::string> title;
    int i;
    const char* shown;
  };
  const Row rows[] = {{"100 Gems (Mindweave)", 0, "100 Gems"},
                      {"100 Gems(Mindweave)", 0, "100 Gems"},
                      {"Pile (big) of (shiny) gems", 0, "Pile of gems"},
                      {"Plain", 0, "Plain"},
                      {"Gems  (two spaces)", 0, "Gems "},
                      {"Gems (unclosed", 0, "Gems (unclosed"},
                      {"Gems (a) (b", 0, "Gems (b"},
                      {"((nested)) pack", 0, ") pack"},
                      {"Gems (first\nline) end", 0, "Gems (first\nline) end"},
                      {"(All) gems", 0, " gems"},
                      {"", 0, ""},
                      {std::nullopt, 2, "Gem Offer 3"}};
  for (const Row& row : rows) EXPECT_EQ(Store::GemTitle(row.title, row.i), row.shown) << row.title.value_or("-");
}

// The second argument is a ratio and the text shows what exceeds 1: 1.1 gives +10%. 1.3f is stored
// slightly below 1.3, so the percentage has to be rounded; cutting it off would show 29. At a
// ratio of exactly 1 the bonus is left out but the space before it remains.
TEST(StoreTexts, GemAmountsShowTheirBonusOnlyWithAStore) {
  EXPECT_EQ(Store::GemAmountText(550, 1.1f, false), "550 Gems");
  EXPECT_EQ(Store::GemAmountText(100, 1.0f, true), "100 Gems ");
  EXPECT_EQ(Store::GemAmountText(550, 1.1f, true), "550 Gems <material=\"CC H2\"><size=80%><#0f0> +10%");
  EXPECT_EQ(Store::GemAmountText(6500, 1.3f, true), "6500 Gems <material=\"CC H2\"><size=80%><#0f0> +30%");
  EXPECT_EQ(Store::Percent(0.25f), "25%");
  EXPECT_EQ(Store::Percent(1.0f), "100%");
}

// Builds a small shop by hand. The Store sits on the layer, outside the panel that the animation
// switches on and off. The section titles stand at known depths, so the tests can work out each
// scroll position.
class StoreTest : public ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
    CreateTimeManager(1200);
    CreateInventory();
    Node* layer = engine->sceneRoot()->CreateChild("StoreLayer");
    Node* panel = layer->CreateChild("Store");
    panel->Stretch();
    auto* anim = panel->AddComponent<UAnimObject>();
    anim->AddState(UAnimState::Make("enabled").Enabled(true));
    anim->AddState(UAnimState::Make("disabled").Enabled(false));
    panel->AddComponent<StorePanel>();
    Node* view = panel->CreateChild("View");
    view->Stretch();
    auto* scroll = view->AddComponent<ScrollRect>();
    Node* content = view->CreateChild("Content");
    // The content hangs from the top edge of the view, so scrolling down makes its y grow: a title
    // at -800 reaches the top when y is 800. The height of 6000 leaves room to scroll to the
    // lowest title.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 6000};
    scroll->content = content;
    auto title = [&](const char* name, float y) {
      Node* t = content->CreateChild(name);
      t->anchorMin = t->anchorMax = {0.5f, 1};
      t->pivot = {0.5f, 1};
      t->anchoredPosition = {0, y};
      return t;
    };
    store = layer->AddComponent<Store>();
    panel->GetComponent<StorePanel>()->store = store;
    store->panelAnim = anim;
    store->scrollRect = scroll;
    store->content = content;
    store->gemsTitle = title("Gems", -800);
    store->livesTitle = title("Lives", -2000);
    store->boosterTitle = title("Boosters", -2600);
    // Five gem packs and two life packs match the lists in kShopDefaults; the boosters also have
    // five slots.
    for (size_t i = 0; i < 5; ++i) {
      store->gemAmounts[i] = Text("GemAmount");
      store->gemPrices[i] = Text("GemPrice");
      store->gemTitles[i] = Text("GemTitle");
      store->boosterAmounts[i] = Text("BoosterAmount");
      store->boosterPrices[i] = Text("BoosterPrice");
    }
    for (size_t j = 0; j < 2; ++j) {
      store->lifeAmounts[j] = Text("LifeAmount");
      store->lifePrices[j] = Text("LifePrice");
    }
    // The panel starts closed, so a test that finds it open knows its own call opened it.
    anim->SetState("disabled");
    Frame();
  }
  // Parents the label to the store's content, so store->content has to be set before the first
  // call.
  Label* Text(const std::string& name) { return CreateLabel(name, store->content); }

  Store* store = nullptr;
};

TEST_F(StoreTest, ItBecomesTheShopOfTheGame) {
  EXPECT_EQ(Store::s, store);
  EXPECT_FALSE(Store::IsOpen());
  // The static call has to reach this instance, which the check of openedAt below confirms. The
  // 0.8 seconds let the panel's animation finish before IsOpen is read.
  Store::OpenSceneStore(ItemType::Life, false);
  Run(0.8);
  EXPECT_TRUE(Store::IsOpen());
  EXPECT_EQ(store->openedAt, ItemType::Life);
  store->CloseStore();
  Run(0.8);
  EXPECT_FALSE(Store::IsOpen());
}

TEST_F(StoreTest, OpensAtTheSectionItIsAskedFor) {
  struct Row {
    ItemType type;
    float y;
  };
  // Each expected y is the title's depth less a margin that shows some space above it: 140 for
  // gems, 200 for lives, 250 for boosters. None comes last on purpose: the view then stands at
  // 2350 and has to return to the top.
  const Row rows[] = {{ItemType::Gems, 800 - 140},      {ItemType::Life, 2000 - 200},
                      {ItemType::RevealOne, 2600 - 250}, {ItemType::RemoveExtra, 2600 - 250},
                      {ItemType::Reveal50KW, 2600 - 250}, {ItemType::None, 0}};
  for (const Row& row : rows) {
    store->OpenStore(row.type, false);
    Run(0.1);
    EXPECT_FLOAT_EQ(store->content->anchoredPosition.y, row.y) << ItemTypeName(row.type);
  }
  logs.Clear();
  store->OpenStore(static_cast<int>(ItemType::Keys));
  Run(0.1);
  EXPECT_TRUE(logs.Contains("Open With ID: 3\nitem: Keys"));
  EXPECT_TRUE(logs.Contains(LogLevel::Warning, "type: Keys"));
  EXPECT_FLOAT_EQ(store->content->anchoredPosition.y, 0) << "-5 is above the top: the view stops there";
  // With animation the content glides there.
  store->OpenStore(ItemType::Life, true);
  // The glide starts from 0, where the Keys case left the view. After 0.3 seconds it is still
  // short of 1800, and after 0.9 it has arrived.
  Run(0.3);
  EXPECT_LT(store->content->anchoredPosition.y, 2000 - 200);
  Run(0.6);
  EXPECT_FLOAT_EQ(store->content->anchoredPosition.y, 2000 - 200);
}

TEST_F(StoreTest, ThePanelTextsFollowTheStoreAndTheShopValues) {
  // No store has answered yet, so prices and titles show their fallbacks while amounts come from
  // the remote values. A booster's price is its amount times its unit value: 2 half reveals at 25
  // make 50. Slot 3 has no amount in the record and shows 0.
  store->UpdatePanel();
  EXPECT_EQ(store->gemPrices[0]->text(), "N/A");
  EXPECT_EQ(store->gemTitles[1]->text(), "Gem Offer 2");
  EXPECT_EQ(store->gemAmounts[2]->text(), "1200 Gems");
  EXPECT_EQ(store->lifeAmounts[1]->text(), "10 Lives");
  EXPECT_EQ(store->lifePrices[1]->text(), "90<sprite name=gems>");
  EXPECT_EQ(store->boosterAmounts[1]->text(), "Contains: <sprite name=r50>2");
  EXPECT_EQ(store->boosterPrices[1]->text(), "<sprite name=gems>50");
  EXPECT_EQ(store->boosterAmounts[3]->text(), "Contains: <sprite name=r50kw>0");
  ReadyStore();  // the store's answer refreshes the panel
  EXPECT_EQ(store->gemPrices[0]->text(), "€1.00");
  EXPECT_EQ(store->gemTitles[2]->text(), "1200 Gems");
  // 1200 gems for 10.00 against 100 for 1.00: a bonus of 20%.
  EXPECT_EQ(store->gemAmounts[2]->text(), "1200 Gems <material=\"CC H2\"><size=80%><#0f0> +20%");
  // The first pack is the yardstick for the others, so its own ratio is 1 and it shows no bonus.
  EXPECT_EQ(store->gemAmounts[0]->text(), "100 Gems ");
}

TEST_F(StoreTest, BoostersForGems) {
  ItemManager::SetGems(100, true);
  store->BuyBooster(3);  // the key-word half reveal is not sold
  // There are five booster slots, so index 7 matches none and must cost nothing.
  store->BuyBooster(7);
  EXPECT_EQ(ItemManager::GemCount(), 100);
  store->BuyBooster(1);  // two half reveals at 25 each
  EXPECT_EQ(ItemManager::GemCount(), 50);
  EXPECT_EQ(ItemManager::Reveal50Count(), 2);
  store->BuyBooster(4);  // three remove-extras at 20: too dear now, so the gem packs open
  EXPECT_EQ(ItemManager::GemCount(), 50);
  EXPECT_EQ(ItemManager::RemoveExtraCount(), 0);
  Run(1);
  EXPECT_TRUE(Store::IsOpen());
  EXPECT_FLOAT_EQ(store->content->anchoredPosition.y, 800 - 140);
}

TEST_F(StoreTest, ABoosterTheDiskRefusesSaysWhy) {
  ItemManager::SetGems(100, true);
  Node* n = engine->sceneRoot()->CreateChild("Messages");
  auto* messages = n->AddComponent<MessageManager>();
  messages->titleTxt = n->CreateChild("Title")->AddComponent<Label>();
  messages->contentTxt = n->CreateChild("Body")->AddComponent<Label>();
  // Writes start to fail only now, because SetGems above saves too and the 100 gems must be in
  // place first. The purchase would cost 50 and add 2 half reveals; neither change may remain once
  // the save fails.
  static_cast<MemoryStorage&>(Storage::Get()).failWrites = true;
  store->BuyBooster(1);
  EXPECT_EQ(ItemManager::GemCount(), 100);
  EXPECT_EQ(ItemManager::Reveal50Count(), 0);
  EXPECT_EQ(messages->titleTxt->text(), SaveProblems::kTitle);
  EXPECT_NE(messages->contentTxt->text().find("the disk is full"), std::string::npos) << messages->contentTxt->text();
}

TEST_F(StoreTest, OffersListedAreTheAvailableOnesInIndexOrder) {
  std::vector<std::string> built;
  store->valuePackTransform = store->content->CreateChild("Offers");
  // The store calls this to make each offer's panel. The fixed height of 300 is what the sums
  // below count.
  store->refValuePack = [&](Node* parent) {
    Node* n = parent->CreateChild("Offer");
    n->sizeDelta = {900, 300};
    return n->AddComponent<ValuePack>();
  };
  // The index is changed before the store opens, since the list is built then. At -1 the little
  // pack moves ahead of the starter pack, which has 0.
  Remote::FindValuePack("little_pack")->index = -1;
  store->OpenStore(ItemType::None, false);
  Run(0.1);
  for (ValuePack* vp : store->offerPanels()) built.push_back(vp->data->productID);
  EXPECT_EQ(built, (std::vector<std::string>{"little_pack", "starter_value_pack", "large_pack"}));
  // Three panels, two gaps of 30 and 35 more make 995. The content is then resized to that plus
  // 1900, which is 2895 and replaces the fixture's 6000.
  EXPECT_FLOAT_EQ(store->valuePackTransform->sizeDelta.y, 3 * 300 + 2 * 30 + 35);
  EXPECT_FLOAT_EQ(store->content->sizeDelta.y, 3 * 300 + 2 * 30 + 35 + 1900);
}

}  // namespace
}  // namespace mw
