#pragma once
// Builds object trees from JSON (scenes and templates).
//
// An object: {"name", "tag", "layer", "active", "position": [x,y,z], "rotation": [euler x,y,z],
//             "scale": [x,y,z], "components": [{"type": "Name", "enabled": true, <fields>...}],
//             "children": [...]}
// or a template instance: {"template": "Resource/Path", <any of the keys above as overrides>}.
// Every object and component exists before fields are read, so references resolve in any order;
// Awake and OnEnable run after the whole tree is built. Problems are logged with the source name
// and object path and the rest of the tree still builds.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/assets/field_codec.h"

namespace engine {

class World;
class GameObject;
class Transform;
class Component;

class SceneBuilder {
 public:
  SceneBuilder(World& world, std::string source) : world_(world), source_(std::move(source)) {}

  // Builds a list of objects under `parent` (nullptr: scene roots). Returns the created roots.
  std::vector<GameObject*> BuildList(const Json& objects, Transform* parent);
  // Builds one object description.
  GameObject* BuildOne(const Json& object, Transform* parent);

  int ErrorCount() const { return errors_; }

 private:
  // The template instance an object belongs to: its paths start at the template's own root.
  struct Scope {
    GameObject* root = nullptr;
    std::string root_name;
  };
  struct PendingFields {
    Component* component;
    const Json* json;
    std::string where;
    const void* entry;
    Scope scope;
  };
  GameObject* Create(const Json& desc, Transform* parent, int depth, Scope scope,
                     bool starts_scope);
  void Error(const std::string& where, const std::string& message);

  World& world_;
  std::string source_;
  std::vector<PendingFields> pending_;
  std::vector<GameObject*> roots_;
  std::vector<std::shared_ptr<const Json>> templates_held_;
  int errors_ = 0;
  friend class BuildResolver;
};

// Template instances: resource paths resolve to assets/<path>.json holding {"object": {...}}.
GameObject* Instantiate(std::string_view template_resource, Transform* parent = nullptr);
GameObject* Instantiate(std::string_view template_resource, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);
// True when the template exists (for fallbacks such as a default car model).
bool TemplateExists(std::string_view template_resource);
// The template's description ({"object": {...}}), read once and kept: what Instantiate builds
// from. nullptr with `error` when it is missing or malformed.
std::shared_ptr<const Json> TemplateJson(std::string_view template_resource, std::string* error);

}  // namespace engine
