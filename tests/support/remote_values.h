#pragma once
// Remote settings that deliver a document of values: the test double in place of the process's
// service, read once. The game's record takes the values when it next reads the service.
#include <nlohmann/json.hpp>

#include "platform/services/remote_settings.h"

namespace mw {

// A double already in place delivers again, so a record that listens to it reads the values.
inline MemoryRemoteSettings* DeliverRemoteValues(nlohmann::json doc) {
  auto* service = dynamic_cast<MemoryRemoteSettings*>(&RemoteSettings::Get());
  if (!service) service = MemoryRemoteSettings::Install();
  service->next = std::move(doc);
  service->Fetch();
  service->Poll();
  return service;
}

}  // namespace mw
