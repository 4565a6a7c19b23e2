/*
 * Reads level files and level sets from JSON and gathers the problems it meets as lines of text.
 * Parse turns one file into a level: first the level's own fields, then each word, then the
 * counts. LoadSet reads set.json and takes each listed level either from the index, with a loader
 * that runs Parse for the words later, or from a full Parse at once. A problem in one field or
 * word does not stop the rest from being read. In a set result the levels, their paths, stamps and
 * two flag lists grow together, so one position means one level in all of them.
 */
#include "core/level_file.h"

#include <cmath>

#include <cstdint>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "framework/utf.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace mw {

namespace {

using json = nlohmann::json;

// Collects the parser's own message (it carries line and column) without exceptions.
class ErrorSax : public nlohmann::json_sax<json> {
 public:
  // Stays empty when no parse error arrives; ParseJson then reports the bare "not valid JSON".
  std::string message;
  // The callbacks for values and brackets return true so that the parser runs on to the error;
  // false would stop it early with no message.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    message = ex.what();
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> from "parse error".
    if (size_t p = message.find("] "); p != std::string::npos) message.erase(0, p + 2);
    // Ends the parse, so the message kept is that of the first error.
    return false;
  }
};

// Level files allow // and /* */ comments so the documented example can be copied as it is.
json ParseJson(std::string_view text, std::string* error) {
  // The third argument turns exceptions off, so bad text gives a discarded value, which callers
  // must test for before using the document. The fourth lets comments through.
  json doc = json::parse(text, nullptr, false, true);
  if (doc.is_discarded()) {
    ErrorSax sax;
    // A second pass over text that has already failed, because the first gives no reason. Both
    // passes must allow comments, or the message could point at a harmless comment instead of the
    // real error.
    json::sax_parse(text, &sax, json::input_format_t::json, true, true);
    *error = sax.message.empty() ? "not valid JSON" : "not valid JSON: " + sax.message;
  }
  return doc;
}

std::string TypeOf(const json& v) { return v.type_name(); }

// Field readers: each reports into `errors` with the given prefix and leaves `out`
// untouched when the value is unusable.
class Fields {
 public:
  // The error list is held by reference and must outlive this object. The prefix brings its own
  // ending, such as "a.json: word 7: ".
  Fields(std::vector<std::string>& errors, std::string prefix) : errors_(errors), prefix_(std::move(prefix)) {}

  void Error(const std::string& problem) { errors_.push_back(prefix_ + problem); }

  bool Int(const json& v, const char* name, int32_t& out) {
    if (v.is_number_integer()) {
      if (v.is_number_unsigned()) {
        // Compared in the type the parser stored. Read as int64_t, 18446744073709551615 would
        // become -1 and pass the range test.
        uint64_t u = v.get<uint64_t>();
        if (u <= INT32_MAX) {
          out = static_cast<int32_t>(u);
          return true;
        }
      } else {
        int64_t s = v.get<int64_t>();
        if (s >= INT32_MIN && s <= INT32_MAX) {
          out = static_cast<int32_t>(s);
          return true;
        }
      }
      // Both branches fall through to here when the value does not fit: 2147483647 is taken,
      // 2147483648 is reported.
      Error(std::string(name) + " " + v.dump() + " is out of range");
      return false;
    }
    // A number is shown by its value, since its type name is just "number" and would explain
    // nothing. A literal with a fraction is refused even when it is whole, so 3.0 is reported.
    Error(std::string(name) + " must be a whole number, not " + (v.is_number() ? v.dump() : TypeOf(v)));
    return false;
  }

  bool Float(const json& v, const char* name, float& out) {
    if (v.is_number()) {
      out = v.get<float>();
      return true;
    }
    Error(std::string(name) + " must be a number, not " + TypeOf(v));
    return false;
  }

  bool Bool(const json& v, const char* name, bool& out) {
    if (v.is_boolean()) {
      out = v.get<bool>();
      return true;
    }
    Error(std::string(name) + " must be true or false, not " + TypeOf(v));
    return false;
  }

  bool String(const json& v, const char* name, std::string& out) {
    if (v.is_string()) {
      out = v.get<std::string>();
      return true;
    }
    Error(std::string(name) + " must be a text, not " + TypeOf(v));
    return false;
  }

  // The choices text is used only in the message, so it has to be kept in step with what parse
  // accepts. A value that is not a text has been reported by String and gets no second message
  // here.
  template <class E>
  bool Enum(const json& v, const char* name, std::optional<E> (*parse)(std::string_view), const char* choices,
            E& out) {
    std::string text;
    if (!String(v, name, text)) return false;
    if (std::optional<E> e = parse(text)) {
      out = *e;
      return true;
    }
    Error(std::string(name) + " \"" + text + "\" is not one of " + choices);
    return false;
  }

 private:
  std::vector<std::string>& errors_;
  std::string prefix_;
};

std::optional<WordData::Type> ParseWordType(std::string_view name) { return WordData::ParseType(name); }

// Gives a word only when id, type, position and answer are all usable. Problems in the other
// fields are reported, but the word is kept with its defaults for them.
std::optional<WordData> ParseWord(const json& w, size_t index, const std::string& file,
                                  std::vector<std::string>& errors) {
  if (!w.is_object()) {
    errors.push_back(file + ": word at index " + std::to_string(index) + ": must be an object, not " + TypeOf(w));
    return std::nullopt;
  }
  int32_t id = 0;
  bool hasId = false;
  // The id is read ahead of the loop so that every later message can name the word by it. The loop
  // visits keys in alphabetical order, so accepted and answer would otherwise come before the id
  // is known.
  if (auto it = w.find("id"); it != w.end()) {
    Fields idField(errors, file + ": word at index " + std::to_string(index) + ": ");
    hasId = idField.Int(*it, "id", id);
  } else {
    errors.push_back(file + ": word at index " + std::to_string(index) + ": missing id");
  }
  Fields f(errors, hasId ? file + ": word " + std::to_string(id) + ": "
                         : file + ": word at index " + std::to_string(index) + ": ");

  // A word without a usable id is already lost, but its fields are still read so that their
  // problems are reported in the same run.
  bool usable = hasId;
  WordData::Type type = WordData::Type::NormalWord;
  Vec2 position;
  std::string answer, hint;
  std::vector<std::u16string> accepted;
  std::vector<int32_t> neighbours;
  // Optional, so that a seed of 0 in the file can be told from no seed at all.
  std::optional<int32_t> seed;
  float easiness = -1;
  bool hasType = false, hasPosition = false, hasAnswer = false;

  for (auto it = w.begin(); it != w.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    if (key == "id") {
      continue;
    } else if (key == "type") {
      hasType = f.Enum<WordData::Type>(v, "type", ParseWordType,
                                       "StartWord, NormalWord, KeyWord, CluelessWord, PhantomWord", type);
    } else if (key == "position") {
      // Two numbers a float can hold: an overflowing literal (1e999) reads as infinity.
      auto coordinate = [](const json& c) {
        // The limit lies just below the largest float, about 3.4e38, so the casts below stay in
        // range. 1e300 is finite as a double but is refused.
        return c.is_number() && std::isfinite(c.get<double>()) && std::fabs(c.get<double>()) <= 3.0e38;
      };
      if (v.is_array() && v.size() == 2 && coordinate(v[0]) && coordinate(v[1])) {
        position = {static_cast<float>(v[0].get<double>()), static_cast<float>(v[1].get<double>())};
        hasPosition = true;
      } else {
        f.Error("position must be [x, y], not " + v.dump());
      }
    } else if (key == "neighbours") {
      if (!v.is_array()) {
        f.Error("neighbours must be a list of word ids, not " + TypeOf(v));
        continue;
      }
      // A bad id is reported and left out; the others in the list are kept in file order.
      for (const json& n : v) {
        int32_t nid = 0;
        if (f.Int(n, "neighbour", nid)) neighbours.push_back(nid);
      }
    } else if (key == "answer") {
      hasAnswer = f.String(v, "answer", answer);
    } else if (key == "hint") {
      f.String(v, "hint", hint);
    } else if (key == "accepted") {
      if (!v.is_array()) {
        f.Error("accepted must be a list of texts, not " + TypeOf(v));
        continue;
      }
      for (const json& a : v) {
        std::string text;
        if (f.String(a, "accepted spelling", text)) accepted.push_back(ToU16(text));
      }
    } else if (key == "seed") {
      int32_t s = 0;
      if (f.Int(v, "seed", s)) seed = s;
    } else if (key == "easinessValue") {
      f.Float(v, "easinessValue", easiness);
    } else {
      f.Error("unknown field \"" + key + "\"");
    }
  }
  // Tests for the key, not for the has flags: a field that is present but wrong was reported in
  // the loop and must not be called missing as well.
  if (!w.contains("type")) f.Error("missing type");
  if (!w.contains("position")) f.Error("missing position");
  if (!w.contains("answer")) f.Error("missing answer");
  usable = usable && hasType && hasPosition && hasAnswer;
  if (!usable) return std::nullopt;

  WordData word(id, position, std::move(neighbours), ToU16(answer), ToU16(hint), type, easiness);
  // Word 12 without a seed gets 12, while a written seed of 0 stays 0.
  word.seed = seed.value_or(id);
  word.accepted = std::move(accepted);
  return word;
}

// The document must be an object, which Parse checks first, because it.key() works only on
// objects. A field that is absent or unusable leaves the level's default in place.
void ParseLevelFields(const json& doc, const std::string& file, LevelData& level, std::vector<std::string>& errors) {
  Fields f(errors, file + ": ");
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    if (key == "name") {
      f.String(v, "name", level.name);
    } else if (key == "alternativeScene") {
      f.String(v, "alternativeScene", level.alternativeScene);
    } else if (key == "hardness") {
      f.Enum<LevelHardness>(v, "hardness", ParseLevelHardness, "Easy, Medium, Hard, Crazy, Nightmare", level.hardness);
    } else if (key == "unlockType") {
      f.Enum<UnlockType>(v, "unlockType", ParseUnlockType, "Keys, Gems, Levels", level.unlockType);
    } else if (key == "levelType") {
      f.Enum<LevelType>(v, "levelType", ParseLevelType, "MainQuest, Premium", level.levelType);
    } else if (key == "isUnlocked") {
      // Read into a local first, so SetUnlocked is called only when the file gives a usable value.
      bool unlocked = false;
      if (f.Bool(v, "isUnlocked", unlocked)) level.SetUnlocked(unlocked);
    } else if (key == "unlockPrice") {
      f.Int(v, "unlockPrice", level.unlockPrice);
    } else if (key == "unlockTime") {
      f.Int(v, "unlockTime", level.unlockTime);
    } else if (key == "keyWordValue") {
      f.Int(v, "keyWordValue", level.keyWordValue);
    } else if (key == "compKeys") {
      f.Int(v, "compKeys", level.compKeys);
    } else if (key == "bonusRewards") {
      std::string text;
      // An empty text is no problem and leaves the rewards as they were.
      if (!f.String(v, "bonusRewards", text) || text.empty()) continue;
      if (std::optional<Items> items = Items::Parse(text))
        level.bonusRewards = *items;
      else
        f.Error("bonusRewards \"" + text + "\" is not gems#revealOne#revealOneKW#reveal50#keys#removeExtra");
    } else if (key == "customExtraLetterSettings") {
      f.Bool(v, "customExtraLetterSettings", level.customExtraLetterSettings);
    } else if (key == "minKeyboardSize") {
      f.Int(v, "minKeyboardSize", level.minKeyboardSize);
    } else if (key == "minExtraLetters") {
      f.Int(v, "minExtraLetters", level.minExtraLetters);
    } else if (key == "format") {
      f.Int(v, "format", level.format);
    } else if (key == "rawDataPath") {
      f.String(v, "rawDataPath", level.rawDataPath);
    } else if (key == "summary") {
      f.String(v, "summary", level.summary);
    } else if (key == "words") {
      // Only the shape is checked here, and the key is kept from counting as unknown. Parse goes
      // through the words itself.
      if (!v.is_array()) f.Error("words must be a list, not " + TypeOf(v));
    } else {
      f.Error("unknown field \"" + key + "\"");
    }
  }
}

}  // namespace

// The result can hold both a level and errors, so a caller has to look at both. The level stays
// null when the text is no JSON object or has no usable name.
LevelFileResult LevelFile::Parse(std::string_view text, const std::string& file) {
  LevelFileResult result;
  std::string parseError;
  json doc = ParseJson(text, &parseError);
  if (doc.is_discarded()) {
    result.errors.push_back(file + ": " + parseError);
    return result;
  }
  if (!doc.is_object()) {
    result.errors.push_back(file + ": a level must be an object, not " + TypeOf(doc));
    return result;
  }
  auto level = std::make_shared<LevelData>();
  ParseLevelFields(doc, file, *level, result.errors);
  auto name = doc.find("name");
  if (name == doc.end() || !name->is_string()) {
    // A name of the wrong type was reported by ParseLevelFields, so only an absent one is added
    // here.
    if (name == doc.end()) result.errors.push_back(file + ": missing name");
    return result;  // a level without a name cannot be registered
  }
  if (auto words = doc.find("words"); words != doc.end() && words->is_array()) {
    for (size_t i = 0; i < words->size(); ++i) {
      std::optional<WordData> word = ParseWord((*words)[i], i, file, result.errors);
      if (!word) continue;
      // A word whose id is taken is reported, and the level is still returned.
      if (!level->levelData.insert(word->id, *word))
        result.errors.push_back(file + ": word " + std::to_string(word->id) + ": id is used twice");
    }
  }
  // Comes after the last insert, so it works on the full word list.
  level->CalculateCounts();
  result.level = std::move(level);
  return result;
}

namespace {

// The index entries by file name; nothing when the index is missing or damaged (said in `set`).
std::map<std::string, LevelIndex::Entry> ReadIndex(const LevelFile::Reader& read, LevelSetResult& set) {
  // Returned empty when the index cannot be used, which makes LoadSet parse every level file.
  std::map<std::string, LevelIndex::Entry> out;
  std::optional<std::string> text = read(set.folder + "/" + LevelIndex::kFileName);
  if (!text) {
    set.index = LevelSetResult::Index::Missing;
    return out;
  }
  std::optional<std::vector<LevelIndex::Entry>> entries = LevelIndex::Read(*text, &set.indexProblem);
  if (!entries) {
    set.index = LevelSetResult::Index::Damaged;
    return out;
  }
  set.index = LevelSetResult::Index::Used;
  for (LevelIndex::Entry& e : *entries) {
    // Copied before the entry is moved, so the key does not depend on what the move leaves behind.
    // If two entries name one file, emplace keeps the first.
    std::string file = e.file;
    out.emplace(std::move(file), std::move(e));
  }
  return out;
}

// The words of an indexed level, parsed from its file when first needed.
LevelWords::Loader WordsFromFile(std::shared_ptr<const LevelFile::Reader> read, std::string path,
                                 LevelFileStamp stamp) {
  // The loader owns its path and stamp and a share of the reader, because it may run long after
  // LoadSet has returned. Its problems go to the log, as the set result is no longer at hand.
  return [read = std::move(read), path = std::move(path), stamp](LevelWords::Map& words) {
    std::optional<std::string> text = (*read)(path);
    if (!text) {
      Log::Error("<color=red>Level data: </color>" + path + ": cannot be read");
      return;
    }
    // Only a warning: the words come from the file as it is now, while the level's other fields
    // remain those of the index.
    if (LevelFileStamp::Of(*text) != stamp)
      Log::Warning("<color=red>Level data: </color>" + path + ": changed since the catalogue was read");
    LevelFileResult parsed = LevelFile::Parse(*text, path);
    for (const std::string& error : parsed.errors) Log::Error("<color=red>Level data: </color>" + error);
    if (!parsed.level) return;
    // Only the words are taken over; the rest of this parse is dropped.
    for (auto& [id, word] : parsed.level->levelData) words.insert(id, std::move(word));
  };
}

}  // namespace

// With useIndex, a copy of read lives on in the word loaders, so whatever it refers to must last
// as long as the levels may still load words.
LevelSetResult LevelFile::LoadSet(const Reader& read, const std::string& folder, bool useIndex, const Stat& stat) {
  LevelSetResult result;
  result.folder = folder;
  const std::string setFile = folder + "/set.json";
  std::optional<std::string> text = read(setFile);
  if (!text) {
    result.errors.push_back(setFile + ": cannot be read");
    return result;
  }
  // Means that set.json could be read, even if its content then proves unusable.
  result.found = true;
  std::string parseError;
  json doc = ParseJson(*text, &parseError);
  if (doc.is_discarded()) {
    result.errors.push_back(setFile + ": " + parseError);
    return result;
  }
  if (!doc.is_object()) {
    result.errors.push_back(setFile + ": a set must be an object, not " + TypeOf(doc));
    return result;
  }
  Fields f(result.errors, setFile + ": ");
  LevelHolder& holder = result.holder;
  std::vector<std::string> files;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    if (key == "levels") {
      if (!v.is_array()) {
        f.Error("levels must be a list of file names, not " + TypeOf(v));
        continue;
      }
      for (const json& name : v) {
        std::string file;
        if (f.String(name, "a level file name", file)) files.push_back(file);
      }
    } else if (key == "isFree") {
      f.Bool(v, "isFree", holder.isFree);
    } else if (key == "rawDataFolder") {
      f.String(v, "rawDataFolder", holder.rawDataFolder);
    } else if (key == "serializedLevelsFolder") {
      f.String(v, "serializedLevelsFolder", holder.serializedLevelsFolder);
    } else if (key == "ltrsToCompKeys") {
      f.Float(v, "ltrsToCompKeys", holder.ltrsToCompKeys);
    } else if (key == "valueToPrice") {
      f.Float(v, "valueToPrice", holder.valueToPrice);
    } else if (key == "ltrsToBrMult") {
      f.Float(v, "ltrsToBrMult", holder.ltrsToBrMult);
    } else {
      f.Error("unknown field \"" + key + "\"");
    }
  }
  if (!doc.contains("levels")) f.Error("missing levels");

  std::map<std::string, LevelIndex::Entry> index;
  std::shared_ptr<const Reader> sharedRead;
  if (useIndex) {
    index = ReadIndex(read, result);
    // One copy shared by all loaders of the set. It stays null without the index, but then there
    // are no entries and fromIndex is not reached.
    sharedRead = std::make_shared<const Reader>(read);
  }
  // An index written after its level files last changed stands for them by their sizes alone:
  // hashing every file would read the whole catalogue at each start.
  std::optional<FileTimes> indexTimes;
  // Stays empty without stat, index entries or a time for the index; each file is then read and
  // compared by its stamp.
  if (stat && !index.empty()) indexTimes = stat(folder + "/" + LevelIndex::kFileName);
  // Moves the level out of its entry, so an entry can serve only once. The check for names listed
  // twice ensures this.
  auto fromIndex = [&](LevelIndex::Entry& entry, const std::string& path) {
    std::shared_ptr<LevelData> level = std::move(entry.level);
    level->levelData.SetLoader(WordsFromFile(sharedRead, path, entry.stamp));
    holder.levels.push_back(std::move(level));
    result.levelFiles.push_back(path);
    result.levelStamps.push_back(entry.stamp);
    result.levelClean.push_back(true);
    result.fromIndex.push_back(true);
  };
  std::set<std::string> seen;
  for (const std::string& name : files) {
    const std::string path = folder + "/" + name;
    // Added before any check, so this list also holds repeated and unreadable files and does not
    // line up with levelFiles.
    result.listedFiles.push_back(path);
    if (!seen.insert(name).second) {
      f.Error("level file " + name + " is listed twice");
      continue;
    }
    auto entry = index.find(name);
    if (indexTimes && entry != index.end()) {
      std::optional<FileTimes> t = stat(path);
      // With an index time of 500, a file of equal size and time 500 is taken from the index; at
      // 501 it is read and its stamp compared. A file without times is read too.
      if (t && t->size == entry->second.stamp.size && t->modifiedNs <= indexTimes->modifiedNs) {
        fromIndex(entry->second, path);
        continue;
      }
    }
    std::optional<std::string> levelText = read(path);
    if (!levelText) {
      result.errors.push_back(path + ": cannot be read");
      continue;
    }
    const LevelFileStamp stamp = LevelFileStamp::Of(*levelText);
    // A file with a newer time but unchanged content, such as a fresh copy, still matches here and
    // is spared the parse.
    if (entry != index.end() && entry->second.stamp == stamp) {
      fromIndex(entry->second, path);
      continue;
    }
    LevelFileResult level = Parse(*levelText, path);
    result.errors.insert(result.errors.end(), level.errors.begin(), level.errors.end());
    if (!level.level) continue;
    holder.levels.push_back(level.level);
    result.levelFiles.push_back(path);
    result.levelStamps.push_back(stamp);
    // A level with problems still joins the set; this flag is what marks it.
    result.levelClean.push_back(level.errors.empty());
    result.fromIndex.push_back(false);
  }
  return result;
}

LevelSetResult LevelFile::LoadAssetSet(const std::string& folder) {
  // The reader captures nothing, so the loaders can keep their copy for any length of time.
  return LoadSet([](const std::string& path) { return Assets::Read(path); }, folder, true,
                 [](const std::string& path) { return Assets::Times(path); });
}

}  // namespace mw
