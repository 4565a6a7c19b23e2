#pragma once
// The JSON form of a level that `mindweave-levels dump` prints, one object per level.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/level.h"

namespace mw::levels {

struct DumpOptions {
  // Adds each word's fresh keyboard (field "keyboard").
  bool keyboards = false;
};

nlohmann::ordered_json DumpLevel(const LevelData& level, const DumpOptions& options = {});

// The keys a player first sees for the word, in the order they are laid out: for a letter
// keyboard a space at each row break, for a phantom word's keyboard the space key in its
// place. Nothing for a start word, which is never entered.
std::optional<std::u16string> FreshKeyboard(const WordData& word, const LevelData* level);

}  // namespace mw::levels
