#pragma once
// Finding nodes by name the way a player sees them: the headless driver and the browser's test
// probe look up the same things, so they share one notion of "shown".
#include <string_view>

namespace mw {

class Engine;
class Node;

// Under a fully transparent canvas group (up to the first group that ignores its parents).
bool HiddenByGroup(const Node* n);

// Active, under no fully transparent group, not shrunk to nothing and, when asked, on the
// screen (a line or a container may have an empty rectangle and still show).
bool NodeShows(Engine& engine, const Node* n, bool onScreen);

// A name with "/" in it names the end of a path ("Panel/Title").
bool NameMatches(const Node* n, std::string_view name);

// The first node under `root` (itself included) named `name` that shows.
Node* FindShown(Engine& engine, Node* root, std::string_view name, bool onScreen);

}  // namespace mw
