// The phantom keyboard's rows: fifteen keys wrap into rows wide enough for a finger, keep
// their order and the space key, and the panel grows and shrinks with its rows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ghost_word.h"
#include "core/keyboard_fixture.h"
#include "framework/letter_layout.h"

namespace mw {
namespace {

// A finger needs about 44 pixels; the portrait canvas is 1080 units on a 540-pixel screen.
constexpr float kFingerWidth = 88;

class GhostKeyboardRowsTest : public KeyboardFixture {
 protected:
  void BuildScene() override {
    board = engine->sceneRoot()->CreateChild("Board");
    gw = GhostWord::Create(engine->sceneRoot());
    kb = nullptr;
  }

  void SelectPhantom(std::u16string_view answer, WordState state = WordState::Active, int32_t id = 30) {
    Node* n = board->CreateChild("word: [" + std::to_string(id) + "]");
    auto* wo = n->AddComponent<WordObject>();
    wo->data = Word(id, answer, WordData::Type::PhantomWord, state);
    GameManager::levelData[id] = wo;
    WordObject::activeWord = wo;
    gw->SetupWord(wo->data);
    Frames(2);
  }

  // The layout's tiles in child order, grouped into rows from the top.
  std::vector<std::vector<Node*>> Rows() const {
    std::vector<std::vector<Node*>> rows;
    float lastY = 0;
    Node* layout = gw->letterLayoutGroup->node();
    for (size_t i = 0; i < layout->childCount(); ++i) {
      Node* key = layout->child(i);
      const float y = key->WorldRect().y;
      if (rows.empty() || y != lastY) rows.emplace_back();
      rows.back().push_back(key);
      lastY = y;
    }
    return rows;
  }

  // Every key lies inside the panel, below the field row, and apart from the other keys.
  void ExpectKeysFitThePanel() const {
    const Rect panel = gw->node()->WorldRect();
    std::vector<Rect> above;
    for (const char* name : {"InputField", "GhostCheck", "GhostBackspace"}) {
      Node* n = gw->node()->FindDeep(name);
      ASSERT_NE(n, nullptr) << name;
      above.push_back(n->WorldRect());
    }
    Node* layout = gw->letterLayoutGroup->node();
    for (size_t i = 0; i < layout->childCount(); ++i) {
      const Rect k = layout->child(i)->WorldRect();
      const std::string name = layout->child(i)->name;
      EXPECT_GE(k.x, panel.x) << name;
      EXPECT_LE(k.xMax(), panel.xMax() + 1e-3f) << name;
      EXPECT_GE(k.y, panel.y - 1e-3f) << name;
      EXPECT_LE(k.yMax(), panel.yMax() + 1e-3f) << name;
      for (const Rect& r : above) EXPECT_FALSE(k.Overlaps(r)) << name << " covers a control of the field row";
      for (size_t j = i + 1; j < layout->childCount(); ++j)
        EXPECT_FALSE(k.Overlaps(layout->child(j)->WorldRect())) << name << " and " << layout->child(j)->name;
    }
  }

  GhostWord* gw = nullptr;
};

TEST_F(GhostKeyboardRowsTest, FifteenKeysWrapIntoTwoRowsOfFingerSizedKeysInTheirOrder) {
  SelectPhantom(u"Big Apple");
  const std::u16string order = GhostWord::KeyboardOrder(Selected());
  ASSERT_EQ(order.size(), 14u);
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  // Reading the rows left to right, top to bottom gives the first half, the space key, the rest.
  std::vector<std::string> read, wanted;
  for (auto& row : rows) {
    float lastX = -1e9f;
    for (Node* key : row) {
      EXPECT_GT(key->WorldRect().x, lastX) << key->name;
      lastX = key->WorldRect().x;
      EXPECT_GE(key->WorldRect().w, kFingerWidth) << key->name;
      read.push_back(key->name);
    }
  }
  for (size_t i = 0; i < order.size(); ++i) {
    if (i == order.size() / 2) wanted.push_back("KL = SPACE");
    wanted.push_back("KL = " + ToU8(order.substr(i, 1)));
  }
  EXPECT_EQ(read, wanted);
  EXPECT_EQ(rows[0].size(), 8u);
  EXPECT_FLOAT_EQ(gw->node()->sizeDelta.y, gw->PanelHeight(2));
  ExpectKeysFitThePanel();
}

TEST_F(GhostKeyboardRowsTest, AFewKeysStayOnOneRowOfAShortPanel) {
  SelectPhantom(u"Big Apple", WordState::ActiveRE);
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_FLOAT_EQ(gw->node()->sizeDelta.y, gw->PanelHeight(1));
  ExpectKeysFitThePanel();
}

TEST_F(GhostKeyboardRowsTest, RemovingTheDecoysClosesThePanelUpOnceTheKeysHaveSettled) {
  SelectPhantom(u"Big Apple");
  ASSERT_EQ(Rows().size(), 2u);
  gw->RemoveExtraLetters();
  // While the keys move down the panel keeps its two rows.
  Run(0.25);
  EXPECT_FLOAT_EQ(gw->node()->sizeDelta.y, gw->PanelHeight(2));
  Run(0.4);
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_EQ(gw->letterLayoutGroup->node()->childCount(), 8u);
  EXPECT_FLOAT_EQ(gw->node()->sizeDelta.y, gw->PanelHeight(1));
  ExpectKeysFitThePanel();
}

TEST_F(GhostKeyboardRowsTest, ANewWordBeforeThePanelClosesUpKeepsTheNewWordsRows) {
  SelectPhantom(u"Big Apple");
  gw->RemoveExtraLetters();
  Run(0.1);
  // Another phantom word with all its decoys is selected while the old keys still move.
  SelectPhantom(u"Snowman", WordState::Active, 31);
  Run(0.6);
  EXPECT_EQ(Rows().size(), 2u);
  EXPECT_FLOAT_EQ(gw->node()->sizeDelta.y, gw->PanelHeight(2));
  ExpectKeysFitThePanel();
}

}  // namespace
}  // namespace mw
