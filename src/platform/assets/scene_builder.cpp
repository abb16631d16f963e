/*
 * Builds trees of game objects from JSON in two passes. Create walks a description recursively,
 * making objects, expanding templates and attaching components whose fields are still unread;
 * BuildList then reads those queued fields, looking up object references through BuildResolver.
 * Problems in the input are logged and counted, and the build carries on with what remains. The
 * queue points into the JSON, so each document must stay alive and unchanged until its fields are
 * read. Parsed templates are shared through a cache that lasts for the whole process.
 */
#include "platform/assets/scene_builder.h"

#include <map>
#include <mutex>

#include "platform/assets/component_registry.h"
#include "platform/assets/ref_codec.h"
#include "platform/assets/resource_path.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

// Holds the builder and the scope by reference, so it must not outlive either; BuildList makes one
// on the stack for each queued component.
class BuildResolver : public ObjectResolver {
 public:
  BuildResolver(const SceneBuilder& b, const SceneBuilder::Scope& scope) : b_(b), scope_(scope) {}
  GameObject* Resolve(std::string_view path) const override {
    // A template's own paths first (they start at the template root, whatever the instance is
    // called), then the objects this build made, then anywhere in the world, inactive included.
    const size_t slash = path.find('/');
    // For "Car/Body/Wheel" the head is "Car" and Find gets "Body/Wheel". Without a slash the head
    // is the whole path.
    const std::string_view head = path.substr(0, slash);
    // root_name is the name the template gave its root, so "Car/Body" still resolves in an
    // instance renamed "Car1". A path not found below that root falls through to the next lookups.
    if (scope_.root && scope_.root->IsAlive() && head == scope_.root_name) {
      if (slash == std::string_view::npos) return scope_.root;
      if (Transform* t = scope_.root->transform().Find(path.substr(slash + 1)))
        return &t->gameObject();
    }
    // roots_ gathers the roots of each list built with this builder, so a later list can refer to
    // objects of an earlier one. With equal names, the first root that holds the path wins.
    for (GameObject* root : b_.roots_) {
      if (!root->IsAlive() || root->Name() != head) continue;
      if (slash == std::string_view::npos) return root;
      if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return b_.world_.Find(path, true);
  }

 private:
  const SceneBuilder& b_;
  const SceneBuilder::Scope& scope_;
};

namespace {

// Top-level objects have depth 0, and both a child and a template expansion add 1. A template that
// names itself therefore stops at depth 65 instead of exhausting the stack.
constexpr int kMaxDepth = 64;

// `out` may be partly written on failure: [1, "a", 3] sets x before returning false, so use it
// only after true.
bool ReadVec3(const Json& j, glm::vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// `error` must not be null, since failures write to it directly.
std::shared_ptr<const Json> LoadTemplate(std::string_view resource, std::string* error) {
  static std::mutex mutex;
  // Keyed by the file the name resolves to: a different assets folder is a different template.
  static std::map<std::string, std::shared_ptr<const Json>, std::less<>> cache;
  auto refused = [&] {
    *error = "bad template path '" + std::string(resource) + "'";
    return nullptr;
  };
  // A template already read is found by the path's letters; only one about to be read has its
  // links followed (see ResourceFile).
  std::optional<std::filesystem::path> file = ResourceFile(resource, ".json");
  if (!file) return refused();
  const std::string key = file->string();
  // Held through the file read, so threads asking for the same template parse it once.
  std::lock_guard lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  file = ResolveResource(resource, ".json");
  if (!file) return refused();
  std::optional<Json> doc = LoadJsonFile(*file, error);
  // Failures are not cached; the next request reads the file again.
  if (!doc) return nullptr;
  if (!doc->is_object() || !doc->contains("object") || !(*doc)["object"].is_object()) {
    *error = file->string() + ": a template holds {\"object\": {...}}";
    return nullptr;
  }
  auto shared = std::make_shared<const Json>(std::move(*doc));
  cache.emplace(key, shared);
  return shared;
}

// The keys Create understands. A new key handled there must be added here too, or it is reported
// as unknown even though it takes effect.
const std::vector<std::string_view> kObjectKeys = {"name",     "tag",      "layer", "active",
                                                   "position", "rotation", "scale", "components",
                                                   "children", "template"};

}  // namespace

void SceneBuilder::Error(const std::string& where, const std::string& message) {
  ++errors_;
  Log::Errorf("{}: {}: {}", source_, where, message);
}

// Returns nullptr only when no object could be made; a bad property is logged and the object kept.
// `scope` is passed by value, so a template root can set it for its own subtree without changing
// it for the caller.
GameObject* SceneBuilder::Create(const Json& desc, Transform* parent, int depth, Scope scope,
                                 bool starts_scope) {
  const std::string parent_path = parent ? parent->Path() + "/" : "";
  if (!desc.is_object()) {
    Error(parent_path + "?", "an object description must be a JSON object");
    return nullptr;
  }
  if (depth > kMaxDepth) {
    Error(parent_path + "?", "objects nest too deeply (template loop?)");
    return nullptr;
  }
  for (auto it = desc.begin(); it != desc.end(); ++it)
    if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end())
      Error(parent_path + desc.value("name", std::string("?")), "unknown key '" + it.key() + "'");

  GameObject* object = nullptr;
  if (auto t = desc.find("template"); t != desc.end()) {
    std::string error;
    std::shared_ptr<const Json> tpl =
        t->is_string() ? LoadTemplate(t->get<std::string>(), &error) : nullptr;
    if (!tpl) {
      Error(parent_path + desc.value("name", std::string("?")),
            t->is_string() ? error : "\"template\" must be a resource path");
      return nullptr;
    }
    // Keeps the document alive for this builder, because pending_ will hold pointers to component
    // entries inside it.
    templates_held_.push_back(tpl);
    // The template's object is built first under a fresh scope, then the keys beside "template"
    // are applied on top: a "position" here replaces the template's, while "components" and
    // "children" are added to its own. Those additions keep the scope passed in, not the
    // template's.
    object = Create((*tpl)["object"], parent, depth + 1, {}, true);
    if (!object) return nullptr;
  } else {
    std::string name = "GameObject";
    if (auto n = desc.find("name"); n != desc.end()) {
      if (n->is_string())
        name = n->get<std::string>();
      else
        Error(parent_path + "?", "\"name\" must be a string");
    }
    object = &world_.CreateObject(name, parent);
    // Records the name before an instance can rename the object, which is what lets the template's
    // own paths keep matching.
    if (starts_scope) scope = {object, name};
  }
  if (auto n = desc.find("name"); n != desc.end() && n->is_string())
    object->SetName(n->get<std::string>());
  // Taken after the rename, so messages show the object's final name.
  const std::string where = object->transform().Path();
  if (auto v = desc.find("tag"); v != desc.end()) {
    if (v->is_string())
      object->SetTag(v->get<std::string>());
    else
      Error(where, "\"tag\" must be a string");
  }
  if (auto v = desc.find("layer"); v != desc.end()) {
    // Only JSON integers pass: 3.0 is refused, and so are -1 and 32.
    if (v->is_number_integer() && v->get<int>() >= 0 && v->get<int>() < 32)
      object->SetLayer(v->get<int>());
    else
      Error(where, "\"layer\" must be an integer 0..31");
  }
  glm::vec3 p;
  if (auto v = desc.find("position"); v != desc.end()) {
    if (ReadVec3(*v, p))
      object->transform().SetLocalPosition(p);
    else
      Error(where, "\"position\" must be [x, y, z]");
  }
  if (auto v = desc.find("rotation"); v != desc.end()) {
    if (ReadVec3(*v, p))
      object->transform().SetLocalEulerAngles(p);
    else
      Error(where, "\"rotation\" must be Euler angles [x, y, z]");
  }
  if (auto v = desc.find("scale"); v != desc.end()) {
    if (ReadVec3(*v, p))
      object->transform().SetLocalScale(p);
    else
      Error(where, "\"scale\" must be [x, y, z]");
  }

  if (auto comps = desc.find("components"); comps != desc.end()) {
    if (!comps->is_array()) {
      Error(where, "\"components\" must be a list");
    } else {
      for (size_t i = 0; i < comps->size(); ++i) {
        const Json& c = (*comps)[i];
        const std::string cwhere = where + " components[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          Error(cwhere, "a component needs a \"type\" name");
          continue;
        }
        const std::string type = c["type"].get<std::string>();
        const ComponentRegistry::Entry* entry = ComponentRegistry::Find(type);
        if (!entry) {
          Error(cwhere, "unknown component type '" + type + "'");
          continue;
        }
        std::unique_ptr<Component> created = entry->create();
        // Set before attaching, so the component never sits on the object in the wrong state.
        if (auto e = c.find("enabled"); e != c.end()) {
          if (e->is_boolean())
            created->SetEnabled(e->get<bool>());
          else
            Error(cwhere, "\"enabled\" must be true or false");
        }
        Component* attached = object->AttachComponent(std::move(created));
        // Only a pointer to the entry is queued. Its fields wait for BuildList, since a reference
        // may name an object that comes later in the tree.
        pending_.push_back({attached, &c, where + " (" + type + ")", entry, scope});
      }
    }
  }
  if (auto kids = desc.find("children"); kids != desc.end()) {
    // Children share the scope, so components deep in a template still resolve paths from its
    // root. A child that fails has already been logged, and its siblings are still built.
    if (!kids->is_array())
      Error(where, "\"children\" must be a list");
    else
      for (const Json& k : *kids) Create(k, &object->transform(), depth + 1, scope, false);
  }
  // Set last so an inactive object's children are built the same way as active ones.
  if (auto v = desc.find("active"); v != desc.end()) {
    if (v->is_boolean())
      object->SetActive(v->get<bool>());
    else
      Error(where, "\"active\" must be true or false");
  }
  return object;
}

std::vector<GameObject*> SceneBuilder::BuildList(const Json& objects, Transform* parent) {
  world_.BeginBuild();
  // Marks where this call's entries begin, so the field loop and the final resize leave earlier
  // entries alone.
  const size_t first_pending = pending_.size();
  std::vector<GameObject*> made;
  if (!objects.is_array()) {
    Error("objects", "must be a list of objects");
  } else {
    for (const Json& desc : objects)
      if (GameObject* g = Create(desc, parent, 0, {}, false)) {
        made.push_back(g);
        roots_.push_back(g);
      }
  }
  // Fields last: every object of the tree exists, so references resolve in any order.
  for (size_t i = first_pending; i < pending_.size(); ++i) {
    PendingFields& p = pending_[i];
    BuildResolver resolver(*this, p.scope);
    const auto* entry = static_cast<const ComponentRegistry::Entry*>(p.entry);
    // Drops the two keys Create already used, because the strict read below treats unknown keys as
    // errors: {"type": "A", "enabled": false, "Size": 2} becomes {"Size": 2}.
    Json fields = Json::object();
    for (auto it = p.json->begin(); it != p.json->end(); ++it)
      if (it.key() != "type" && it.key() != "enabled") fields[it.key()] = it.value();
    // The resolver travels as the context's user pointer, where the Ref<T> codec picks it up.
    ReadContext ctx(true, &resolver);
    // A throwing read costs only its own component; the loop goes on and EndBuild is still
    // reached.
    try {
      if (!entry->read(*p.component, fields, ctx)) Error(p.where, ctx.Error());
    } catch (const std::exception& e) {
      Error(p.where, e.what());
    }
  }
  // Drops the queued pointers before returning, so the caller may free its JSON afterwards.
  pending_.resize(first_pending);
  world_.EndBuild();
  return made;
}

GameObject* SceneBuilder::BuildOne(const Json& object, Transform* parent) {
  // Wraps a copy of the description in a list. The local copy is enough because BuildList empties
  // its queue before it returns.
  Json list = Json::array();
  list.push_back(object);
  std::vector<GameObject*> made = BuildList(list, parent);
  return made.empty() ? nullptr : made.front();
}

// The result shares ownership of the cached document, so it is not copied and must be treated as
// read-only.
std::shared_ptr<const Json> TemplateJson(std::string_view template_resource, std::string* error) {
  std::string local;
  return LoadTemplate(template_resource, error ? error : &local);
}

bool TemplateExists(std::string_view template_resource) {
  // Looks at the file only, not its content: a template with broken JSON still exists here. A
  // refused path is logged, while a missing file just gives false.
  std::optional<std::filesystem::path> file = ResolveResource(template_resource, ".json");
  return file && std::filesystem::is_regular_file(*file);
}

GameObject* Instantiate(std::string_view template_resource, Transform* parent) {
  World* world = World::Current();
  if (!world) return nullptr;
  // Uses a description holding nothing but "template", so an instance made from code takes the
  // same route as one placed in a scene.
  Json desc = Json::object();
  desc["template"] = std::string(template_resource);
  SceneBuilder builder(*world, "template " + std::string(template_resource));
  return builder.BuildOne(desc, parent);
}

GameObject* Instantiate(std::string_view template_resource, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent) {
  World* world = World::Current();
  if (!world) return nullptr;
  // The pose is set before Awake runs, as the engine does.
  world->BeginBuild();
  // This call opens and closes a build of its own inside the outer one, so the order relies on
  // builds nesting: the inner EndBuild must not finish the build before the pose is set.
  GameObject* g = Instantiate(template_resource, parent);
  // Overrides the position and rotation written in the template.
  if (g) g->transform().SetPose(position, rotation);
  world->EndBuild();
  return g;
}

}  // namespace engine
