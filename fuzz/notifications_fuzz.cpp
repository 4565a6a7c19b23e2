// The desktop notification list "notifications.json": any text loads (a damaged file lists
// nothing); the list it then writes reads back to the same list.
#include "fuzz_support.h"
#include "platform/services/notifications.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  MemoryStorage* store = fuzz::FreshFolder();
  store->files[DesktopNotificationPlugin::kFile] = std::string(fuzz::Text(data, size));
  const std::vector<DesktopNotificationPlugin::Scheduled> pending = DesktopNotificationPlugin::Pending();
  DesktopNotificationPlugin plugin;
  PlatformActivity activity;
  plugin.cancelAll(activity);
  for (const auto& s : pending) plugin.ScehuleNotification(s.time, s.type, s.title, s.text);
  const std::vector<DesktopNotificationPlugin::Scheduled> again = DesktopNotificationPlugin::Pending();
  FUZZ_CHECK(again == pending, store->files[DesktopNotificationPlugin::kFile]);
  return 0;
}
