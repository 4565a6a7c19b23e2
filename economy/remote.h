#pragma once
// The remotely tunable values: the list of keys with their types, the values the
// remote-settings service delivered (by key, in typed maps, or written into the complex
// fields of RemoteData), and lookups that answer with the remote value first and the
// authored default second. Remote values live in memory only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "economy/remote_data.h"
#include "platform/node.h"

namespace mw {

class Remote {
 public:
  enum class Type : int32_t {
    None = 0,
    Bool = 1,
    Int = 2,
    Float = 3,
    String = 4,
    ValuePackData = 5,
    Items = 6,
    SpinRewardData = 7,
    StoreValues = 8,
    Range = 9,
  };
  static std::string TypeName(Type type);
  static std::optional<Type> ParseType(const std::string& name);

  // The authored defaults under assets/.
  static constexpr const char* kDefaultsFile = "remote_defaults.json";

  // --- the record
  std::vector<std::string> remoteSettingKeys;
  std::vector<Type> remoteSettingTypes;
  bool enabled = false;
  std::unique_ptr<RemoteData> _data = std::make_unique<RemoteData>();

  // Builds a record from a defaults document (key list and RemoteData fields). False with
  // the reason when it is no JSON object.
  static bool Parse(const std::string& text, Remote& out, std::string* error);

  // Makes this record the active one, listens for new service values and reads them now.
  void Serialize();
  // Reads the service's values into the typed maps and the complex fields.
  void Deserialize();

  // --- class-level state
  static inline Remote* r = nullptr;
  static inline std::string serverUpdate;  // "d.M.yyyy - HH:mm:ss" of the last read
  static inline std::map<std::string, Type> valueTypes;
  static inline std::map<std::string, bool> bools;
  static inline std::map<std::string, int32_t> ints;
  static inline std::map<std::string, float> floats;
  static inline std::map<std::string, std::string> strings;

  // The authored record of the build, loaded from assets on first use.
  static Remote& Authored();
  // The active record's data (the authored one before any is active).
  static RemoteData& data();

  static bool GetBool(const std::string& id);
  static int32_t GetInt(const std::string& id);
  static float GetFloat(const std::string& id);
  static std::optional<std::string> GetString(const std::string& id);
  // The remote value or the default; nothing when neither knows the key.
  static std::optional<int32_t> FindInt(const std::string& id);
  // The offer with that product id; logs "doesn't contain valuePack: " + id when there is none.
  static ValuePackData* GetValuePack(const std::string& productID);
  // The same without the log line (events looking their offer up).
  static ValuePackData* FindValuePack(const std::string& productID);

  // Makes the authored record the active one unless a record is active already (the
  // inventory starting).
  static void Activate();
  // Forgets the active record, the service values and the loaded defaults (a restart).
  static void Reset();

 private:
  static std::unique_ptr<Remote>& AuthoredSlot();
};

// Keeps the remote-settings service moving: polls it every frame and asks for a fresh read
// when the game regains focus. Lives on the persistent root.
class RemotePoller : public Component {
 public:
  void Update() override;
  void OnApplicationFocus(bool focus) override;
};

}  // namespace mw
