#pragma once
// The looks of the prize wheel: sectors, pegs, slot labels, hub and pointer, the two spin
// buttons and the booster counts it pays into. The quiz and the gift box's free spin use it.
#include <string>

#include "platform/node.h"

namespace mw {

class Spinner;

// A prize wheel panel under parent, hidden until enabled; centred on the parent.
Spinner* BuildWheel(Node* parent, const std::string& name, bool isQuiz, float radius);

}  // namespace mw
