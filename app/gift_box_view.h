#pragma once
// The looks of the gift box on the menu and the free-spin wheel it opens.
#include "platform/node.h"

namespace mw {

class GiftBox;

// The gift (hidden until due) and the free-spin wheel it opens, over everything under root.
// The gift itself stands on boxParent when given (the main menu, so it leaves with the menu).
GiftBox* BuildGiftBox(Node& root, Node* boxParent = nullptr);

}  // namespace mw
