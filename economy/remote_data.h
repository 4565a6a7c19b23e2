#pragma once
// The authored defaults of every tunable value: simple values by key, the reward bundles,
// the prize wheel tables, the shop values, the offers and the quiz puzzles the daily quiz
// works through first. Loaded from one readable JSON file under assets/ (remote_defaults.json);
// remote settings overwrite the complex values in memory.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "economy/items.h"
#include "economy/store_values.h"
#include "economy/value_pack_data.h"
#include "framework/range.h"
#include "economy/reward_table.h"

namespace mw {

// One puzzle of the daily quiz: the answer and its clue words.
struct QuizPuzzle {
  std::string answer;
  std::vector<std::string> associations;
  bool operator==(const QuizPuzzle&) const = default;
};

class RemoteData {
 public:
  bool enableRemoteSettings = true;
  Items refItemValues;   // gem value of one unit of each item
  Items storeItemAmts;   // units in one shop purchase of each booster
  Items preorderReward, startReward;
  RewardRandomization freeSpin, challengeSpin;
  StoreValues storeValues;
  Range giftShowFreq;
  // The offers; held by pointer so a panel or an event can keep one while the list grows.
  std::vector<std::unique_ptr<ValuePackData>> valuePacks;
  std::vector<QuizPuzzle> challengePuzzles;

  // The default simple values by key.
  std::map<std::string, bool> bools;
  std::map<std::string, int32_t> ints;
  std::map<std::string, float> floats;
  std::map<std::string, std::string> strings;

  std::optional<bool> GetBool(const std::string& key) const;
  std::optional<int32_t> GetInt(const std::string& key) const;
  std::optional<float> GetFloat(const std::string& key) const;
  std::optional<std::string> GetString(const std::string& key) const;

  // The offer with that product id, or none.
  ValuePackData* FindValuePack(const std::string& productID) const;
  // Replaces the definition of the offer with the same product id in place, or appends it.
  ValuePackData* PutValuePack(const ValuePackData& offer);

  // Reads the fields of the defaults document; a field that is absent keeps its value, one
  // that does not read is logged (with its name) and also keeps it. False when the document
  // is no JSON object.
  bool Load(const nlohmann::json& doc, std::string* error);

  // The offer in its readable authored form, and back.
  static nlohmann::json ValuePackToJson(const ValuePackData& vp);
  static std::optional<ValuePackData> ValuePackFromJson(const nlohmann::json& j, std::string* error);
  static nlohmann::json ItemsToJson(const Items& items);
  static std::optional<Items> ItemsFromJson(const nlohmann::json& j);
};

}  // namespace mw
