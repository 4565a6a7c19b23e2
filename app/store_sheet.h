#pragma once
// The local store's payment sheet: slides up over everything like a phone's purchase sheet,
// with the product's title and price, "Buy" and "Cancel".
#include "platform/services/purchasing.h"

namespace mw {

namespace sheet {
inline constexpr const char* kSheet = "StoreSheet";
inline constexpr const char* kBuy = "StoreSheet: Buy";
inline constexpr const char* kCancel = "StoreSheet: Cancel";
}  // namespace sheet

// Shows the sheet for a purchase over the current scene; the answer goes to the request.
void PresentStoreSheet(const PaymentSheetRequest& request);
// Makes it the local store's sheet (once, at start-up).
void InstallStoreSheet();

}  // namespace mw
