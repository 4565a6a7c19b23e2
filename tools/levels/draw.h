#pragma once
// `mindweave-levels draw`: the level's board as the game lays it out (the real word boxes,
// labels and lines of the level scene), framed to fit, written as a PNG offscreen.
#include <cstdint>
#include <string>
#include <vector>

#include "core/level.h"
#include "platform/math.h"

namespace mw::levels {

struct DrawOptions {
  std::string out;  // the PNG to write
  int width = 1600, height = 1200;
  // Every word solved, so every answer shows; false: the opening position of a new player.
  bool solved = true;
};

// "FILE --out PNG [--size WxH] [--state solved|start]", options in any order after FILE.
// False with a one-line reason when the arguments do not make a drawing.
bool ParseDrawArgs(const std::vector<std::string>& args, std::string* file, DrawOptions* options,
                   std::string* error);

// What went into the picture.
struct DrawnBox {
  int32_t id = 0;
  Rect pixels;  // origin at the top left, y down
};
struct DrawnBoard {
  std::vector<DrawnBox> boxes;  // the word boxes shown, in level order
  int lines = 0;                // connection lines drawn
};

// Draws the board and writes options.out. The running level reads progress from
// Storage::Get(); the tool's store is the empty in-memory one, so the board shows the state
// asked for. False with a reason when no picture was written.
bool DrawBoard(const LevelData& level, const DrawOptions& options, DrawnBoard* drawn, std::string* error);

}  // namespace mw::levels
