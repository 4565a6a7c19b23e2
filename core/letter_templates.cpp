// The tile templates: sizes, fonts and the colours of each frame of a tile.
#include "core/letter.h"



namespace mw {

LetterTemplate LetterTemplate::WordSlot() {
  LetterTemplate t;
  t.isWord = true;
  t.pointer = true;
  t.idle = {"", Color(1, 1, 1, 1)};
  t.active = {"", Color::RGB(66, 133, 244)};
  t.solved = {"", Color::RGB(52, 168, 83)};
  return t;
}

LetterTemplate LetterTemplate::KeyTile() {
  LetterTemplate t;
  t.size = {KeyMetrics::kMaxWidth, KeyMetrics::kHeight};
  t.fontSize = KeyMetrics::kFont;
  t.idle = {"", Color(1, 1, 1, 1)};
  t.active = {"", Color::RGB(176, 190, 210)};
  t.solved = {"", Color::RGB(52, 168, 83)};
  return t;
}

LetterTemplate LetterTemplate::FixedTile() {
  LetterTemplate t;
  t.isWord = true;
  t.interactable = false;
  t.idle = t.active = t.solved = {"", Color::RGB(52, 168, 83)};
  t.idleTxt = t.activeTxt = t.solvedTxt = Color(1, 1, 1, 1);
  return t;
}

LetterTemplate LetterTemplate::SpaceTile() {
  LetterTemplate t;
  t.type = LetterScaleType::Space;
  t.interactable = false;
  t.idle = t.active = t.solved = {"", Color(1, 1, 1, 0)};
  return t;
}

LetterTemplate LetterTemplate::DoubleKey() {
  LetterTemplate t = KeyTile();
  t.isDoubleLetter = true;  // the same key as the letter keyboard's
  return t;
}

LetterTemplate LetterTemplate::SpaceKey() {
  LetterTemplate t = KeyTile();
  t.text = u"SPACE";  // a key like the others, so it takes a key's width in the row
  t.fontSize = 30;
  return t;
}

}  // namespace mw
