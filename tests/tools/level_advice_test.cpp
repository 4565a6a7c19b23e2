// The level tool's advice: WordNet read from its data files, the other answers `suggest`
// offers for a phantom word, and the warnings `check` adds about clueless words.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/level.h"
#include "core/level_file.h"
#include "framework/utf.h"
#include "tools/levels/advice.h"
#include "tools/levels/wordnet.h"

namespace mw::levels {
namespace {

// A tiny database in WordNet's data format: a licence line, senses with words, pointers and
// definitions.
constexpr const char* kNouns =
    "  1 This software and database is being provided to you, the LICENSEE...\n"
    "00000100 06 n 02 mobile_phone 0 cellphone 0 001 @ 00000200 n 0000 | a hand-held telephone\n"
    "00000200 06 n 02 telephone 0 phone 0 000 | equipment that carries speech a long way\n"
    "00000300 06 n 01 mobile 0 000 | a sculpture of hanging parts\n"
    "00000400 06 n 01 colour 0 001 @ 00000500 n 0000 | a visual attribute of things\n"
    "00000500 06 n 01 property 0 000 | a basic quality\n"
    "00000600 06 n 01 paint 0 001 @ 00000500 n 0000 | a liquid that gives things a colour when it dries\n"
    "00000700 06 n 01 dog 0 000 | a domestic animal that barks\n"
    "00000800 06 n 01 bone 0 000 | rigid tissue of the skeleton\n"
    "00000900 06 n 01 turkey 0 000 | a large bird roasted for christmas\n"
    "00001000 06 n 01 center 0 000 | the middle of something\n"
    "00001100 06 n 01 color 0 000 | the American spelling\n"
    "00001200 06 n 01 hour 0 000 | sixty minutes\n"
    "00001300 06 n 01 lady 0 000 | a polite name for a woman\n";
// Offset 00000100 also names the mobile phone sense among the nouns, so an offset identifies a
// sense only together with its part of speech. The n in the pointer leads from this verb to the
// noun telephone.
constexpr const char* kVerbs = "00000100 30 v 01 ring 0 001 @ 00000200 n 0000 | to call on the telephone\n";

// Each text is added with the letter of its part of speech, which keeps equal offsets in the two
// texts apart.
WordNet Fixture() {
  WordNet w;
  w.AddDataText(kNouns, 'n');
  w.AddDataText(kVerbs, 'v');
  return w;
}

TEST(WordNetData, SynonymsAreTheOtherWordsOfEverySense) {
  const WordNet w = Fixture();
  // The data writes mobile_phone with an underscore, while lookups and results use a space.
  EXPECT_EQ(w.Synonyms("mobile phone"), std::vector<std::string>{"cellphone"});
  EXPECT_EQ(w.Synonyms("Phone"), std::vector<std::string>{"telephone"});
  EXPECT_EQ(w.Synonyms("phones"), std::vector<std::string>{"telephone"}) << "a plural finds its singular";
  EXPECT_TRUE(w.Synonyms("unknown").empty());
  // The licence line starts with spaces where a sense has its offset; read as a sense, it would
  // add its words to the vocabulary.
  EXPECT_FALSE(w.Knows("licensee")) << "the licence lines hold no senses";
}

struct RelatedCase {
  const char* a;
  const char* b;
  bool related;
};

// Paint and colour each point to property, so they meet one step up, and paint's definition names
// colour as well. Christmas has no sense of its own and is found just as a word in turkey's
// definition.
TEST(WordNetData, RelatedThroughASenseAPointerAStepOrADefinition) {
  const WordNet w = Fixture();
  for (const RelatedCase& c : std::vector<RelatedCase>{
           {"telephone", "phone", true},          // one sense
           {"mobile phone", "telephone", true},   // a kind of it
           {"colour", "paint", true},             // both kinds of one thing, and named in its definition
           {"ring", "phone", true},               // a verb pointing at a noun
           {"turkey", "christmas", true},         // named in the definition (not a lemma here)
           {"dog", "bone", false},                // an association WordNet does not hold
           {"mobile", "colour", false},
           {"dog", "nothing known", false},
       }) {
    EXPECT_EQ(w.Related(c.a, c.b), c.related) << c.a << " / " << c.b;
    // Pointers in the data run one way, as from ring to telephone, so the reversed question shows
    // that the answer does not depend on the order of the words.
    EXPECT_EQ(w.Related(c.b, c.a), c.related) << c.b << " / " << c.a << " (either way round)";
  }
}

TEST(WordNetData, AMissingDatabaseFailsAndSaysWhatToInstall) {
  WordNet w;
  std::string error;
  const std::string folder = testing::TempDir() + "/no_wordnet_here";
  EXPECT_FALSE(w.Load(folder, &error));
  // The message must name the full path of the file that could not be read, as well as the package
  // that provides it.
  EXPECT_NE(error.find(folder + "/data.noun"), std::string::npos) << error;
  EXPECT_NE(error.find("wordnet-base"), std::string::npos) << error;
}

TEST(WordNetData, LoadsTheFourDataFilesOfAFolder) {
  const std::string folder = testing::TempDir() + "/wordnet_fixture";
  std::filesystem::create_directories(folder);
  // The four files must exist, but three of them are left empty, so a part of speech without
  // senses is no failure.
  for (const char* name : {"data.noun", "data.verb", "data.adj", "data.adv"}) {
    // The stream is closed at the end of each turn, which puts the text on disk before Load reads
    // it.
    std::ofstream out(folder + "/" + name);
    if (std::string(name) == "data.noun") out << kNouns;
  }
  WordNet w;
  std::string error;
  ASSERT_TRUE(w.Load(folder, &error)) << error;
  EXPECT_EQ(w.Synonyms("cellphone"), std::vector<std::string>{"mobile phone"});
}

// Compares exactly, case included, so the candidates must also carry the right capital letter.
bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST(SuggestCandidates, ShorterFormsSynonymsPluralsAndTheOtherSpelling) {
  const WordNet w = Fixture();
  const std::vector<std::string> phone = CandidateAnswers("Mobile phone", w);
  // Phone and Mobile are the parts of the answer, Cellphone comes from its sense, Mobilephone
  // drops the space, and Mobile phones is the plural.
  for (const char* want : {"Phone", "Mobile", "Cellphone", "Mobilephone", "Mobile phones"})
    EXPECT_TRUE(Has(phone, want)) << want;
  EXPECT_FALSE(Has(phone, "Mobile phone")) << "never the answer itself";
  EXPECT_TRUE(Has(CandidateAnswers("Colour", w), "Color"));
  EXPECT_TRUE(Has(CandidateAnswers("Centre", w), "Center"));
  EXPECT_TRUE(Has(CandidateAnswers("Grey", w), "Gray")) << "a word spelt differently, known or not";
  // Turning -our into -or gives Color, which the data holds, but also "hor", which it does not.
  // That lookup keeps invented words out of the advice.
  EXPECT_FALSE(Has(CandidateAnswers("Rush hour", w), "Rush hor")) << "an ending WordNet does not know is no spelling";
  EXPECT_TRUE(Has(CandidateAnswers("Lollipop lady", w), "Lollipop ladies"));
  EXPECT_TRUE(Has(CandidateAnswers("Best man", w), "Best men"));
  EXPECT_TRUE(Has(CandidateAnswers("Tooth", w), "Teeth"));
  EXPECT_TRUE(Has(CandidateAnswers("Phones", w), "Phone")) << "the singular of a plural answer";
  const std::vector<std::string> plain = CandidateAnswers("Dog", w);
  // Dog has no synonym, no shorter form and no other spelling here, so the plural is the whole
  // list. Comparing the full list would reveal a stray candidate.
  EXPECT_EQ(plain, std::vector<std::string>{"Dogs"});
}

TEST(SuggestCandidates, FitsKeysNeedsEveryLetterAndTheSpaceKeyForASpace) {
  EXPECT_TRUE(FitsKeys(u"Phone", u"LGTHSEM NCBKOPI"));
  // The keys hold one O and one E, yet the answer needs two of each: a key may be pressed
  // repeatedly, so fitting asks which letters are present and not how many.
  EXPECT_TRUE(FitsKeys(u"Mobile phone", u"LGTHSEM NCBKOPI"));
  EXPECT_FALSE(FitsKeys(u"Mobile phone", u"LGTHSEMNCBKOPI")) << "no space key";
  EXPECT_FALSE(FitsKeys(u"Cellular", u"LGTHSEM NCBKOPI")) << "no R or U";
}

// Wraps the given word objects in a minimal level file. Parse errors fail the test but do not stop
// it, so an empty level is returned where there is none to dereference.
LevelData Parse(const std::string& words) {
  LevelFileResult r = LevelFile::Parse(R"({"name": "Advice", "hardness": "Crazy", "words": [)" + words + "]}", "a.json");
  EXPECT_TRUE(r.errors.empty()) << (r.errors.empty() ? "" : r.errors[0]);
  return r.level ? *r.level : LevelData{};
}

// ACCEPTED is a marker and not JSON, so this text must pass through PhoneLevel before it is
// parsed.
constexpr const char* kPhoneLevel = R"(
  {"id": 1, "type": "StartWord", "position": [0, 0], "neighbours": [2], "answer": "Ring"},
  {"id": 2, "type": "PhantomWord", "position": [4, 0], "neighbours": [1], "answer": "Mobile phone",
   "hint": "It rings in your pocket.", "seed": 28 ACCEPTED})";

// Takes JSON strings that are already quoted and separated by commas.
std::string PhoneLevel(const std::string& accepted) {
  std::string text = kPhoneLevel;
  // The 9 characters are the marker with its leading space. An argument of "Phone" in quotes turns
  // the end into 28, "accepted": ["Phone"], while an empty one removes the marker and leaves the
  // field out.
  text.replace(text.find(" ACCEPTED"), 9, accepted.empty() ? "" : ", \"accepted\": [" + accepted + "]");
  return text;
}

TEST(SuggestLines, OneLinePerPhantomWordWithWhatFitsItsKeys) {
  const WordNet w = Fixture();
  const std::vector<std::string> lines = SuggestLines(Parse(PhoneLevel("\"Phone\"")), "a.json", w);
  // The level has two words, but the start word gets no advice, so a single line is expected.
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0];
  // rfind with position 0 can match just at the start of the line, which makes this a prefix test.
  EXPECT_EQ(line.rfind("a.json: word 2 \"Mobile phone\" accepts Phone; candidates on its keys: ", 0), 0u) << line;
  EXPECT_NE(line.find("Mobile"), std::string::npos) << line;
  EXPECT_EQ(line.find("candidates on its keys: Phone"), std::string::npos) << "what it accepts is not offered again";
}

TEST(AcceptedKeys, AnAcceptedSpellingWithALetterOffTheWordsKeysIsTold) {
  // Phone and Mobile use letters of the answer itself. The hyphen is on no key either, but it is a
  // sign and not a letter, so it brings no warning.
  EXPECT_TRUE(AcceptedKeyWarnings(Parse(PhoneLevel("\"Phone\", \"Mobile\", \"Mobile-phone\"")), "a.json").empty())
      << "a sign is left to a hardware keyboard";
  const std::vector<std::string> warned = AcceptedKeyWarnings(Parse(PhoneLevel("\"Cellular phone\"")), "a.json");
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_EQ(warned[0].rfind("a.json: word 2: warning: accepted spelling \"Cellular phone\" needs a letter", 0), 0u)
      << warned[0];
}

// A small level given as its word objects, with the ids that must be warned about; an empty list
// means silence.
struct PathCase {
  const char* name;
  std::string words;
  std::vector<int32_t> warned;  // word ids
};

TEST(PathWarnings, ACluelessWordWithOneUnrelatedOpenerIsTold) {
  const WordNet w = Fixture();
  // Dog opens word 2 in the rows that use this start. The data holds no link from dog to bone, so
  // silence in such a row must come from something else.
  const std::string start = R"({"id": 1, "type": "StartWord", "position": [0, 0], "neighbours": [2], "answer": "Dog"},)";
  // In the last row Skeleton is reached through Bone, so it does not count as a way to it. Bone's
  // definition names the skeleton, so treating it as an opener would link the two and lose the
  // warning.
  for (const PathCase& c : std::vector<PathCase>{
           {"unrelated", start + R"({"id": 2, "type": "CluelessWord", "position": [4, 0], "neighbours": [1], "answer": "Bone",
                "hint": "Something to chew."})", {2}},
           {"the hint names the opener", start + R"({"id": 2, "type": "CluelessWord", "position": [4, 0], "neighbours": [1],
                "answer": "Bone", "hint": "A dog buries it."})", {}},
           {"WordNet links them", R"({"id": 1, "type": "StartWord", "position": [0, 0], "neighbours": [2], "answer": "Paint"},
                {"id": 2, "type": "CluelessWord", "position": [4, 0], "neighbours": [1], "answer": "Colour"})", {}},
           {"a second opener", R"({"id": 1, "type": "StartWord", "position": [0, 0], "neighbours": [2, 3], "answer": "Dog"},
                {"id": 3, "type": "NormalWord", "position": [0, 4], "neighbours": [1, 2], "answer": "Skeleton", "hint": "Inside you."},
                {"id": 2, "type": "CluelessWord", "position": [4, 0], "neighbours": [1, 3], "answer": "Bone"})", {}},
           {"what it opens is no opener", start + R"({"id": 2, "type": "CluelessWord", "position": [4, 0], "neighbours": [1, 3],
                "answer": "Bone"}, {"id": 3, "type": "NormalWord", "position": [8, 0], "neighbours": [2], "answer": "Skeleton",
                "hint": "The frame inside you."})", {2}},
       }) {
    std::vector<int32_t> warned;
    for (const std::string& line : PathWarnings(Parse(c.words), "a.json", w)) {
      EXPECT_NE(line.find(": warning: clueless"), std::string::npos) << line;
      // Skips the 5 characters of "word " to reach the id; stoi stops at the first character that
      // is no digit and throws if there is no number.
      warned.push_back(std::stoi(line.substr(line.find("word ") + 5)));
    }
    // Comparing the lists checks the ids, their order and their number together, so a word warned
    // about twice fails too.
    EXPECT_EQ(warned, c.warned) << c.name;
  }
}

}  // namespace
}  // namespace mw::levels
