#pragma once
// A level scene with a real engine, the inventory, a word box as the selected word and the
// letter keyboard; frames of 1/64 s keep the clock sums exact.
#include <algorithm>
#include <string>
#include <vector>

#include "core/level_loader.h"
#include "core/word.h"
#include "core/word_keyboard.h"
#include "framework/utf.h"
#include "level_scene_fixture.h"
#include "meta/message_manager.h"
#include "platform/ui.h"

namespace mw {

class KeyboardFixture : public LevelSceneFixture {
 public:
  // Row lengths of a key text with spaces at the breaks.
  static std::vector<int> Rows(std::u16string_view keys) {
    std::vector<int> rows{0};
    for (char16_t c : keys) {
      if (c == u' ')
        rows.push_back(0);
      else
        ++rows.back();
    }
    return rows;
  }
  static int Count(std::u16string_view s, char16_t c) { return static_cast<int>(std::count(s.begin(), s.end(), c)); }

 protected:
  void SetUp() override {
    LevelSceneFixture::SetUp();
    LevelData::current = std::make_shared<LevelData>();
    LevelData::current->name = "Keyboard Test";
    BuildScene();
    Frames(1);
  }


  // A bare message manager whose dialog title tells which dialog was asked for.
  Label* MessageTitle() {
    if (!messages) {
      Node* n = engine->sceneRoot()->CreateChild("Messages");
      messages = n->AddComponent<MessageManager>();
      messages->titleTxt = n->CreateChild("Title")->AddComponent<Label>();
    }
    return messages->titleTxt;
  }

  virtual void BuildScene() {
    board = engine->sceneRoot()->CreateChild("Board");
    kb = WordKeyboard::Create(engine->sceneRoot());
  }

  // A scene of its own name ("Menu" holds the daily quiz); the inventory comes along.
  void EnterScene(const std::string& name) {
    engine->RegisterScene(name, [](Node&) {});
    engine->LoadScene(name);
    Frames(1);
    GameManager::levelData.clear();
    WordObject::activeWord = nullptr;
    BuildScene();
    Frames(1);
  }

  static WordData Word(int32_t id, std::u16string_view answer, WordData::Type type = WordData::Type::NormalWord,
                       WordState state = WordState::Active) {
    WordData w(id, {0, 0}, {}, answer, u"a hint", type);
    w.state = state;
    return w;
  }

  // Makes a word box for the record, selects it and builds its keyboard.
  WordObject* Select(const WordData& data) {
    Node* n = board->CreateChild("word: [" + std::to_string(data.id) + "]");
    auto* wo = n->AddComponent<WordObject>();
    wo->data = data;
    GameManager::levelData[data.id] = wo;
    WordObject::activeWord = wo;
    kb->SetupWord(wo->data, true, true);
    return wo;
  }
  WordData& Selected() { return WordObject::activeWord->data; }

  Letter* FreeKey(char16_t c) {
    for (Letter* k : kb->keyboardLtrs)
      if (k->firstChar() == c && !k->partner() && k->node()->name != "SPLIT") return k;
    return nullptr;
  }
  // A free key that is not the letter the answer has at that position.
  Letter* WrongKey(char16_t notThis) {
    for (Letter* k : kb->keyboardLtrs)
      if (k->node()->name != "SPLIT" && !k->partner() && k->firstChar() != notThis) return k;
    return nullptr;
  }
  void Tap(Letter* l) {
    ASSERT_NE(l, nullptr);
    l->button->Click();
  }
  // '?' taps a key that is wrong for the pointed position.
  void TypeKeys(std::u16string_view keys) {
    const std::u16string answer = ToUpper(Selected().answer);
    for (char16_t c : keys) {
      int pos = WordKeyboard::GetEmptyLetterIndexAt(WordKeyboard::letterPointer);
      Tap(c == u'?' ? WrongKey(answer[pos]) : FreeKey(c));
    }
  }

  // The keys in keyboard order, a space for every row break.
  std::u16string KeyText() const {
    std::u16string s;
    for (Letter* k : kb->keyboardLtrs) s += k->node()->name == "SPLIT" ? std::u16string(u" ") : k->letter();
    return s;
  }
  std::u16string WordText() const {
    std::u16string s;
    for (Letter* l : kb->word) s += l->letter().empty() ? std::u16string(u"_") : l->letter();
    return s;
  }
  bool Played(const std::string& clip) const { return std::find(sounds.begin(), sounds.end(), clip) != sounds.end(); }

  Node* board = nullptr;
  WordKeyboard* kb = nullptr;
  MessageManager* messages = nullptr;
};

}  // namespace mw
