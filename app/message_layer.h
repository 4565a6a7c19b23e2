#pragma once
// The look of the message manager: the dim, the dialog card with its title, text, one or
// two buttons and the X, and the sliding notification at the top of the screen.
#include "platform/node.h"

namespace mw {

class MessageManager;

inline constexpr const char* kDialogName = "Dialog";
inline constexpr const char* kDialogCloseButton = "DialogCloseButton";
inline constexpr const char* kDialogAround = "DialogAround";
inline constexpr const char* kNotificationName = "Notification";

// Adds the layer as the last child of parent (so it draws above the scene) and returns its
// manager. Built off the tree first, so the manager wakes with every part in place.
MessageManager* BuildMessageLayer(Node& parent);

}  // namespace mw
