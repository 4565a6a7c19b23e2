#pragma once
// The interface templates a scene can copy, by resource name ("ValuePackPanel",
// "NoMoreLivesPanel", "LevelGiftPanel"). A template is a builder (C++ has no prefab copy) that
// makes the copy in the running scene where that kind of panel belongs and returns its root.
// The registry is a component of the scene's root: the scene builder that has a template adds
// it, and the templates go away with their scene, so no scene sees another scene's panels.
#include <functional>
#include <map>
#include <string>

#include "platform/node.h"

namespace mw {

class SceneTemplates : public Component {
 public:
  using Builder = std::function<Node*()>;

  void Add(const std::string& resource, Builder builder) { builders_[resource] = std::move(builder); }
  bool Has(const std::string& resource) const { return builders_.count(resource) != 0; }

  // The registry of the scene that node belongs to (built or running), made on first use.
  static SceneTemplates& Of(Node& node);
  // A copy of the template in the running scene; nullptr when the scene has none of that name.
  static Node* Show(const std::string& resource);
  static bool Exists(const std::string& resource);

 private:
  std::map<std::string, Builder> builders_;
};

}  // namespace mw
