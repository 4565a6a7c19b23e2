#pragma once
// Lays a row of letter tiles across the screen width: active tiles (the letters the player
// fills or presses) share the width that is left, static tiles are sized to their text,
// space tiles separate words. When one line is not enough the row breaks at the spaces;
// a group that wraps its tiles breaks between any two instead.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/uanim.h"
#include "framework/uanim_object.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/node.h"

namespace mw {

class Label;

enum class LetterScaleType : int { Static = 0, Active = 1, Space = 2 };

// What the layout reads of a tile. The letter tiles of the keyboard derive from it.
class LayoutLetter : public Component {
 public:
  LetterScaleType type = LetterScaleType::Active;
  Label* text = nullptr;
  UAnimHandle layoutMove;  // the running move of the last animated layout

  // The label's text as shown (UTF-8), empty without a label.
  std::string LabelText() const;
  // Preferred width of the label as the text renderer lays it out.
  float TextWidth() const;
};

// The measurements of one tile, all the layout arithmetic needs.
struct LayoutItem {
  LetterScaleType type = LetterScaleType::Active;
  float textWidth = 0;
  std::string text;  // for the "d" width rule
};

enum class LetterLayoutAlingn { Top = 0, Bottom = 1 };

// The authored settings of a letter layout; the arithmetic reads only these.
struct LetterLayoutSettings {
  LetterLayoutAlingn alingn = LetterLayoutAlingn::Top;
  float padding = 20;
  float staticPadding = 10;
  float spacing = 8;
  float lineSpacing = 10;
  float minChildWidth = 40;
  float maxChildWidth = 110;
  float childHeight = 110;
  float spaceWidth = 30;
  bool forceSplit = false;
  Vec2 staticOffset;
  // A row with no spaces to break at (the phantom keyboard) wraps between any two tiles
  // into the fewest even lines whose tiles, gaps included, fit at minChildWidth.
  bool wrapTiles = false;
};

class LetterLayoutGroup : public Component, public LetterLayoutSettings {
 public:
  using Alingn = LetterLayoutAlingn;
  using Settings = LetterLayoutSettings;

  struct LetterAnim {
    Node* rect = nullptr;
    UAnimState a, b;
  };


  // Positions and sizes of every tile for one layout.
  struct Result {
    int lines = 1;
    float targetWidth = 0;
    std::vector<Vec2> positions;
    std::vector<Vec2> sizes;
  };

  AnimationCurve animCurve;

  std::vector<Node*> childs;
  std::vector<LayoutLetter*> letters;
  float targetWidth = 0;

  ~LetterLayoutGroup() override;

  // Computes the layout and applies it (over 0.5 seconds with animate); the number of lines.
  int UpdateTransforms(bool animate);
  // The layout for the current children without applying it.
  Result CalculateTransforms();
  void GetChilds();
  // Reads the children and takes them out of the group at once (inactive, detached); they
  // are freed at the end of the frame, since a tile may clear its own row from its click.
  void ClearChilds();
  std::vector<std::vector<LayoutLetter*>> GetWords();

  // Cuts a list at the given ascending indexes, dropping the element at each.
  template <class T>
  static std::vector<std::vector<T>> Split(const std::vector<T>& letters, const std::vector<int>& spaces) {
    std::vector<std::vector<T>> parts(1);
    size_t s = 0;
    for (size_t i = 0; i < letters.size(); ++i) {
      if (s < spaces.size() && static_cast<int>(i) == spaces[s]) {
        parts.emplace_back();
        ++s;
        continue;
      }
      parts.back().push_back(letters[i]);
    }
    // Indexes past the end still make their (empty) parts.
    for (; s < spaces.size(); ++s) parts.emplace_back();
    return parts;
  }

  int GetLetterTypeCount(const std::vector<LayoutLetter*>* ltrs, LetterScaleType type) const;
  float GetTotalWidth(const std::vector<LayoutLetter*>& ltrs, LetterScaleType type) const;
  float GetTotalWidth(const std::vector<LayoutLetter*>& ltrs, float activeWidth) const;
  // One size per child, for the active width `width`.
  std::vector<Vec2> CalculateSizes(float width) const;
  // Positions of the tiles of line lineNum out of lineCount (childs: their rectangles).
  std::vector<Vec2> CalculatePositions(int lineNum, const std::vector<Node*>& lineChilds,
                                       const std::vector<LayoutLetter*>& lineLetters, int lineCount) const;

  const Settings& settings() const { return *this; }
  // The interface canvas width the layout spreads across.
  static float CanvasWidth();

  // --- the arithmetic, free of nodes
  static float ItemWidth(const Settings& s, const LayoutItem& item, float activeWidth);
  // The spacing between `tiles` tiles laid in one line.
  static float Gaps(const Settings& s, size_t tiles);
  static float TotalWidth(const Settings& s, const std::vector<LayoutItem>& items, LetterScaleType type);
  static float TotalWidth(const Settings& s, const std::vector<LayoutItem>& items, float activeWidth);
  static std::vector<Vec2> Sizes(const Settings& s, const std::vector<LayoutItem>& items, float width);
  static std::vector<Vec2> Positions(const Settings& s, const std::vector<LayoutItem>& line, float width,
                                     int lineNum, int lineCount);
  static Result Compute(const Settings& s, const std::vector<LayoutItem>& items, float canvasWidth);
  // The layout of a group that wraps its tiles (wrapTiles without forceSplit).
  static Result ComputeWrapped(const Settings& s, const std::vector<LayoutItem>& items, float canvasWidth);

  void LateUpdate() override;

 private:
  std::vector<LayoutItem> Items(const std::vector<LayoutLetter*>& ltrs) const;
  // Children cleared during a click keep their memory until the click has returned: until this
  // group's next frame, or, while it is inactive (a hidden keyboard rebuilt day after day), its
  // next clearing in a later frame.
  std::vector<std::unique_ptr<Node>> graveyard_;
  uint64_t buriedFrame_ = 0;
};

}  // namespace mw
