/*
 * Looks up a scene's template registry on its root node and runs builders from it. Show and Exists
 * search the running scene without creating a registry; Of climbs from a given node and adds one
 * if missing.
 */
#include "platform/scene_templates.h"

#include "platform/engine.h"

namespace mw {

namespace {

SceneTemplates* Running() {
  Engine* engine = Engine::Get();
  Node* root = engine ? engine->sceneRoot() : nullptr;
  return root ? root->GetComponent<SceneTemplates>() : nullptr;
}

}  // namespace

SceneTemplates& SceneTemplates::Of(Node& node) {
  Node* root = &node;
  while (root->parent()) root = root->parent();
  if (auto* t = root->GetComponent<SceneTemplates>()) return *t;
  return *root->AddComponent<SceneTemplates>();
}

Node* SceneTemplates::Show(const std::string& resource) {
  SceneTemplates* t = Running();
  if (!t) return nullptr;
  auto it = t->builders_.find(resource);
  // An empty builder gives nullptr too, since calling an empty std::function throws.
  return it == t->builders_.end() || !it->second ? nullptr : it->second();
}

bool SceneTemplates::Exists(const std::string& resource) {
  SceneTemplates* t = Running();
  return t && t->Has(resource);
}

}  // namespace mw
