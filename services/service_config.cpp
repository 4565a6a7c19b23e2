/*
 * Looks up text settings by dotted path in a JSON document that is loaded on first use and then
 * kept. Text walks the tree that Doc returns; Reset and SetForTest replace the stored document, so
 * a reference from Doc must not be held across them.
 */
#include "services/service_config.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "platform/log.h"
#include "platform/storage.h"

namespace mw {

using json = nlohmann::json;

namespace {

// Empty means not read yet, which differs from an empty object, the result of a missing or damaged
// file. That result is kept too, so the warning is not repeated on each lookup.
std::optional<json>& Loaded() {
  static std::optional<json> doc;
  return doc;
}

json Parse(const std::string& text) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Warning("ServiceConfig: config.json is not a JSON object; the services have no settings");
    return json::object();
  }
  return doc;
}

const json& Doc() {
  auto& doc = Loaded();
  if (!doc) {
    auto text = Assets::Read("config.json");
    if (!text) Log::Warning("ServiceConfig: no config.json in the assets");
    doc = text ? Parse(*text) : json::object();
  }
  return *doc;
}

}  // namespace

std::string ServiceConfig::Text(std::string_view path, const std::string& def) {
  const json* node = &Doc();
  size_t start = 0;
  // For "adverts.gameId" the first pass takes "adverts" and moves start to 8; the second finds no
  // further dot, takes "gameId" and stops.
  while (start <= path.size()) {
    size_t dot = path.find('.', start);
    std::string key(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (!node->is_object()) return def;
    auto it = node->find(key);
    if (it == node->end()) return def;
    node = &*it;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return node->is_string() ? node->get<std::string>() : def;
}

void ServiceConfig::Reset() { Loaded().reset(); }

void ServiceConfig::SetForTest(const std::string& text) { Loaded() = Parse(text); }

}  // namespace mw
