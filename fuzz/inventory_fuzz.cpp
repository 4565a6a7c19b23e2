// The inventory file "items.txt": every line that parses counts, a damaged line costs only its
// own count, and what is written reads back unchanged and undamaged.
#include "economy/item_manager.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  std::vector<int> damaged;
  ItemManager::RewardLedger ledger;
  const ItemManager::FileCounts counts = ItemManager::ParseItemsText(fuzz::Text(data, size), &damaged, &ledger);
  for (int line : damaged) FUZZ_CHECK(line >= 1 && line <= 9, "damaged line number " + std::to_string(line));
  const std::string written = ItemManager::ItemsText(counts, ledger);
  std::vector<int> damagedAgain;
  ItemManager::RewardLedger ledgerAgain;
  const ItemManager::FileCounts again = ItemManager::ParseItemsText(written, &damagedAgain, &ledgerAgain);
  FUZZ_CHECK(again == counts, written);
  FUZZ_CHECK(ledgerAgain == ledger, written);
  FUZZ_CHECK(damagedAgain.empty(), written);
  FUZZ_CHECK(ItemManager::ItemsText(again, ledgerAgain) == written, written);
  return 0;
}
