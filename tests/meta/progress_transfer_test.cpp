// The progress file: what is saved loads back as the same files; a damaged or foreign file is
// refused with a reason and leaves the data folder as it was.
#include "meta/progress_transfer.h"

#include <string>
#include <vector>

#include "economy/inventory_fixture.h"
#include "meta/message_manager.h"

namespace mw {
namespace {

// Exercises the whole path of a progress file against an in-memory data folder: Collect gathers
// the files, Pack turns them into text, Unpack checks that text and Replace puts the result into
// the store. Offer is driven with text alone, and its outcome is read from the dialog labels set
// up here. Each test starts from the same six files, holding two finished levels and 120 gems, so
// the expected summaries and the unchanged-folder checks rest on that content. Changing those
// files means updating the expected numbers too.
class ProgressTransferTest : public InventoryFixture {
 protected:
  void SetUp() override {
    InventoryFixture::SetUp();
    // Assigning the whole map drops anything the base setup left, so comparisons of store->files
    // cover exactly these entries.
    store->files = {
        {"prefs.csv", "music,1\nsfx,0\n"},
        {"items.txt", "120\n10\n7\n1\n0\n0\n0\n0\n"},
        {"progress/welcome_progress.txt", "1#0#0#500\n3#2#1\n"},
        {"progress/ocean_breeze_progress.txt", "0.25#1#2#300\n"},
        {"progress/cave_progress.txt", "1#0#0#400\n"},
        // Content that looks like the format's own lines must not confuse it.
        {"notifications.json", "file 3 x\ncrc32 00000000\n\n"},
    };
    // Offer is given no dialog, so a live MessageManager has to be in the scene, with both labels
    // assigned by hand. The scene's nodes own these objects; the fixture keeps only a plain
    // pointer.
    Node* n = engine->sceneRoot()->CreateChild("Messages");
    messages = n->AddComponent<MessageManager>();
    messages->titleTxt = n->CreateChild("Title")->AddComponent<Label>();
    messages->contentTxt = n->CreateChild("Content")->AddComponent<Label>();
  }
  MessageManager* messages = nullptr;
};

TEST_F(ProgressTransferTest, SavedFilesLoadBackTheSame) {
  const auto before = store->files;
  const std::string text = ProgressTransfer::Pack(ProgressTransfer::Collect(*store));
  store->files.clear();
  store->files["progress/other_progress.txt"] = "0.5#0#0#100\n";  // not in the file: it goes
  std::string why;
  auto files = ProgressTransfer::Unpack(text, &why);
  // Must stop the test here on failure, because the next line dereferences the result.
  ASSERT_TRUE(files) << why;
  ASSERT_TRUE(ProgressTransfer::Replace(*store, *files, &why)) << why;
  EXPECT_EQ(store->files, before);
}

TEST_F(ProgressTransferTest, ItSaysWhatTheFileHolds) {
  auto s = ProgressTransfer::Summarize(ProgressTransfer::Collect(*store));
  EXPECT_EQ(s.levelsFinished, 2);  // welcome and cave; the ocean is a quarter done
  EXPECT_EQ(s.gems, 120);
  EXPECT_EQ(ProgressTransfer::Describe(s), "2 levels finished and 120 gems");
  // One of each checks the singular wording of both nouns.
  EXPECT_EQ(ProgressTransfer::Describe({1, 1}), "1 level finished and 1 gem");
}

TEST_F(ProgressTransferTest, HiddenAndTemporaryFilesStayOut) {
  store->files[".commit"] = "rename a b\n";
  store->files["progress/.x.tmp"] = "half";
  auto files = ProgressTransfer::Collect(*store);
  EXPECT_FALSE(files.count(".commit"));
  EXPECT_FALSE(files.count("progress/.x.tmp"));
  // Guards against a Collect that passes the two checks above by skipping the progress folder
  // altogether.
  EXPECT_TRUE(files.count("progress/cave_progress.txt"));
}

TEST_F(ProgressTransferTest, DamagedOrForeignFilesAreRefused) {
  const std::string good = ProgressTransfer::Pack(ProgressTransfer::Collect(*store));
  // Works on a copy, so every case starts from the same good text. Flipping bit 0x20 changes one
  // byte and keeps the length: the m of music becomes M.
  auto flip = [&](size_t at) {
    std::string t = good;
    t[at] ^= 0x20;
    return t;
  };
  // Pack accepts these paths as they are and adds a matching checksum, so the path is the only
  // thing left for Unpack to refuse.
  ProgressTransfer::Files outside{{"../prefs.csv", "x"}};
  ProgressTransfer::Files deep{{"progress/a/b.txt", "x"}};
  ProgressTransfer::Files absolute{{"/etc/passwd", "x"}};
  std::string newer = good;
  // The version character stands one place after the magic. Only it changes, and the expected
  // reason is the version, not the checksum.
  newer.replace(std::string(ProgressTransfer::kMagic).size() + 1, 1, "2");
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"empty", "", "not a Mindweave progress file"},
      {"another file", "{\"levels\": []}\n", "not a Mindweave progress file"},
      {"cut after the header", good.substr(0, good.find('\n') + 1), "cut short"},
      {"cut in a file", good.substr(0, good.size() / 2), "cut short"},
      {"cut before the last newline", good.substr(0, good.size() - 1), "cut short"},
      {"a byte changed in a file", flip(good.find("music")), "checksum"},
      {"a size changed", flip(good.find("file ") + 5), "checksum"},
      {"bytes after the checksum", good + "x\n", "cut short"},
      {"a newer format", newer, "newer version"},
      {"a path outside the folder", ProgressTransfer::Pack(outside), "outside"},
      {"a folder deeper than progress", ProgressTransfer::Pack(deep), "outside"},
      {"an absolute path", ProgressTransfer::Pack(absolute), "outside"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ProgressTransfer::Unpack(c.text, &why)) << c.what;
    // Matching the reason as well as the refusal pins which check answers first: text cut in half
    // must report being cut short, not a bad checksum.
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

TEST_F(ProgressTransferTest, ARefusedFileChangesNothingAndSaysWhy) {
  const auto before = store->files;
  std::string text = ProgressTransfer::Pack(ProgressTransfer::Collect(*store));
  // 120 becomes 920, the same length, so the stored sizes still agree.
  text[text.find("120")] = '9';  // gems edited by hand: the checksum no longer matches
  const int writes = store->writeCount;
  ProgressTransfer::Offer(text);
  EXPECT_EQ(store->files, before);
  // An equal map would not reveal files rewritten with the same content; the write count does.
  EXPECT_EQ(store->writeCount, writes);
  EXPECT_EQ(messages->titleTxt->text(), "Progress not loaded");
  EXPECT_NE(messages->contentTxt->text().find("damaged"), std::string::npos) << messages->contentTxt->text();
  EXPECT_FALSE(ProgressTransfer::TakeRestart());
}

TEST_F(ProgressTransferTest, AGoodFileIsDescribedBeforeAnythingIsReplaced) {
  ProgressTransfer::Files other{{"items.txt", "5\n10\n0\n0\n0\n0\n0\n0\n"}, {"progress/cave_progress.txt", "1#0#0#1\n"}};
  const auto before = store->files;
  ProgressTransfer::Offer(ProgressTransfer::Pack(other));
  EXPECT_EQ(store->files, before) << "nothing changes until the player says yes";
  EXPECT_EQ(messages->titleTxt->text(), "Load progress?");
  EXPECT_NE(messages->contentTxt->text().find("1 level finished and 5 gems"), std::string::npos) << messages->contentTxt->text();
  // The dialog has to name what would be lost as well as what is offered, so the current totals
  // are expected beside the new ones.
  EXPECT_NE(messages->contentTxt->text().find("2 levels finished and 120 gems"), std::string::npos) << messages->contentTxt->text();
}

TEST_F(ProgressTransferTest, AStoreThatRefusesTheWritesSaysSo) {
  ProgressTransfer::Files other{{"items.txt", "5\n10\n0\n0\n0\n0\n0\n0\n"}};
  // Replace is called directly with valid files, so the failing store is the only cause of the
  // refusal.
  store->failWrites = true;
  std::string why;
  EXPECT_FALSE(ProgressTransfer::Replace(*store, other, &why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace mw
