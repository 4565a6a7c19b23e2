#pragma once
// One word box of the board. It owns the node's copy of the word record, on which all play
// operates, shows the word by its state and type, pops in when it opens, sparkles when
// letters are revealed or the word is solved, pays a solved key word's keys and, after a
// solve, leads the player on to the nearest open word.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/word.h"
#include "framework/range.h"
#include "framework/uanim.h"
#include "platform/color.h"
#include "platform/curve.h"
#include "platform/node.h"

namespace mw {

class Button;
class Image;
class Label;
class UAnimObject;

// One look of a word box: the frame's fill and picture, and the colour of its label.
struct WordFrame {
  Color color{1, 1, 1, 1};
  Color text{0.12f, 0.13f, 0.2f, 1};
  std::string sprite;
  float cornerRadius = 14;
  bool operator==(const WordFrame&) const = default;
};

// Builds one copy of an effect or a template.
using NodeFactory = std::function<std::unique_ptr<Node>()>;

class WordObject : public Component {
 public:
  static constexpr float kHeight = 46.5f;
  static constexpr float kCluelessStep = 10.125f;

  WordData data;
  AnimationCurve activation = DefaultActivation();
  Label* word = nullptr;
  Button* button = nullptr;
  Image* image = nullptr;
  Node* rectTransform = nullptr;  // the own node when left unset
  UAnimObject* wordGlow = nullptr;
  Node* wordGlowCanvas = nullptr;
  NodeFactory correctExpl, partialExp;
  float expDensity = 40;
  float margin = 30, minWidth = 80, solvedMargin = 36;
  WordFrame wordboxStartWord, wordbox, wordboxSolved, wordboxKey, wordboxKeySolved, wordboxClueless,
      wordboxCluelessSolved, wordboxGhost, wordboxGhostSolved;
  // Effect tuning kept with the box; not read by its code.
  float keyExp = 0;
  Range forceMin, forceMax, timeMin, timeMax;
  AnimationCurve forceTF, dragTF, boundTF, sizeTF;

  // The selected word; null while none is.
  static inline WordObject* activeWord = nullptr;
  static void SetActiveWord(WordObject* wo);
  // The selected word's record: the word box's own copy; null while none is selected.
  static WordData* Selected() { return activeWord ? &activeWord->data : nullptr; }

  void SetWordData(const WordData& data, const NodeFactory& labelTemplate, Node* labelParent);
  void SetState(WordState state, bool animate, bool initialize);
  void UpdateWord(bool initialize) { SetState(data.state, false, initialize); }
  std::string SetWordText(WordState state);
  void RecalculateWordPanelSize();
  void Select();
  void ControlGlow(bool show);
  void FocusToNearestNeighbour();
  std::u16string SolveLetters(int count, SelectMode selectMode, int select, bool replace);
  std::vector<int> UnsolvedIDs() const;
  void ActivationAnimation();

  // The box's position in board units (the space of the board's root).
  Vec2 position() const;
  // The frame the box shows now.
  const WordFrame& frame() const { return frame_; }
  Node* Box() const { return rectTransform ? rectTransform : node(); }
  // The box's scale at rest (a pop-in animation scales it from nothing).
  float restScale() const { return baseScale_ > 0 ? baseScale_ : Box()->scale; }
  // Whether the box and its label are shown.
  bool shown() const;
  static bool IsOpen(WordState state);
  // A pop that overshoots a little and settles at 1.
  static AnimationCurve DefaultActivation();

  void Awake() override;
  void OnDestroy() override;

 private:
  void ShowBox(bool show);
  void ApplyFrame(const WordFrame& f);
  void Sparkle(const NodeFactory& effect, Vec2 boardPos);
  void PayKeys();

  WordFrame frame_;
  NodeRef labelNode_;
  bool keysPaid_ = false;
  bool clueShown_ = false;
  float baseScale_ = -1;
  float labelBaseScale_ = -1;
  UAnimHandle popIn_;
  UAnimHandle focus_;
};

// The board space: positions relative to the nearest WorldSpace root above a node (the
// tree root when there is none).
Affine BoardTransform(const Node* node);
// Places a node so that its pivot lands on a board position.
void SetBoardPosition(Node* node, Vec2 boardPos);

}  // namespace mw
