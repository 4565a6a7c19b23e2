#pragma once
// Automatic board layout for the authors' tool: a force-directed placement of the word
// graph that keeps word boxes apart (level_check.h geometry), and a rewrite of the
// positions in a level file that leaves every other byte of the file as it was.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/id_map.h"
#include "core/level.h"
#include "platform/math.h"

namespace mw {

struct LayoutSettings {
  float edgeLength = 2.8f;  // wanted distance between neighbours
  float air = 0.6f;         // space kept between boxes before rounding (rounding may eat 0.1)
  float grid = 0.1f;        // positions are rounded to this step; 0 keeps them as computed
  int iterations = 400;
};

// New positions for every word of the level, in level order. The same level always gives
// the same layout; the first start word keeps its place.
IdMap<Vec2> LayoutLevel(const LevelData& level, const LayoutSettings& settings = {});

// The level file text with the two numbers of each word's "position" replaced by the
// position `newPosition` gives for its id (words it gives nothing for are left alone).
// Nothing, with `error` set, when the text is not a level file this can follow.
std::optional<std::string> ReplacePositions(std::string_view text,
                                            const std::function<std::optional<Vec2>(int32_t id)>& newPosition,
                                            std::string* error);

}  // namespace mw
