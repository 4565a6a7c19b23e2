// The settings panel takes its looks from assets/layouts/settings.json: the shipped file reads
// whole, an edited value moves the panel, and a mistyped one is an error naming the file and
// the key while the built-in value stands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/developer_views.h"
#include "app/menu_views.h"
#include "framework/looks_file.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "support/engine_fixture.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

class SettingsLooksTest : public EngineFixture<60> {
 protected:
  void TearDown() override {
    LooksFile::EnableWatching(false);
    if (!root_.empty()) {
      Assets::SetRoot(old_);
      fs::remove_all(root_);
    }
    EngineFixture<60>::TearDown();
  }
  // The shipped assets with this settings looks file instead of the shipped one.
  void AssetsWithSettings(const std::string& text) {
    old_ = Assets::Root();
    root_ = fs::temp_directory_path() / ("mw_looks_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "layouts");
    for (const auto& entry : fs::directory_iterator(old_))
      if (entry.path().filename() != "layouts") fs::create_symlink(entry.path(), root_ / entry.path().filename());
    std::ofstream(root_ / "layouts" / "settings.json") << text;
    Assets::SetRoot(root_.string());
  }
  static std::string Shipped() {
    std::ifstream in(Assets::Path("layouts/settings.json"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The panel with its developer switch, as --developer shows it (the card named "card").
  Node* Card() {
    AllowDeveloperTools(true);
    BuildSettingsPanel(*engine->sceneRoot());
    Node* panel = engine->sceneRoot()->Find(menu::kSettingsPanel);
    return panel ? panel->Find("Card") : nullptr;
  }
  std::string old_;
  fs::path root_;
};

TEST_F(SettingsLooksTest, TheShippedFileReadsWholeWithNothingLeftOver) {
  LogCapture logs;
  Node* card = Card();
  ASSERT_TRUE(card);
  for (const LogLine& line : logs.lines()) EXPECT_EQ(line.text.find("Looks:"), std::string::npos) << line.text;
  EXPECT_EQ(card->sizeDelta, (Vec2{860, 1380}));
}

TEST_F(SettingsLooksTest, AnEditedValueMovesThePanel) {
  std::string text = Shipped();
  const std::string from = "\"card\": [860, 1380]";
  ASSERT_NE(text.find(from), std::string::npos);
  text.replace(text.find(from), from.size(), "\"card\": [900, 1000]");
  AssetsWithSettings(text);
  Node* card = Card();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->sizeDelta, (Vec2{900, 1000}));
}

TEST_F(SettingsLooksTest, AMistypedValueIsAnErrorNamingFileAndKeyAndTheBuiltInStands) {
  std::string text = Shipped();
  const std::string from = "\"card\": [860, 1380]";
  text.replace(text.find(from), from.size(), "\"card\": \"860x1380\"");
  AssetsWithSettings(text);
  LogCapture logs;
  Node* card = Card();
  ASSERT_TRUE(card);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "layouts/settings.json: \"card\" is \"860x1380\", not a pair [x, y]"));
  EXPECT_EQ(card->sizeDelta, (Vec2{860, 1380}));
}

TEST_F(SettingsLooksTest, AMisspeltKeyIsNamedAndItsValueIsMissing) {
  std::string text = Shipped();
  const std::string from = "\"rowRadius\"";
  text.replace(text.find(from), from.size(), "\"rowRadious\"");
  AssetsWithSettings(text);
  LogCapture logs;
  ASSERT_TRUE(Card());
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "layouts/settings.json: \"rowRadius\" is missing"));
  EXPECT_TRUE(logs.Contains(LogLevel::Warning, "layouts/settings.json: \"rowRadious\" is not a setting of the panel"));
}

// --watch-assets: the file edited while the panel is open builds it again, open, with the new
// looks, in the same place among its siblings; an unchanged file rebuilds nothing.
TEST_F(SettingsLooksTest, AWatchedFileEditedWhileOpenBuildsThePanelAgain) {
  const std::string text = Shipped();
  AssetsWithSettings(text);
  LooksFile::EnableWatching(true);
  ASSERT_TRUE(Card());
  Node* scene = engine->sceneRoot();
  Node* panel = scene->Find(menu::kSettingsPanel);
  panel->SetActive(true);
  scene->CreateChild("After");  // the panel is not the last child
  const int at = panel->GetSiblingIndex();
  Frames(2);
  EXPECT_EQ(LooksFile::Poll(), 0);
  std::string edited = text;
  const std::string from = "\"card\": [860, 1380]";
  ASSERT_NE(edited.find(from), std::string::npos);
  edited.replace(edited.find(from), from.size(), "\"card\": [900, 1000]");
  std::ofstream(root_ / "layouts" / "settings.json") << edited;
  EXPECT_EQ(LooksFile::Poll(), 1);
  Node* fresh = scene->Find(menu::kSettingsPanel);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->activeSelf());
  EXPECT_EQ(fresh->GetSiblingIndex(), at);
  EXPECT_EQ(fresh->Find("Card")->sizeDelta, (Vec2{900, 1000}));
  int panels = 0;
  for (size_t i = 0; i < scene->childCount(); ++i) panels += scene->child(i)->name == menu::kSettingsPanel;
  EXPECT_EQ(panels, 1);
  Frames(2);
  EXPECT_EQ(LooksFile::Poll(), 0);
}

}  // namespace
}  // namespace mw
