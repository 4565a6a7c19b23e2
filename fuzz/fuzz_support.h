#pragma once
// What every harness shares: a quiet log, a fresh memory data folder per input, and a check
// that stops the run with a message (libFuzzer keeps the input that made it stop).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "platform/storage.h"

#define FUZZ_CHECK(cond, what)                                                              \
  do {                                                                                      \
    if (!(cond)) {                                                                          \
      std::fprintf(stderr, "fuzz check failed at %s:%d: %s (%s)\n", __FILE__, __LINE__, #cond, \
                   std::string(what).c_str());                                              \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

namespace mw::fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A memory data folder holding one file.
inline MemoryStorage* FreshFolder() {
  Log::SetMuted(true);
  auto mem = std::make_unique<MemoryStorage>();
  MemoryStorage* store = mem.get();
  Storage::Set(std::move(mem));
  return store;
}

}  // namespace mw::fuzz
