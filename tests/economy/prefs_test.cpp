/*
 * Checks the typed settings that live in memory and in prefs.csv, one "key,type,value" line each.
 * Outside a batch a setter saves the whole file at once, while getters answer from memory until
 * Deserialize or a regained focus reads the file again. The tests therefore compare the file text
 * with the getters' answers, often on both sides of a reload. Since the settings are static, the
 * fixture installs a fresh memory storage, resets the process state and loads before each test.
 */
#include "economy/prefs.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/storage.h"
#include "support/engine_fixture.h"

namespace mw {
namespace {

class PrefsTest : public ::testing::Test {
 protected:
  // The storage must be in place before Deserialize, which reads from whichever storage is
  // current.
  void SetUp() override {
    store = InstallMemoryStorage();
    ResetProcessState();
    Prefs::Deserialize();
  }
  void TearDown() override {
    Storage::Set(std::make_unique<MemoryStorage>());
    ResetProcessState();
  }

  std::string File() const { return StoredText(*store, "prefs.csv"); }
  // Puts a file in place (as an editor would) and loads it.
  void Load(const std::string& text) {
    store->files["prefs.csv"] = text;
    Prefs::Deserialize();
  }

  // Gives tests direct access to the stored files, the write count and the switch that makes
  // writes fail.
  MemoryStorage* store = nullptr;
};

TEST_F(PrefsTest, NoFileMeansDefaults) {
  EXPECT_EQ(File(), "<none>");
  EXPECT_TRUE(Prefs::GetBool("music", true));
  EXPECT_EQ(Prefs::GetInt("dateID", 0), 0);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("sfx_volume", 1.0f), 1.0f);
  EXPECT_EQ(Prefs::GetString("reviewed_version", "0"), "0");
  EXPECT_EQ(File(), "<none>");  // a default is returned, never stored
}

// The file is grouped by type as bool, int, float, string, and inside a group keys stay in the
// order they were first set. The calls run roughly the other way round to show that call order
// doesn't decide the groups.
TEST_F(PrefsTest, LineFormAndSectionOrder) {
  Prefs::SetString("reviewed_version", "1.2");
  Prefs::SetFloat("sfx_volume", 0.5f);
  Prefs::SetInt("solved_words", 57);
  Prefs::SetBool("music", true);
  Prefs::SetInt("debug_mode", -1);
  Prefs::SetBool("title_easter_egg", false);
  EXPECT_EQ(File(),
            "music,bool,True\n"
            "title_easter_egg,bool,False\n"
            "solved_words,int,57\n"
            "debug_mode,int,-1\n"
            "sfx_volume,float,0.5\n"
            "reviewed_version,string,1.2\n");
}

TEST_F(PrefsTest, EverySetterSavesAndReplacingKeepsThePlace) {
  Prefs::SetInt("a", 1);
  // The count is taken after the first setter, so the two that follow must add exactly two writes.
  // Changing "a" to 3 leaves it ahead of "b".
  int writes = store->writeCount;
  Prefs::SetInt("b", 2);
  Prefs::SetInt("a", 3);
  EXPECT_EQ(store->writeCount, writes + 2);
  EXPECT_EQ(File(), "a,int,3\nb,int,2\n");
}

TEST_F(PrefsTest, FloatForms) {
  struct Row {
    float value;
    const char* text;
  };
  // Small and large values switch to an exponent of at least two digits, as in 1E-05 and 1.5E+07,
  // and a third is cut to seven digits.
  const Row rows[] = {{0.5f, "0.5"}, {1.f, "1"},      {0.00001f, "1E-05"}, {15000000.f, "1.5E+07"},
                      {0.f, "0"},    {-0.25f, "-0.25"}, {1.f / 3, "0.3333333"}};
  for (const Row& row : rows) {
    // Starting empty each round lets the whole file be compared with a single line.
    Prefs::DeleteAll();
    Prefs::SetFloat("f", row.value);
    EXPECT_EQ(File(), std::string("f,float,") + row.text + "\n");
    Prefs::Deserialize();
    EXPECT_FLOAT_EQ(Prefs::GetFloat("f"), std::stof(row.text));
  }
}

// A key is unique only within its type. The type in each line keeps the two "k" entries apart
// after a reload, and asking for a type that was never set gives the default.
TEST_F(PrefsTest, TypesAreSeparateNameSpaces) {
  Prefs::SetInt("k", 5);
  Prefs::SetString("k", "five");
  EXPECT_EQ(File(), "k,int,5\nk,string,five\n");
  Prefs::Deserialize();
  EXPECT_EQ(Prefs::GetInt("k"), 5);
  EXPECT_EQ(Prefs::GetString("k"), "five");
  EXPECT_FALSE(Prefs::GetBool("k", false));
  EXPECT_FLOAT_EQ(Prefs::GetFloat("k", 2.5f), 2.5f);
}

// The line reads "note,string,a,b", so the text value has to be everything after the second comma.
// Splitting at each comma would lose the ",b" or the line.
TEST_F(PrefsTest, ValueWithACommaSurvivesAReload) {
  Prefs::SetString("note", "a,b");
  Prefs::SetInt("after", 1);
  EXPECT_EQ(Prefs::GetString("note"), "a,b");
  Prefs::Deserialize();
  EXPECT_EQ(Prefs::GetString("note", "gone"), "a,b");
  EXPECT_EQ(Prefs::GetInt("after"), 1);
}

// A stored null wins over the default while it is in memory. The file can't tell null from empty
// text, as both leave nothing after the second comma, so a reload turns null into "".
TEST_F(PrefsTest, NullStringsAndEmptyText) {
  Prefs::SetString("active_level", std::nullopt);
  EXPECT_EQ(File(), "active_level,string,\n");
  EXPECT_EQ(Prefs::GetString("active_level", "def"), std::nullopt);  // null stored in memory
  Prefs::Deserialize();
  EXPECT_EQ(Prefs::GetString("active_level", "def"), "");  // read back as empty text
  EXPECT_EQ(Prefs::GetString("active_level"), "");
}

// Without a default, a missing int, bool or float returns zero or false and logs an error, while a
// missing string returns none silently. The log is cleared halfway so that the last check covers
// only the quiet calls.
TEST_F(PrefsTest, MissingKeysAndTheirMessages) {
  LogCapture log;
  EXPECT_EQ(Prefs::GetInt("nope"), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Int value not found with no default value, key: nope"));
  EXPECT_FALSE(Prefs::GetBool("nb"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Bool value not found with no default value, key: nb"));
  EXPECT_EQ(Prefs::GetFloat("nf"), 0.f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Float value not found with no default value, key: nf"));
  log.Clear();
  EXPECT_EQ(Prefs::GetString("ns"), std::nullopt);
  EXPECT_EQ(Prefs::GetInt("nope", 4), 4);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsTest, HandEditedLines) {
  // Covers what a hand edit may bring: three kinds of line end, a blank line, spaces around bools
  // and numbers, bools in other letter case and a leading plus. String values keep their spaces,
  // since those may be meant.
  Load("music,bool, true \n"
       "egg,bool,FALSE\r\n"
       "n,INT,5\n"
       "m,int,+7\r"
       "w,int, -3 \n"
       "v,float,2.5E-03\n"
       "\n"
       "s,string, spaced text \n"
       "e,string,\n");
  EXPECT_TRUE(Prefs::GetBool("music", false));
  EXPECT_FALSE(Prefs::GetBool("egg", true));
  EXPECT_EQ(Prefs::GetInt("n", -1), -1);  // type names are case-sensitive
  EXPECT_EQ(Prefs::GetInt("m"), 7);
  EXPECT_EQ(Prefs::GetInt("w"), -3);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("v"), 0.0025f);
  EXPECT_EQ(Prefs::GetString("s"), " spaced text ");
  EXPECT_EQ(Prefs::GetString("e"), "");
  // The next save writes the canonical form.
  Prefs::Serialize();
  // The "n" line is gone because its type wasn't recognized, and numbers come out in their plain
  // form: +7 as 7, 2.5E-03 as 0.0025.
  EXPECT_EQ(File(),
            "music,bool,True\negg,bool,False\nm,int,7\nw,int,-3\nv,float,0.0025\n"
            "s,string, spaced text \ne,string,\n");
}

TEST_F(PrefsTest, DamagedFileLosesOnlyTheOffendingLines) {
  LogCapture log;
  using namespace std::string_literals;
  // The s suffix builds a string of the full length. From a plain character pointer the text would
  // end at the first zero byte, and the lines after it would never be tested.
  Load("first,int,1\n"
       "bad,int,twelve\n"
       "big,int,99999999999\n"
       "vol,float,loud\n"
       "flag,bool,yes\n"
       "dup,int,1\n"
       "\x01\x02\xFF\xFE\x00junk,int,3\n"
       "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\n"
       "nul\0,int,4\n"
       "a,b\n"
       "a,b,c,d\n"
       "mid,float,0.75\n"
       "dup,int,2\n"
       "\xC3\x28,string,bad utf8\n"
       "last,string,ok\n"s);
  EXPECT_EQ(Prefs::GetInt("first"), 1);
  EXPECT_EQ(Prefs::GetInt("bad", -1), -1);
  EXPECT_EQ(Prefs::GetInt("big", -1), -1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("vol", -1), -1);
  // "yes" is not accepted as a bool, so the default answers.
  EXPECT_TRUE(Prefs::GetBool("flag", true));
  EXPECT_FLOAT_EQ(Prefs::GetFloat("mid"), 0.75f);
  EXPECT_EQ(Prefs::GetString("last"), "ok");
  // A key twice for one type: the last value wins, at the first place.
  EXPECT_EQ(Prefs::GetInt("dup"), 2);
  // Only "first" and "dup" remain as ints. The lines with binary or zero bytes in the key are
  // dropped although their value parses, as are the number out of range and the word.
  EXPECT_EQ(Prefs::intValues.size(), 2u);
  EXPECT_EQ(Prefs::intValues.entries()[1].first, "dup");
  EXPECT_EQ(Prefs::stringValues.size(), 1u);
  EXPECT_TRUE(Prefs::boolValues.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not an int"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not text"));
}

TEST_F(PrefsTest, ByteOrderMarkIsIgnored) {
  // If the three mark bytes were kept they would become part of the first key, and "music" would
  // give its default of true.
  Load("\xEF\xBB\xBFmusic,bool,False\n");
  EXPECT_FALSE(Prefs::GetBool("music", true));
}

TEST_F(PrefsTest, DeleteAllLeavesAnEmptyFile) {
  Prefs::SetBool("music", false);
  Prefs::SetFloat("sfx_volume", 0.2f);
  Prefs::DeleteAll();
  // The file still exists but has no lines, so a later reload finds nothing to bring back.
  EXPECT_EQ(File(), "");
  EXPECT_TRUE(Prefs::GetBool("music", true));
  EXPECT_FLOAT_EQ(Prefs::GetFloat("sfx_volume", 1.0f), 1.0f);
  Prefs::Deserialize();
  EXPECT_TRUE(Prefs::GetBool("music", true));
}

TEST_F(PrefsTest, FocusRegainPicksUpOutsideChanges) {
  Prefs::OnEnable();
  Prefs::SetInt("quiz_progress", 2);
  Prefs::OnApplicationFocus(false);
  EXPECT_EQ(File(), "quiz_progress,int,2\n");
  // Stands for an edit made while the game is in the background; memory still answers 2 until
  // focus returns.
  store->files["prefs.csv"] = "quiz_progress,int,4\nmusic,bool,False\n";
  EXPECT_EQ(Prefs::GetInt("quiz_progress"), 2);  // not yet re-read
  Prefs::OnApplicationFocus(true);
  EXPECT_EQ(Prefs::GetInt("quiz_progress"), 4);
  EXPECT_FALSE(Prefs::GetBool("music", true));
  Prefs::OnDisable();
  // The outside changes were read in before this save, so writing from memory keeps them. "music"
  // now comes first because bools precede ints.
  EXPECT_EQ(File(), "music,bool,False\nquiz_progress,int,4\n");
}

TEST_F(PrefsTest, ReloadKeepsFileOrderAndValues) {
  // "z" is set before "a" so that sorting by name anywhere on the way would change the text; the
  // accented string checks that non-ASCII text survives too.
  Prefs::SetInt("z", 1);
  Prefs::SetInt("a", 2);
  Prefs::SetString("s", "é ü");
  Prefs::SetBool("b", true);
  std::string before = File();
  Prefs::Deserialize();
  Prefs::Serialize();
  EXPECT_EQ(File(), before);
}

TEST_F(PrefsTest, FirstWriteBeforeAnyLoadKeepsTheFile) {
  // As in a fresh process whose first call is a setter: the saved settings must survive.
  store->files["prefs.csv"] = "solved_words,int,57\n";
  // Unload puts the settings back to the state before any load. A setter must then read the file
  // first, or saving only "music" would erase the 57 solved words.
  Prefs::Unload();
  Prefs::SetBool("music", false);
  EXPECT_EQ(File(), "music,bool,False\nsolved_words,int,57\n");
  Prefs::Unload();
  Prefs::OnDisable();  // a save before any load writes the file back unchanged
  EXPECT_EQ(File(), "music,bool,False\nsolved_words,int,57\n");
  // Getters load on first use as well.
  Prefs::Unload();
  EXPECT_EQ(Prefs::GetInt("solved_words"), 57);
}

TEST_F(PrefsTest, WriteFailureKeepsMemoryValues) {
  LogCapture log;
  // A failed write must not undo the change: the getter still gives 9 although no file was
  // created.
  store->failWrites = true;
  Prefs::SetInt("x", 9);
  EXPECT_EQ(Prefs::GetInt("x"), 9);
  EXPECT_EQ(File(), "<none>");
}

TEST_F(PrefsTest, PrefPathNamesTheFile) {
  EXPECT_NE(Prefs::prefPath().find("prefs.csv"), std::string::npos);
  EXPECT_EQ(Prefs::prefPath(), store->Describe("prefs.csv"));
}

TEST_F(PrefsTest, BatchSavesValuesThatBelongTogetherInOneWrite) {
  Prefs::SetInt("before", 1);
  const int writes = store->writeCount;
  {
    // Closing the scope ends the batch and writes both values together. With two separate writes,
    // a stop between them could leave the count saved without the text that goes with it.
    Prefs::Batch batch;
    Prefs::SetInt("solved_words", 5);
    Prefs::SetString("solved_words_at", "ocean#5");
    EXPECT_EQ(store->writeCount, writes) << "nothing is written while the batch is open";
  }
  EXPECT_EQ(store->writeCount, writes + 1);
  EXPECT_EQ(File(), "before,int,1\nsolved_words,int,5\nsolved_words_at,string,ocean#5\n");
}

}  // namespace
}  // namespace mw
