#pragma once
// A screen's looks as a designer edits them: one JSON object per screen under
// assets/layouts/, read as the screen is built. A missing or mistyped value is an error that
// names the file and the key (logged, kept in errors(); the built-in value stands), so the
// game still opens and the test of the shipped files fails. With --watch-assets the window
// reads a changed file again and the screen that reads it is built anew, as it stood.
//
// Values: a number; a pair [x, y]; a colour "#RRGGBB" or "#RRGGBBAA"; a list of numbers; a
// place, one of {"at": [ax, ay], "offset": [x, y], "size": [w, h]} (centred at a point of
// the parent), {"span": [[minx, miny], [maxx, maxy]], "from": [x, y], "to": [x, y]} (over a
// part of it) or {"top": t, "height": h} (a strip across its top, inset 60 each side).
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/box.h"
#include "platform/color.h"
#include "platform/math.h"

namespace mw {

class LooksFile {
 public:
  // assets/<path>; a file that is missing or not a JSON object is one error naming it.
  static LooksFile Load(const std::string& path);
  static LooksFile FromText(const std::string& path, const std::string& text);

  float Number(const std::string& key, float fallback);
  Vec2 Pair(const std::string& key, Vec2 fallback);
  Color Colour(const std::string& key, Color fallback);
  kit::Box Place(const std::string& key, const kit::Box& fallback);
  // Exactly `count` numbers into out.
  void Numbers(const std::string& key, float* out, size_t count);

  const std::string& path() const { return path_; }
  const std::vector<std::string>& errors() const { return errors_; }
  // Keys of the file that nothing read: a misspelt key, or one the screen no longer has.
  std::vector<std::string> Unread() const;

  // --watch-assets: a screen that reads a file registers its rebuild with it; Poll() runs the
  // rebuilds of every file changed on the disk since it was last read. Off, nothing is kept.
  static void EnableWatching(bool on);
  static void Watch(const std::string& path, const void* owner, std::function<void()> rebuild);
  static void Forget(const void* owner);
  static int Poll();  // the rebuilds it ran

 private:
  const nlohmann::json* Find(const std::string& key);
  void Wrong(const std::string& key, const nlohmann::json& v, const char* wants);
  std::string path_;
  nlohmann::json doc_;
  std::vector<std::string> errors_;
  std::set<std::string> read_;
};

}  // namespace mw
