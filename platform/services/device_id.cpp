/*
 * Hands out the installation's identifier through a replaceable factory. Create uses the installed
 * factory, or the file-backed class when none is set. That class reads the stored text, checks its
 * form, and makes and writes a new identifier only when the check fails.
 */
#include "platform/services/device_id.h"

#include <cstdint>
#include <random>

#include "platform/log.h"
#include "platform/random.h"
#include "platform/storage.h"

namespace mw {

namespace {

DeviceIdentifier::Factory& CurrentFactory() {
  static DeviceIdentifier::Factory factory;
  return factory;
}

}  // namespace

std::unique_ptr<DeviceIdentifier> DeviceIdentifier::Create() {
  if (CurrentFactory()) return CurrentFactory()();
  return std::make_unique<FileDeviceIdentifier>();
}

void DeviceIdentifier::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

bool FileDeviceIdentifier::IsWellFormed(const std::string& id) {
  if (id.size() != 32) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string FileDeviceIdentifier::MakeNew() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int word = 0; word < 4; ++word) {
    uint32_t bits = Random::IdentifierBits();
    // Takes the lowest four bits first, so 0x1234ABCD becomes "dcba4321"; four words of eight
    // digits give the 32 that IsWellFormed asks for.
    for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4) id += kHex[bits & 0xF];
  }
  return id;
}

std::string FileDeviceIdentifier::Get() {
  Storage& storage = Storage::Get();
  // When nothing can be read the text is empty, which fails the length check below and leads to a
  // new identifier.
  std::string id = storage.Read(kFile).value_or("");
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
  if (IsWellFormed(id)) return id;
  id = MakeNew();
  // The identifier itself stays out of the log.
  if (!storage.Write(kFile, id + "\n")) Log::Warning("Device identifier: could not be kept in the data folder");
  return id;
}

void FixedDeviceIdentifier::Install(std::string id) {
  SetFactory([id] { return std::make_unique<FixedDeviceIdentifier>(id); });
}

}  // namespace mw
