/*
 * Plays small levels on a real engine and checks how solving and restoring words changes the
 * board, from boxes and lines to camera, progress file, keys and level-cleared panel. Most cases
 * write any stored progress first, then call Play, which loads the scene and runs two frames, and
 * then look at the static tables that the running level fills. Those tables belong to the scene,
 * so a lookup only means something after Play. Delayed effects need Run to move the clock past
 * their one second, while the last two tests call static rules without a scene.
 */
#include "board_fixture.h"

#include <gmock/gmock.h>

namespace mw {
namespace {

using ::testing::ElementsAre;

// Helpers shared by the board cases. They read GameManager's static tables, so they need a level
// started with Play.
class GameManagerTest : public BoardFixture {
 protected:
  // What the keyboard does with a right answer: solve with effects, then save.
  void SolveInPlay(int32_t id) {
    // The solve comes first because the save writes the states and letters as they stand at that
    // moment.
    GameManager::SetSolved(id, true);
    GameManager::SerializeProgress();
  }
  static std::string Key(int a, int b) { return GameManager::GetConnectionID(a, b); }
  static ConnectionObject* Line(const std::string& key) {
    // Looking up with find keeps a question about an absent line from adding an empty entry, which
    // would spoil the later checks on the number of lines.
    auto it = GameManager::connections.find(key);
    return it == GameManager::connections.end() ? nullptr : it->second;
  }
  std::vector<std::string> LineKeys() const {
    std::vector<std::string> keys;
    for (auto& [k, v] : GameManager::connections) keys.push_back(k);
    return keys;
  }
  // Counts the panel's sound rather than its active flag, so a second show while the panel is
  // already open would still be noticed.
  int ClearedShows() const { return Count("level_cleared"); }
  // Every open or solved box lies wholly on the screen.
  void ExpectShownBoxesOnScreen() const {
    const Vec2 canvas = engine->canvasSize();
    for (auto& [id, wo] : GameManager::levelData) {
      if (!wo->shown()) continue;
      const Rect r = engine->CanvasRect(wo->Box());
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= canvas.x && r.yMax() <= canvas.y) << "word " << id;
    }
  }
};

TEST_F(GameManagerTest, FreshLevelBuildsBoxesOpensStartNeighboursAndFramesTheCamera) {
  Play(SkyLevel());
  ASSERT_EQ(GameManager::levelData.size(), 5u);
  EXPECT_EQ(Word(1)->node()->name, "word: [1]");
  EXPECT_EQ(Word(1)->data.state, WordState::Solved);
  EXPECT_EQ(Word(1)->data.current, u"SUN");
  EXPECT_TRUE(Word(1)->shown());
  for (int id : {2, 3}) {
    EXPECT_EQ(Word(id)->data.state, WordState::Active) << id;
    EXPECT_TRUE(Word(id)->shown()) << id;
  }
  for (int id : {4, 5}) {
    EXPECT_EQ(Word(id)->data.state, WordState::Invisible) << id;
    EXPECT_FALSE(Word(id)->shown()) << id;
  }
  // Only the start word is solved, so only its two lines exist. Moon and Star are open but draw
  // nothing towards Planet until one of them is solved.
  EXPECT_THAT(LineKeys(), ElementsAre("1-2", "1-3"));
  EXPECT_EQ(Line("1-2")->node()->name, "Connection: 1-2");
  EXPECT_EQ(Line("1-2")->data.state, ConnectionState::Active);
  // Board positions are level positions times the position scale.
  EXPECT_NEAR(Word(2)->position().x, -300, 1e-3);
  // The scale is 100: Moon's level position (-3, 1) becomes (-300, 100) on the board.
  EXPECT_NEAR(Word(2)->position().y, 100, 1e-3);
  // No progress file: the camera frames the start word and the boxes it opened.
  Run(0.1);
  ExpectShownBoxesOnScreen();
  // Building the level writes nothing.
  EXPECT_EQ(ProgressFile("Sky Test"), "<none>");
  EXPECT_EQ(inventory->keys, 0);
}

TEST_F(GameManagerTest, SolveOpensHiddenNeighbourOneSecondLaterAndGrowsTheBounds) {
  Play(SkyLevel());
  const float topBefore = board.cameraMove->bounds.top;
  SolveInPlay(2);
  EXPECT_EQ(Word(2)->data.state, WordState::Solved);
  EXPECT_EQ(Word(2)->data.current, u"MOON");
  ASSERT_NE(Line("2-4"), nullptr);
  // The solved word is the parent and the word it opens is the child, whichever of the two ids is
  // smaller.
  EXPECT_EQ(Line("2-4")->data.parent, 2);
  EXPECT_EQ(Line("2-4")->data.child, 4);
  EXPECT_EQ(Line("2-4")->data.state, ConnectionState::Active);
  EXPECT_EQ(Line("1-2")->data.state, ConnectionState::Solved);
  // The bounds grow in the solve itself, while Planet is still hidden, so the camera has room
  // before the box appears.
  EXPECT_GT(board.cameraMove->bounds.top, topBefore);
  EXPECT_EQ(Word(4)->data.state, WordState::Invisible);
  Run(0.5);
  EXPECT_EQ(Word(4)->data.state, WordState::Invisible);
  // Together with the first half second this makes 1.1 s, just past the one-second delay.
  Run(0.6);
  EXPECT_EQ(Word(4)->data.state, WordState::Active);
  EXPECT_TRUE(Word(4)->shown());
}

TEST_F(GameManagerTest, SecondWordOfAPairTurnsTheLineSolvedWithoutASecondLine) {
  Play(SkyLevel());
  SolveInPlay(2);
  SolveInPlay(3);
  // Gives Planet its second to open, so that it is solved from the open state as in play.
  Run(1.1);
  SolveInPlay(4);
  EXPECT_EQ(Line("2-4")->data.state, ConnectionState::Solved);
  EXPECT_EQ(Line("3-4")->data.state, ConnectionState::Solved);
  // Counts scene nodes, since the table holds one entry per key and would hide a duplicate line
  // drawn on the board.
  EXPECT_EQ(CountNamed(board.connections, "Connection: 2-4"), 1);
  EXPECT_EQ(CountNamed(board.connections, "Connection: 3-4"), 1);
  EXPECT_EQ(Line("4-5")->data.state, ConnectionState::Active);
}

TEST_F(GameManagerTest, NeighbourAlreadySolvedGetsASolvedLineAndMissingIdsAreIgnored) {
  // Two start words next to each other, and a neighbour id the level does not have.
  Play(MakeLevel("Pair", {{1, T::StartWord, {0, 0}, {6, 2, 99}, u"Salt"},
                          {6, T::StartWord, {2, 0}, {1}, u"Pepper"},
                          {2, T::NormalWord, {0, 3}, {1}, u"Shaker"}}));
  ASSERT_NE(Line("1-6"), nullptr);
  EXPECT_EQ(Line("1-6")->data.state, ConnectionState::Solved);
  EXPECT_FLOAT_EQ(Line("1-6")->width(), Line("1-6")->solvedWidth);
  EXPECT_EQ(Line("1-6")->material(), Line("1-6")->solvedLine);
  EXPECT_EQ(CountNamed(board.connections, "Connection: 1-6"), 1);
  EXPECT_EQ(Line("1-99"), nullptr);
  // The two that remain are 1-6 and 1-2; both start words name each other, yet they share one
  // line.
  EXPECT_EQ(GameManager::connections.size(), 2u);
}

TEST_F(GameManagerTest, RestoringEveryStatePaysNothingAndNeverClearsTheLevel) {
  auto level = SkyLevel();
  // The header holds progress, camera x, camera y and zoom. Each later row is id, state and
  // letters, with state 0 hidden, 1 open and 2 solved.
  WriteProgress("Sky Test",
                "1#120#340#500\n1#2#SUN\n2#2#MOON\n3#2#STAR\n4#2#PLANET\n5#2#BIG DIPPER\n");
  LevelLoader::levelProgress[LevelLoader::ProgressKey("Sky Test")] = 1;
  Play(level);
  for (auto& [id, wo] : GameManager::levelData) EXPECT_EQ(wo->data.state, WordState::Solved) << id;
  EXPECT_THAT(LineKeys(), ElementsAre("1-2", "1-3", "2-4", "3-4", "4-5"));
  for (auto& [key, line] : GameManager::connections) EXPECT_EQ(line->data.state, ConnectionState::Solved) << key;
  // The camera starts at the stored view point and frames the board from there: every box of
  // the level stands on the screen.
  Run(0.1);
  const Vec2 canvas = engine->canvasSize();
  // orthSize is half the visible height in board units, so s is canvas units per board unit. At
  // 500, a box 250 above the camera target lands at three quarters of the canvas height.
  const float s = canvas.y / 2 / CameraMove::orthSize;
  for (auto& [id, wo] : GameManager::levelData) {
    const Vec2 at = canvas / 2 + (wo->position() - board.cameraMove->camTargetPos) * s;
    EXPECT_TRUE(at.x > 0 && at.y > 0 && at.x < canvas.x && at.y < canvas.y) << id << " at " << at.x << ", " << at.y;
  }
  // Well past the one-second delay of the level-cleared panel, so a wrongly started show would
  // have happened by now.
  Run(3);
  EXPECT_EQ(inventory->keys, 0);
  EXPECT_EQ(ClearedShows(), 0);
  EXPECT_FALSE(cleared->node()->activeSelf());
}

TEST_F(GameManagerTest, RestoringPartOfALevelOpensTheNeighboursOfSolvedWordsAtOnce) {
  WriteProgress("Sky Test", "0.2#0#0#500\n1#2#SUN\n2#2#MOON\n3#1#S___\n4#0#______\n5#0#___ ______\n");
  Play(SkyLevel());
  // The file stores Planet as hidden (0), but its solved neighbour Moon opens it during loading,
  // without the delay of a solve in play.
  EXPECT_EQ(Word(4)->data.state, WordState::Active);
  EXPECT_TRUE(Word(4)->shown());
  EXPECT_EQ(Word(3)->data.current, u"S___");
  EXPECT_EQ(Line("2-4")->data.state, ConnectionState::Active);
  // Planet is merely open, and an open word does not open its own neighbours.
  EXPECT_EQ(Word(5)->data.state, WordState::Invisible);
}

TEST_F(GameManagerTest, HeaderWithThreeFieldsFramesTheBoardAsIfFresh) {
  auto level = MakeLevel("Three", {{1, T::StartWord, {-1, 0}, {3}, u"Up"},
                                   {2, T::StartWord, {3, 2}, {3}, u"Down"},
                                   {3, T::NormalWord, {1, 3}, {1, 2}, u"Lift"}});
  // The zoom field is absent, so the header cannot give a view point. The start words stand at x
  // -100 and 300, which are the limits checked for the camera target.
  WriteProgress("Three", "0.5#40#50\n");
  Play(level);
  Run(0.1);
  // Not the unreadable view point: the start words and their neighbour are in view.
  EXPECT_GT(board.cameraMove->camTargetPos.x, -100);
  EXPECT_LT(board.cameraMove->camTargetPos.x, 300);
  ExpectShownBoxesOnScreen();
}

TEST_F(GameManagerTest, LevelOfStartWordsOnlyHasNoProgressAndNeverCompletes) {
  Play(MakeLevel("Starts", {{1, T::StartWord, {0, 0}, {2}, u"One"}, {2, T::StartWord, {2, 0}, {1}, u"Two"}}));
  // Start words do not count towards progress, which leaves 0 of 0 letters and so not a number.
  // Code that compares this value must expect every ordering test on it to be false.
  EXPECT_TRUE(std::isnan(GameManager::CalculateProgress()));
  GameManager::TryGameFinished();
  Run(2);
  EXPECT_EQ(ClearedShows(), 0);
}

TEST_F(GameManagerTest, LastSolveShowsTheLevelClearedPanelOnceAfterOneSecond) {
  Play(MakeLevel("Short", {{1, T::StartWord, {0, 0}, {2}, u"Cat"}, {2, T::NormalWord, {0, 3}, {1}, u"Dog"}},
                 2, 3));
  EXPECT_FLOAT_EQ(GameManager::CalculateProgress(), 0);
  SolveInPlay(2);
  EXPECT_FLOAT_EQ(GameManager::CalculateProgress(), 1);
  // A second report of the last solve (a booster and a check in the same frame) changes nothing.
  GameManager::TryGameFinished();
  Run(0.9);
  EXPECT_EQ(ClearedShows(), 0);
  Run(0.2);
  EXPECT_EQ(ClearedShows(), 1);
  EXPECT_TRUE(cleared->node()->activeSelf());
  // Dog is a normal word and pays nothing itself, so the 3 is exactly the level's compKeys.
  EXPECT_EQ(inventory->keys, 3);  // the completion keys, paid once
  GameManager::TryGameFinished();
  Run(8);
  EXPECT_EQ(ClearedShows(), 1);
  EXPECT_EQ(inventory->keys, 3);
}

TEST_F(GameManagerTest, ReplayingACompletedLevelNeverShowsThePanelAgain) {
  auto level = MakeLevel("Again", {{1, T::StartWord, {0, 0}, {2}, u"Cat"}, {2, T::NormalWord, {0, 3}, {1}, u"Dog"}});
  WriteProgress("Again", "1#0#0#500\n1#2#CAT\n2#1#D__\n");
  // The recorded progress of 1 marks the level as completed even though Dog is still open in the
  // file, and that record keeps the panel away.
  LevelLoader::levelProgress[LevelLoader::ProgressKey("Again")] = 1;
  Play(level);
  SolveInPlay(2);
  Run(2);
  EXPECT_EQ(ClearedShows(), 0);
}

TEST_F(GameManagerTest, ProgressFileHoldsHeaderAndEveryWordInNodeOrder) {
  Play(SkyLevel());
  Run(0.1);
  Word(2)->data.current = u"M__N";
  // Fixes the view just before saving so that the header can be compared as exact text.
  CameraMove::SetCameraPos({12, -34});
  board.cameraMove->SetCameraSize(500);
  ASSERT_TRUE(GameManager::SerializeProgress());
  const std::string file = ProgressFile("Sky Test");
  // Unrevealed letters are stored as underscores and the space of a phrase is kept, so Big Dipper
  // becomes three and six underscores.
  EXPECT_EQ(file.substr(file.find('\n') + 1), "1#2#SUN\n2#1#M__N\n3#1#____\n4#0#______\n5#0#___ ______\n");
  // 2 of 23 letters revealed; where the camera stands and its zoom.
  EXPECT_EQ(file.substr(0, file.find('\n')), "0.08695652#12#-34#500");
  // The 23 are 4 + 4 + 6 + 9 letters of Moon, Star, Planet and Big Dipper; Sun is a start word and
  // is left out. The same share is kept in memory under the level's key.
  EXPECT_NEAR(LevelLoader::levelProgress[LevelLoader::ProgressKey("Sky Test")], 2.0f / 23, 1e-6);
}

TEST_F(GameManagerTest, RunningLevelAnswersWordLookupsAndForgetsThemWithTheScene) {
  Play(SkyLevel());
  // The pointer leads to the live word data, not a copy, so it must not be kept after the scene is
  // gone.
  EXPECT_EQ(GameManager::RunningWord(2), &Word(2)->data);
  EXPECT_EQ(GameManager::RunningWord(42), nullptr);
  // Planet's neighbours Moon and Star are still hidden; Sun is solved but not a neighbour.
  EXPECT_EQ(Word(4)->data.GetAssociations(), "<color=red>ERROR: </color>NO NEIGHBOURS");
  Word(2)->data.current = u"MOON";
  Word(2)->data.state = WordState::Solved;
  EXPECT_EQ(Word(4)->data.GetAssociations(), "Associated with <color=#BC0808>Moon</color>");
  engine->RegisterScene("Menu", [](Node&) {});
  engine->LoadScene("Menu");
  Frames(1);
  EXPECT_EQ(GameManager::RunningWord(2), nullptr);
  EXPECT_EQ(GameManager::gm, nullptr);
  EXPECT_TRUE(GameManager::levelData.empty());
}

TEST_F(GameManagerTest, GetWordsKeepsOrderAndSkipsUnknownIds) {
  Play(SkyLevel());
  // An unknown id leaves no null gap, so positions in the result need not match those in the
  // request: word 1 moves from index 2 to 1.
  const std::vector<WordObject*> words = GameManager::GetWords({3, 42, 1});
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0], Word(3));
  EXPECT_EQ(words[1], Word(1));
}

TEST(ConnectionIdTest, SmallerIdFirst) {
  EXPECT_EQ(GameManager::GetConnectionID(3, 17), "3-17");
  // Ids are compared as numbers; as text, "17" would sort before "3" and give another key.
  EXPECT_EQ(GameManager::GetConnectionID(17, 3), "3-17");
  EXPECT_EQ(GameManager::GetConnectionID(-2, 5), "-2-5");
}

TEST(ConnectionStateTest, FollowsTheStatesOfBothWords) {
  using S = WordState;
  using C = ConnectionState;
  struct Case {
    S a, b;
    C want;
  };
  // The order of the two states matters: a hidden first word hides the line even when the second
  // is solved, while a solved first word shows it active towards a hidden second. The three other
  // open states count like Active.
  const std::vector<Case> cases = {
      {S::Invisible, S::Solved, C::Invisible},   {S::Invisible, S::Active, C::Invisible},
      {static_cast<S>(9), S::Solved, C::Invisible}, {S::Active, S::Solved, C::Active},
      {S::ActiveRE, S::Solved, C::Active},       {S::ActiveSH, S::Solved, C::Active},
      {S::ActiveRESH, S::Solved, C::Active},     {S::Active, S::Active, C::Invisible},
      {S::ActiveSH, S::Invisible, C::Invisible}, {S::Solved, S::Solved, C::Solved},
      {S::Solved, S::Active, C::Active},         {S::Solved, S::Invisible, C::Active},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameManager::GetConnectionState(c.a, c.b), c.want)
        << static_cast<int>(c.a) << " " << static_cast<int>(c.b);
}

}  // namespace
}  // namespace mw
