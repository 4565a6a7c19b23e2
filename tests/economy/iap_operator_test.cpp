// Purchases through the local store: the purchase states, what each product credits, and
// what never reaches the log.
#include "economy/iap_operator.h"

#include <gtest/gtest.h>

#include "app/message_layer.h"
#include "economy/prefs.h"
#include "economy/remote.h"
#include "meta/message_manager.h"
#include "shop_fixture.h"

namespace mw {
namespace {

// The store is not ready after SetUp. A test that needs one calls ReadyStore itself, so the same
// fixture also serves the purchase that fails before initialisation.
class PurchaseTest : public ShopFixture {
 protected:
  // The base SetUp comes first because the helpers below hang their nodes on its engine. The
  // closing Frame lets the inventory start, as it is only awake when created.
  void SetUp() override {
    ShopFixture::SetUp();
    CreateTimeManager(1200);
    CreateInventory();
    Frame();
  }
  // Starts a purchase and records what its callback says.
  void Buy(const std::string& id) {
    // One entry is added per callback. An empty list therefore means no answer yet, and comparing
    // the whole list checks the answer and the number of calls together.
    IAPOperator::BuyProductID(id, [this](bool ok) { results.push_back(ok); });
  }
  std::vector<bool> results;
};

TEST_F(PurchaseTest, NotReadyFailsAtOnceAndUnlocks) {
  Buy("gems_2");
  // No frame or store step has run since Buy, so a single false here shows that the callback was
  // called inside BuyProductID itself.
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(IAPOperator::lockBuy);
  EXPECT_TRUE(sheet->requests.empty());
  EXPECT_TRUE(logs.Contains("BuyProductID FAIL. Not initialized."));
}

TEST_F(PurchaseTest, TheNoStoreNeverBecomesReady) {
  // The factory is swapped before Reset and InitializePurchasing, so the initialisation under test
  // runs against NoStore.
  PurchasingStore::SetFactory([] { return std::make_unique<NoStore>(); });
  IAPOperator::Reset();
  IAPOperator::InitializePurchasing();
  StepStore(5);
  EXPECT_FALSE(IAPOperator::IsInitialized());
  EXPECT_TRUE(logs.Contains("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable"));
  // NaN is how the operator says it has no reference value. It has to be tested with isnan,
  // because NaN compares unequal even to itself.
  EXPECT_TRUE(std::isnan(IAPOperator::referenceValue()));
  Buy("gems_0");
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(IAPOperator::lockBuy);
}

// Follows a purchase through both halves. Buy takes the lock and puts one request on the sheet,
// and AnswerSheet then credits the gems, calls back and releases the lock.
TEST_F(PurchaseTest, AGemPackBoughtOnTheSheetCreditsItsAmount) {
  ReadyStore();
  Buy("gems_2");
  EXPECT_TRUE(IAPOperator::lockBuy);
  ASSERT_EQ(sheet->requests.size(), 1u);
  EXPECT_EQ(sheet->requests[0].title, "1200 Gems (Test)");
  EXPECT_EQ(sheet->requests[0].price, "€10.00");
  EXPECT_TRUE(results.empty()) << "nothing happens until the player chooses";
  AnswerSheet(true);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_FALSE(IAPOperator::lockBuy);
  EXPECT_EQ(ItemManager::GemCount(), 1200);
  // The first line of the items file holds the gem count. Taking five characters includes the line
  // break, so a longer number such as 12000 would not pass for 1200.
  EXPECT_EQ(ItemsFile().substr(0, 5), "1200\n");
  const Product* p = IAPOperator::GetProductInfo("gems_2");
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->transactionID.empty());
  // One transaction id ties three places together: the product, its receipt text and the stored
  // purchase line.
  EXPECT_NE(p->receipt.find(p->transactionID), std::string::npos);
  EXPECT_NE(StoredFile("purchases.jsonl").find(p->transactionID), std::string::npos);
}

// With 1200 added to INT32_MAX - 100, the sum would pass the limit by 1100. The total is held at
// INT32_MAX instead of wrapping to a negative count, and the purchase still reports success.
TEST_F(PurchaseTest, GemsBoughtNearTheLimitStopAtIt) {
  ReadyStore();
  ItemManager::SetGems(INT32_MAX - 100, true);
  Buy("gems_2");
  AnswerSheet(true);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(ItemManager::GemCount(), INT32_MAX);
  // The limit has ten digits, so eleven characters cover the number and its line break.
  EXPECT_EQ(ItemsFile().substr(0, 11), "2147483647\n");
}

TEST_F(PurchaseTest, ACancelledSheetChangesNothing) {
  ReadyStore();
  ItemManager::SetGems(40, true);
  // Read after SetGems has written the 40 gems, so the later comparison shows that cancelling
  // altered nothing in the whole file, not just the gem line.
  const std::string before = ItemsFile();
  Buy("gems_1");
  AnswerSheet(false);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(IAPOperator::lockBuy);
  EXPECT_EQ(ItemsFile(), before);
  EXPECT_EQ(StoredFile("purchases.jsonl"), "<none>");
  EXPECT_TRUE(logs.Contains("PurchaseFailureReason: UserCancelled"));
}

// The refused request is dropped without any callback, not answered with false, so a caller must
// not wait for one. The first purchase keeps its own callback and credits its 100 gems; nothing
// from gems_4 arrives.
TEST_F(PurchaseTest, ASecondRequestWhilePendingIsIgnoredEntirely) {
  ReadyStore();
  Buy("gems_0");
  bool secondCalled = false;
  IAPOperator::BuyProductID("gems_4", [&](bool) { secondCalled = true; });
  EXPECT_TRUE(logs.Contains("Initialize Purchase pending..."));
  EXPECT_EQ(sheet->requests.size(), 1u);
  AnswerSheet(true);
  EXPECT_FALSE(secondCalled);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(ItemManager::GemCount(), 100);
}

// The store is ready here, so the failure comes from the product lookup. It has to release the
// lock as well, or later purchases would be ignored as pending.
TEST_F(PurchaseTest, AnUnknownProductFailsAtOnce) {
  ReadyStore();
  Buy("major_value_pack");  // set up, but missing from the store's catalogue
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(IAPOperator::lockBuy);
  EXPECT_TRUE(sheet->requests.empty());
}

// Lives are filled up to the maximum, not added to: 3 becomes 5, while 8 is already above it and
// must not be cut down to 5.
TEST_F(PurchaseTest, AnOfferCreditsItsBundleRefillsLivesAndCountsThePurchase) {
  ReadyStore();
  struct Row {
    int livesBefore;
    int livesAfter;  // the maximum here is 5
  };
  for (const Row& row : {Row{3, 5}, Row{8, 8}}) {
    ItemManager::SetLives(row.livesBefore, true);
    // Read again on each turn because the first purchase leaves its 300 gems behind for the
    // second.
    const int gems = ItemManager::GemCount();
    Buy("little_pack");
    AnswerSheet(true);
    EXPECT_EQ(ItemManager::GemCount(), gems + 300);
    EXPECT_EQ(ItemManager::LivesCount(), row.livesAfter) << row.livesBefore;
  }
  // Two purchases were made in the loop, so the count is 2 in the offer itself and in the stored
  // preference under the product id.
  EXPECT_EQ(Remote::FindValuePack("little_pack")->buyCount(), 2);
  EXPECT_EQ(Prefs::GetInt("little_pack", 0), 2);
}

TEST_F(PurchaseTest, APaidProductThatCannotBeCreditedReportsFailure) {
  ReadyStore();
  bool called = false, ok = true;
  // The callback is set by hand and ProsessPurchase is called directly. This plays a payment the
  // store has completed for a product the shop does not know, without going through the sheet.
  IAPOperator::callback = [&](bool b) {
    called = true;
    ok = b;
  };
  EXPECT_FALSE(IAPOperator::ProsessPurchase("ghost_pack"));
  EXPECT_TRUE(called);
  EXPECT_FALSE(ok) << "paid for but not received is not a success";
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "pack not found: ghost_pack"));
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "Purchace Failed: ghost_pack - not found, products:\ngems_0"));
  // A word with neither "gems" nor "pack", and a gem pack number the shop does not have.
  for (const char* id : {"mystery", "gems_9", "gems_x"}) {
    EXPECT_FALSE(IAPOperator::ProsessPurchase(id)) << id;
  }
  EXPECT_EQ(ItemManager::GemCount(), 0);
}

// The gem pack numbers at the edges of the shop's list: the last one credits its amount, the
// first past the end (one the store may still sell) credits nothing and fails.
TEST_F(PurchaseTest, OnlyGemPackNumbersTheShopHasAreCredited) {
  ReadyStore();
  const std::vector<int32_t>& amounts = Remote::data().storeValues.gemAmounts;
  // This must hold before the next line: size() - 1 on an empty list would wrap round to a huge
  // index.
  ASSERT_FALSE(amounts.empty());
  const size_t last = amounts.size() - 1;
  struct Case {
    std::string id;
    bool credited;
    int32_t gems;
  } cases[] = {
      {"gems_" + std::to_string(amounts.size()), false, 0},
      {"gems_" + std::to_string(last), true, amounts[last]},
      {"gems_-1", false, amounts[last]},
  };
  // The order of the cases matters because the gem total carries over. The first leaves 0, the
  // second brings it to amounts[last], and the failing "gems_-1" must leave it there.
  for (const Case& c : cases) {
    EXPECT_EQ(IAPOperator::ProsessPurchase(c.id), c.credited) << c.id;
    EXPECT_EQ(ItemManager::GemCount(), c.gems) << c.id;
  }
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "Gems Failed to add"));
}

// The value follows the current settings. The base pack grows from 100 to 250 gems while the
// store's price stays as it was, so the ratio moves from 100 to 250 without initialising the store
// again.
TEST_F(PurchaseTest, ReferenceValueIsGemsPerCurrencyUnitOfTheBasePack) {
  EXPECT_TRUE(std::isnan(IAPOperator::referenceValue()));
  ReadyStore();
  EXPECT_FLOAT_EQ(IAPOperator::referenceValue(), 100.0f);
  remoteService->next = nlohmann::json{{"store_values", "250#600#1300#2700#7000|6#12|45#80"}};
  remoteService->Fetch();
  remoteService->Poll();
  EXPECT_FLOAT_EQ(IAPOperator::referenceValue(), 250.0f);
}

// One purchase succeeds and one is cancelled, so the lines logged on both paths are searched. The
// transaction id comes from gems_3, the one that completed.
TEST_F(PurchaseTest, NoIdentifierReceiptOrTransactionInTheLog) {
  ReadyStore();
  Buy("gems_3");
  AnswerSheet(true);
  Buy("gems_1");
  AnswerSheet(false);
  const Product* p = IAPOperator::GetProductInfo("gems_3");
  ASSERT_TRUE(p);
  for (const LogLine& line : logs.lines()) {
    EXPECT_EQ(line.text.find(kAppId), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(p->transactionID), std::string::npos) << line.text;
  }
}

// With the game's dialogs in place: the waiting overlay while the sheet is open, and what
// the player is told when the store takes too long or a purchase cannot be credited.
class PurchaseDialogTest : public PurchaseTest {
 protected:
  // The message layer is built and given a frame before the store becomes ready, so the dialogs
  // are in place for whatever the purchases report.
  void SetUp() override {
    PurchaseTest::SetUp();
    mm = BuildMessageLayer(*engine->sceneRoot());
    Frame();
    ReadyStore();
  }
  MessageManager* mm = nullptr;
};

// The checks fall on either side of the ten second limit, at 1 and at 10.5 seconds. Passing it
// swaps the overlay for a dialog but does not end the purchase: the lock stays held, and a late
// answer still credits the 550 gems.
TEST_F(PurchaseDialogTest, ASheetLeftOpenTenSecondsSaysNoConnectionYetStillCompletes) {
  Buy("gems_1");
  Run(1);
  EXPECT_TRUE(mm->loadingShown());
  EXPECT_FALSE(mm->dialogShown());
  Run(9.5);
  EXPECT_FALSE(mm->loadingShown());
  EXPECT_TRUE(mm->dialogShown());
  EXPECT_EQ(mm->titleTxt->text(), "No Connection to Store");
  EXPECT_TRUE(IAPOperator::lockBuy) << "the purchase is still open";
  AnswerSheet(true);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(ItemManager::GemCount(), 550);
}

TEST_F(PurchaseDialogTest, TheOverlayGoesAsSoonAsTheStoreAnswers) {
  Buy("gems_0");
  Run(0.5);
  EXPECT_TRUE(mm->loadingShown());
  AnswerSheet(false);
  Run(0.1);
  EXPECT_FALSE(mm->loadingShown());
  // A further second shows that no dialog follows a cancelled purchase, and the shade must be gone
  // too.
  Run(1);
  EXPECT_FALSE(mm->dialogShown());
  EXPECT_FALSE(mm->shade->node()->activeSelf());
}

// The purchase is processed without a sheet, so the dialog comes from the failed credit alone. It
// is looked for after 0.7 seconds of running, not at once.
TEST_F(PurchaseDialogTest, CompletedButNotCreditedShowsTheError) {
  IAPOperator::ProsessPurchase("ghost_pack");
  Run(0.7);
  EXPECT_TRUE(mm->dialogShown());
  EXPECT_EQ(mm->titleTxt->text(), "ERROR");
  EXPECT_EQ(mm->contentTxt->text(),
            "Transaction was completed, but product not received.\nSend email to Developer, to get refunds.\n");
}

}  // namespace
}  // namespace mw
