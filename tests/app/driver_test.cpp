// What the headless driver looks at: frames for a wait, which nodes count as visible, the
// top-left rectangles scripts use, the node dump, and opening a level by either of its names.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/driver.h"
#include "app/gameworld_scene.h"
#include "app/process_state.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "economy/prefs.h"
#include "framework/uanim_object.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "platform/ui.h"

namespace mw {
namespace {

// One wait in seconds and the whole number of 60 Hz frames it must turn into.
struct FramesCase {
  double seconds;
  int frames;
};

class FramesForTest : public ::testing::TestWithParam<FramesCase> {};

TEST_P(FramesForTest, SixtyAFrameSecond) { EXPECT_EQ(Driver::FramesFor(GetParam().seconds), GetParam().frames); }

INSTANTIATE_TEST_SUITE_P(Waits, FramesForTest,
                         ::testing::Values(FramesCase{0, 0}, FramesCase{-2, 0}, FramesCase{1.0 / 60, 1},
                                           FramesCase{0.5, 30}, FramesCase{1, 60}, FramesCase{0.01, 1},
                                           FramesCase{0.005, 0}));

class DriverViewTest : public ::testing::Test {
 protected:
  // Storage is swapped for an empty memory one before the process state is reset and the engine is
  // created, so nothing saved by another test is read. The root is fetched after one frame, when
  // the empty "Test" scene has been loaded.
  void SetUp() override {
    Log::SetMuted(true);
    Storage::Set(std::make_unique<MemoryStorage>());
    ResetProcessState();
    engine = std::make_unique<Engine>();
    engine->SetScreenSize(540, 960);  // a canvas of 1080 x 1920
    engine->RegisterScene("Test", [](Node&) {});
    engine->LoadScene("Test");
    engine->Frame(1.0 / 60);
    root = engine->sceneRoot();
  }
  // The engine goes first, so its nodes are destroyed before the process-wide state is reset under
  // them.
  void TearDown() override {
    engine.reset();
    ResetProcessState();
    Storage::Set(std::make_unique<MemoryStorage>());
    Log::SetMuted(false);
  }
  // Both anchors and the pivot sit at the parent's lower left corner. That makes pos the offset of
  // the box's own lower left corner and size its full size, since coinciding anchors add nothing
  // to sizeDelta.
  Node* Box(Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node* n = parent->CreateChild(name);
    n->anchorMin = n->anchorMax = {0, 0};
    n->pivot = {0, 0};
    n->anchoredPosition = pos;
    n->sizeDelta = size;
    return n;
  }
  std::unique_ptr<Engine> engine;
  Node* root = nullptr;
};

// Three nodes called "Target" are hidden in three ways: inactive, under a group with alpha 0, and
// scaled to 0. The search must pass over them and still reach the fourth, added last.
TEST_F(DriverViewTest, TheFirstVisibleNodeOfANameIsFound) {
  Node* hidden = Box(root, "Target", {0, 0}, {10, 10});
  hidden->SetActive(false);
  Node* faded = Box(root, "Group", {0, 0}, {10, 10});
  // The alpha is set on the parent, so the check needs visibility to be taken from ancestors too.
  faded->AddComponent<CanvasGroup>()->alpha = 0;
  Box(faded, "Target", {0, 0}, {10, 10});
  Node* shrunk = Box(root, "Target", {0, 0}, {10, 10});
  shrunk->scale = 0;
  EXPECT_EQ(Driver::FindVisible(*engine, "Target"), nullptr);
  Node* shown = Box(root, "Target", {5, 5}, {10, 10});
  EXPECT_EQ(Driver::FindVisible(*engine, "Target"), shown);
  // A line keeps an empty rectangle and still counts.
  Node* line = Box(root, "Line", {0, 0}, {0, 0});
  EXPECT_EQ(Driver::FindVisible(*engine, "Line"), line);
}

// Both panels hold a "Title", so the bare name would be ambiguous; the part before the slash picks
// the one under "Panel".
TEST_F(DriverViewTest, ANameWithASlashNamesTheEndOfAPath) {
  Node* a = Box(root, "Panel", {0, 0}, {100, 100});
  Node* title = Box(a, "Title", {0, 0}, {10, 10});
  Node* b = Box(root, "Other", {0, 0}, {100, 100});
  Box(b, "Title", {0, 0}, {10, 10});
  EXPECT_EQ(Driver::FindVisible(*engine, "Panel/Title"), title);
  // Whole names only: "anel/Title" is no path end.
  EXPECT_EQ(Driver::FindVisible(*engine, "anel/Title"), nullptr);
}

// Boxes are placed with y growing upwards from the bottom, while scripts count from the top, so
// the top edge of the box becomes its y.
TEST_F(DriverViewTest, RectanglesAreMeasuredFromTheTopLeft) {
  Node* n = Box(root, "Corner", {100, 1820}, {200, 50});
  Rect r = Driver::TopLeftRect(*engine, n);
  EXPECT_FLOAT_EQ(r.x, 100);
  EXPECT_FLOAT_EQ(r.y, 50);  // 1920 - (1820 + 50)
  EXPECT_FLOAT_EQ(r.w, 200);
  EXPECT_FLOAT_EQ(r.h, 50);
}

TEST_F(DriverViewTest, TheDumpCarriesTextStateAndInteractivity) {
  Node* b = Box(root, "Play", {0, 0}, {200, 100});
  b->AddComponent<Image>()->raycastTarget = true;
  auto* btn = b->AddComponent<Button>();
  // The label sits on a child of the button, which is why its text is expected under the child in
  // the dump, and why TextOf on the button has to look below the button itself.
  Box(b, "Text", {0, 0}, {200, 100})->AddComponent<Label>("<b>Go</b>");
  auto* anim = b->AddComponent<UAnimObject>(
      std::vector<UAnimState>{UAnimState::Make("open").Scale(1), UAnimState::Make("closed").Scale(0.5f)});
  anim->SetState("open");
  btn->interactable = false;
  nlohmann::json d = Driver::Dump(*engine);
  EXPECT_EQ(d["scene"], "Test");
  // The first root is the scene root, "Test", and the button is its first child because it was the
  // first box created.
  const nlohmann::json& play = d["roots"][0]["children"][0];
  EXPECT_EQ(play["name"], "Play");
  EXPECT_EQ(play["path"], "Test/Play");
  EXPECT_EQ(play["active"], true);
  EXPECT_EQ(play["state"], "open");
  EXPECT_EQ(play["interactable"], false);
  EXPECT_EQ(play["children"][0]["text"], "<b>Go</b>");
  // Markup tags are kept in the text, so a script has to compare against the raw string.
  EXPECT_EQ(Driver::TextOf(b), "<b>Go</b>");
}

TEST_F(DriverViewTest, ALevelOpensByDisplayOrNormalizedName) {
  // An empty builder stands in for the level scene, as the test looks at the scene's name and the
  // chosen level, not at its contents.
  engine->RegisterScene(kGameWorldScene, [](Node&) {});
  std::string error;
  EXPECT_FALSE(LevelLaunch::Open(*engine, "No Such Level", &error));
  EXPECT_NE(error.find("no level named 'No Such Level'"), std::string::npos);
  EXPECT_NE(error.find("Ocean Breeze"), std::string::npos);  // the message lists the levels
  for (const char* name : {"Ocean Breeze", "ocean_breeze"}) {
    // Cleared on each pass, so that the level found afterwards must come from this call and not
    // from the previous name.
    LevelData::current.reset();
    ASSERT_TRUE(LevelLaunch::Open(*engine, name, &error)) << error;
    ASSERT_NE(LevelData::current, nullptr);
    EXPECT_EQ(LevelData::current->name, "Ocean Breeze");
    // Whichever name was passed, the preference holds the normalized one.
    EXPECT_EQ(Prefs::GetString("active_level"), "ocean_breeze");
    // The scene change takes effect with a frame, not inside Open.
    engine->Frame(1.0 / 60);
    EXPECT_EQ(engine->activeScene(), kGameWorldScene);
  }
}

// Poll is false while "Loading" is the active scene and true once another scene has replaced it.
// The level scene itself becomes active with the frame after that.
TEST_F(DriverViewTest, TheLaunchWaitsForTheStartUpScene) {
  engine->RegisterScene(kGameWorldScene, [](Node&) {});
  engine->RegisterScene("Loading", [](Node&) {});
  engine->LoadScene("Loading");
  engine->Frame(1.0 / 60);
  LevelLaunch launch("Ocean Breeze");
  EXPECT_FALSE(launch.Poll(*engine));
  engine->LoadScene("Test");
  engine->Frame(1.0 / 60);
  EXPECT_TRUE(launch.Poll(*engine));
  EXPECT_TRUE(launch.error().empty());
  engine->Frame(1.0 / 60);
  EXPECT_EQ(engine->activeScene(), kGameWorldScene);
}

}  // namespace
}  // namespace mw
