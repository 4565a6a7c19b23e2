// A store purchase that could not be credited is reported with its receipt.
#include <gtest/gtest.h>

#include "economy/iap_operator.h"
#include "inventory_fixture.h"
#include "platform/services/purchasing.h"
#include "support/analytics_recorder.h"

namespace mw {
namespace {

class PurchaseAnalyticsTest : public InventoryFixture {};

TEST_F(PurchaseAnalyticsTest, AProductNotReceivedIsReportedWithThePurchase) {
  CreateInventory();
  AnalyticsRecorder rec;
  // The product carries the long store identifier while ProsessPurchase gets the short one. The
  // event must report the short one, together with the receipt and transaction of this product.
  Product bought;
  bought.definitionId = "com.mindweave.wordgame.mystery_item";
  bought.receipt = "receipt-1";
  bought.transactionID = "T-9";
  EXPECT_FALSE(IAPOperator::ProsessPurchase("mystery_item", &bought));
  // The whole event list is compared, so an extra event fails the test too.
  ASSERT_EQ(rec.Events(), std::vector<std::string>{"hardbuy_completed_product_not_received"});
  EXPECT_EQ(rec.calls->back().values, (AnalyticsValues{{"product", std::string("mystery_item")},
                                                       {"receipt", std::string("receipt-1")},
                                                       {"transactionID", std::string("T-9")}}));
  IAPOperator::Reset();
}

TEST_F(PurchaseAnalyticsTest, ABoughtGemPackIsReportedToTheAttributionService) {
  CreateInventory();
  engine->sceneRoot()->CreateChild("IAP")->AddComponent<IAPOperator>();
  // With answerAtOnce set, the purchase goes through without a separate step to answer the sheet.
  RecordingPaymentSheet::Install()->answerAtOnce = true;
  AnalyticsRecorder rec;
  IAPOperator::InitializePurchasing();
  // Initialization needs the engine to run before products can be looked up, and the purchase
  // below likewise needs a run before its event is there.
  Run(1);
  ASSERT_TRUE(IAPOperator::IsInitialized());
  const Product* product = IAPOperator::GetProductInfo("gems_0");
  ASSERT_NE(product, nullptr);
  IAPOperator::BuyProductID("gems_0");
  Run(1);
  PaymentSheet::Set(nullptr);
  // This being the only event also shows that the pack wasn't reported as not received.
  ASSERT_EQ(rec.Events(), std::vector<std::string>{"af_purchase"});
  const auto& texts = rec.calls->back().texts;
  // An assertion that stops the test, since the lines below index up to texts[4].
  ASSERT_EQ(texts.size(), 5u);
  // The local store's authored price of the smallest pack.
  EXPECT_EQ(texts[0], (std::pair<std::string, std::string>{"af_currency", "USD"}));
  EXPECT_EQ(texts[1], (std::pair<std::string, std::string>{"af_revenue", "0.99"}));
  EXPECT_EQ(texts[2], (std::pair<std::string, std::string>{"af_quantity", "1"}));
  EXPECT_EQ(texts[3], (std::pair<std::string, std::string>{"af_content_id", "gems_0"}));
  EXPECT_EQ(texts[4].first, "af_receipt_id");
  // The test fixes no receipt value here, so it only asks that one is present.
  EXPECT_FALSE(texts[4].second.empty());
  IAPOperator::Reset();
}

}  // namespace
}  // namespace mw
