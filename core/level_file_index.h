#pragma once
// A set's index ("index.txt" beside its set.json, written by `mindweave-levels index`): what
// the level list and the start need of every level (its settings and word counts) without its
// words, so the catalogue can start without parsing every level file. Each entry carries the
// size and content hash of the level file it was made from; a level file that no longer
// matches its entry is parsed as if there were no index, and a damaged index is not used at all.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/level.h"

namespace mw {

struct LevelSetResult;

// What a level file held when it was read: its length and a hash of its bytes.
struct LevelFileStamp {
  uint64_t size = 0;
  uint64_t hash = 0;
  static LevelFileStamp Of(std::string_view text);
  bool operator==(const LevelFileStamp& o) const { return size == o.size && hash == o.hash; }
  bool operator!=(const LevelFileStamp& o) const { return !(*this == o); }
};

class LevelIndex {
 public:
  static constexpr const char* kFileName = "index.txt";

  struct Entry {
    std::string file;  // the name set.json lists
    LevelFileStamp stamp;
    std::shared_ptr<LevelData> level;  // settings and counts; no words
  };

  // The index of a set loaded in full: one entry per level file that loaded without a
  // problem and can be finished (any other file is parsed at each start, so its problems are
  // still reported there), in list order.
  static std::string Write(const LevelSetResult& set);
  // The entries of an index text; nothing (and `error` says why) when any part is damaged.
  static std::optional<std::vector<Entry>> Read(std::string_view text, std::string* error);
};

}  // namespace mw
