#pragma once
// The device-unique identifier: made once per installation and kept. Not a secret, but
// personal: it goes to the analytics services and nowhere else (never into the log).
#include <functional>
#include <memory>
#include <string>

namespace mw {

class DeviceIdentifier {
 public:
  virtual ~DeviceIdentifier() = default;
  // The identifier; empty when the platform has none.
  virtual std::string Get() = 0;

  using Factory = std::function<std::unique_ptr<DeviceIdentifier>()>;
  static std::unique_ptr<DeviceIdentifier> Create();  // the default is the data-folder file
  static void SetFactory(Factory factory);             // an empty factory restores the default
};

// 128 random bits as 32 lower-case hexadecimal digits in "device_id.txt" in the data folder,
// made on the first read; a damaged file is replaced by a new identifier.
class FileDeviceIdentifier : public DeviceIdentifier {
 public:
  static constexpr const char* kFile = "device_id.txt";
  std::string Get() override;
  static bool IsWellFormed(const std::string& id);
  static std::string MakeNew();
};

// Test double: a fixed identifier.
class FixedDeviceIdentifier : public DeviceIdentifier {
 public:
  explicit FixedDeviceIdentifier(std::string id) : id_(std::move(id)) {}
  std::string Get() override { return id_; }
  static void Install(std::string id);

 private:
  std::string id_;
};

}  // namespace mw
