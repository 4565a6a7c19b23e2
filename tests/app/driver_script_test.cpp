/*
 * Checks the script reader at two levels: SplitScriptLine cuts one line into words, and
 * ParseScript turns a whole text into commands and error messages. The split cases share one
 * parameterised test; the parser test mixes good and bad lines in one script.
 */
#include <gtest/gtest.h>

#include "app/driver_script.h"

namespace mw {
namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> want;
};

class SplitScriptLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitScriptLineTest, Splits) {
  std::vector<std::string> got;
  std::string err;
  ASSERT_TRUE(SplitScriptLine(GetParam().line, &got, &err)) << err;
  EXPECT_EQ(got, GetParam().want);
}

// Inside quotes, spaces and # are plain text and \" stands for a quote. An empty pair of quotes
// still counts as a word, while a line with only a comment gives none and is no error.
INSTANTIATE_TEST_SUITE_P(Lines, SplitScriptLineTest,
                         ::testing::Values(SplitCase{"wait 1.5", {"wait", "1.5"}},
                                           SplitCase{"  tap   10  20  ", {"tap", "10", "20"}},
                                           SplitCase{"tap-node \"KL = A\"", {"tap-node", "KL = A"}},
                                           SplitCase{"# only a comment", {}},
                                           SplitCase{"wait 2 # trailing comment", {"wait", "2"}},
                                           SplitCase{"expect-text n \"a # b\"", {"expect-text", "n", "a # b"}},
                                           SplitCase{"enter-word 3 \"\"", {"enter-word", "3", ""}},
                                           SplitCase{"x \"say \\\"hi\\\"\"", {"x", "say \"hi\""}}));

TEST(ParseScript, ReportsLineNumbersForBadCommands) {
  ScriptParse p = ParseScript("wait 1\n\nbogus 2\ntap 1\ntap-node \"open\nrestart\n");
  ASSERT_EQ(p.commands.size(), 2u);
  EXPECT_EQ(p.commands[0].name, "wait");
  EXPECT_EQ(p.commands[1].name, "restart");
  EXPECT_EQ(p.commands[1].line, 6);
  std::vector<std::string> want = {"line 3: unknown command 'bogus'", "line 4: usage: tap X Y",
                                   "line 5: unterminated quote"};
  EXPECT_EQ(p.errors, want);
}

}  // namespace
}  // namespace mw
