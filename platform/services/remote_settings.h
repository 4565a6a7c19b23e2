#pragma once
// The remote-settings service: typed reads by key with a caller-given default, and a
// notification when a new set of values has arrived. The game asks for a read at start and
// when it regains focus; the service answers between frames (Poll), never by waiting.
//
// The desktop service reads one JSON document, one member per key: booleans and numbers as
// JSON values, strings and every complex value as its text. The document comes from a file
// path, a file:// URL or an http(s):// URL (libcurl's multi interface, polled each frame).
// A document that cannot be read in time, or is not a JSON object, changes nothing: the
// values of the last good read stay.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mw {

class RemoteSettings {
 public:
  static constexpr int32_t kNoInt = std::numeric_limits<int32_t>::min();

  virtual ~RemoteSettings() = default;

  // The value of the last good read, else the default. A member of another JSON type
  // counts as absent.
  virtual bool GetBool(const std::string& key, bool defaultValue) const = 0;
  virtual int32_t GetInt(const std::string& key, int32_t defaultValue) const = 0;
  virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
  virtual std::optional<std::string> GetString(const std::string& key,
                                               std::optional<std::string> defaultValue) const = 0;

  // Starts a read unless one is under way.
  virtual void Fetch() = 0;
  // Moves a read on without blocking; raises the update notification after a good read.
  virtual void Poll() = 0;
  // True while a read is under way.
  virtual bool Busy() const = 0;

  // Called after every good read, on the thread that polls. One listener per owner.
  void AddUpdatedListener(const void* owner, std::function<void()> listener);
  void RemoveUpdatedListener(const void* owner);

  // The process's service: made by the factory on first use. The default (no factory) is a
  // service without a document, so every read gives its default.
  using Factory = std::function<std::unique_ptr<RemoteSettings>()>;
  static RemoteSettings& Get();
  static void SetFactory(Factory factory);  // an empty factory restores the default
  // Puts a service in place as the process's (tests).
  static void Set(std::unique_ptr<RemoteSettings> service);
  // Drops the process's service (a restart); the next Get() makes a new one.
  static void Reset();

 protected:
  void RaiseUpdated();

 private:
  std::vector<std::pair<const void*, std::function<void()>>> listeners_;
};

// Values held in a JSON object; the base of the desktop service and of the test double.
class JsonRemoteSettings : public RemoteSettings {
 public:
  bool GetBool(const std::string& key, bool defaultValue) const override;
  int32_t GetInt(const std::string& key, int32_t defaultValue) const override;
  float GetFloat(const std::string& key, float defaultValue) const override;
  std::optional<std::string> GetString(const std::string& key,
                                       std::optional<std::string> defaultValue) const override;

  // Parses a document: a JSON object, else nothing.
  static std::optional<nlohmann::json> ParseDocument(const std::string& text);

 protected:
  const nlohmann::json* Member(const std::string& key) const;
  nlohmann::json values_ = nlohmann::json::object();
};

// Reads a document from a path, file:// or http(s):// URL.
class DocumentRemoteSettings : public JsonRemoteSettings {
 public:
  struct Options {
    int timeoutMs = 5000;              // a whole read, connection included
    size_t maxBytes = 1024 * 1024;     // a larger answer is not a settings document
  };
  explicit DocumentRemoteSettings(std::string source);
  DocumentRemoteSettings(std::string source, Options options);
  ~DocumentRemoteSettings() override;

  void Fetch() override;
  void Poll() override;
  bool Busy() const override;

  // How many reads have ended, and how many of them were good (for tests and tools).
  int reads() const { return reads_; }
  int goodReads() const { return goodReads_; }

  // Whether this build can read http(s):// URLs.
  static bool HttpSupported();

  struct Transfer;  // one HTTP read under way

 private:
  void Finish(bool ok, const std::string& body, const std::string& why);

  std::string source_;
  Options options_;
  std::unique_ptr<Transfer> transfer_;
  bool filePending_ = false;
  int reads_ = 0, goodReads_ = 0;
};

// Test double: the values a test puts in, handed over on the next Poll after a Fetch.
class MemoryRemoteSettings : public JsonRemoteSettings {
 public:
  // The document the next read delivers; nothing makes the next read fail.
  std::optional<nlohmann::json> next = nlohmann::json::object();
  int fetches = 0;

  void Fetch() override;
  void Poll() override;
  bool Busy() const override { return pending_; }

  // Puts a fresh double in place as the process's service; returns it.
  static MemoryRemoteSettings* Install();

 private:
  bool pending_ = false;
};

}  // namespace mw
