// A store purchase that could not be credited is reported with its receipt.
#include <gtest/gtest.h>

#include "economy/iap_operator.h"
#include "inventory_fixture.h"
#include "support/analytics_recorder.h"

namespace mw {
namespace {

class PurchaseAnalyticsTest : public InventoryFixture {};

TEST_F(PurchaseAnalyticsTest, AProductNotReceivedIsReportedWithThePurchase) {
  CreateInventory();
  AnalyticsRecorder rec;
  Product bought;
  bought.definitionId = "com.mindweave.wordgame.mystery_item";
  bought.receipt = "receipt-1";
  bought.transactionID = "T-9";
  EXPECT_FALSE(IAPOperator::ProsessPurchase("mystery_item", &bought));
  ASSERT_EQ(rec.Events(), std::vector<std::string>{"hardbuy_completed_product_not_received"});
  EXPECT_EQ(rec.calls->back().values, (AnalyticsValues{{"product", std::string("mystery_item")},
                                                       {"receipt", std::string("receipt-1")},
                                                       {"transactionID", std::string("T-9")}}));
  IAPOperator::Reset();
}

}  // namespace
}  // namespace mw
