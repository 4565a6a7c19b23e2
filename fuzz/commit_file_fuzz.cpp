// The list of unfinished writes `.commit` that a killed game leaves: whatever it holds, the next
// start finishes only writes inside the data folder, never deletes or replaces a file outside
// it, and leaves no list behind.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz_support.h"

namespace fs = std::filesystem;

namespace {

// A missing file reads as empty text, so comparing with "keep" catches a deletion as well as a
// replacement.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  fuzz::FreshFolder();
  // The process id keeps fuzzers running side by side out of each other's folders; within one
  // process every input reuses the same root.
  static const fs::path root = fs::temp_directory_path() / ("mw_fuzz_commit_" + std::to_string(::getpid()));
  const fs::path folder = root / "data", outside = root / "outside";
  std::error_code ec;
  // Clears what the previous input left, so each run starts from the same files.
  fs::remove_all(root, ec);
  fs::create_directories(folder / "progress");
  fs::create_directories(outside);
  // Bait: each victim has a .tmp partner with other content, so finishing a write to a path that
  // leaves the data folder would change "keep" to "replaced". One pair sits in a sibling folder,
  // the other directly in root.
  std::ofstream(outside / "victim.txt") << "keep";
  std::ofstream(outside / "victim.txt.tmp") << "replaced";
  std::ofstream(root / "victim.txt") << "keep";
  std::ofstream(root / "victim.txt.tmp") << "replaced";
  // Gives a list that names items.txt a real unfinished write inside the folder.
  std::ofstream(folder / "items.txt.tmp") << "new";
  // The input becomes the list byte for byte. The temporary stream closes at the end of the
  // statement, so the bytes are on disk before Prepare runs.
  std::ofstream(folder / FileStorage::kCommitFile, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    FileStorage storage(folder.string());
    std::string error;
    // Prepare has to succeed whatever the list holds; a damaged list is no reason to refuse the
    // start.
    FUZZ_CHECK(storage.Prepare(&error), error);
  }
  FUZZ_CHECK(Slurp(outside / "victim.txt") == "keep", "a file outside the folder was replaced or deleted");
  FUZZ_CHECK(Slurp(root / "victim.txt") == "keep", "a file beside the folder was replaced or deleted");
  FUZZ_CHECK(fs::exists(outside / "victim.txt.tmp") && fs::exists(root / "victim.txt.tmp"),
             "a file outside the folder was moved");
  FUZZ_CHECK(!fs::exists(folder / FileStorage::kCommitFile), "the list was left behind");
  size_t entries = 0;
  for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++entries;
  // The four are data, outside, victim.txt and victim.txt.tmp; the iterator does not descend into
  // folders.
  FUZZ_CHECK(entries == 4, "a file appeared beside the data folder");
  return 0;
}
