/*
 * Turns a live object and its descendants into a JSON tree, and separately prints any JSON as
 * indented text. DumpObject calls itself for each living child, so a subtree has the same shape at
 * every level. Empty component and child lists are left out.
 */
#include "app/object_dump.h"

#include <cmath>
#include <typeindex>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"

namespace stuntcar {

using engine::Json;

namespace {

// [x, y, z] as scene files write it, rounded to 1e-4 so float noise (186.00003, -0) stays out.
Json Vec3(const glm::vec3& v) {
  Json j = Json::array();
  for (int i = 0; i < 3; ++i) {
    double r = std::round(static_cast<double>(v[i]) * 1e4) / 1e4;
    if (r == 0) r = 0;  // no -0
    // Whole values become integers, so 2.0 prints as 2. The 1e15 bound keeps the cast in range;
    // NaN and infinity fail the test and stay doubles.
    if (r == std::floor(r) && std::abs(r) < 1e15)
      j.push_back(static_cast<long long>(r));
    else
      j.push_back(r);
  }
  return j;
}

// True for an empty array too; one nested array or object makes it false.
bool IsFlat(const Json& j) {
  for (const Json& e : j)
    if (e.is_structured()) return false;
  return true;
}

// Appends j at the current position; the caller has already written the padding before it. At
// depth 1, members are indented by 4 spaces and the closing bracket by 2. Empty objects reach the
// last branch and print as {}.
void Pretty(const Json& j, int depth, std::string& out) {
  // By default dump throws on invalid UTF-8; with replace, a badly encoded name still prints.
  auto dump = [](const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); };
  const std::string pad(2 * (depth + 1), ' '), end_pad(2 * depth, ' ');
  if (j.is_object() && !j.empty()) {
    out += "{\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      out += (first ? "" : ",\n") + pad + dump(Json(it.key())) + ": ";
      Pretty(it.value(), depth + 1, out);
      first = false;
    }
    out += "\n" + end_pad + "}";
  } else if (j.is_array() && !j.empty() && !IsFlat(j)) {
    out += "[\n";
    for (std::size_t i = 0; i < j.size(); ++i) {
      out += (i ? ",\n" : "") + pad;
      Pretty(j[i], depth + 1, out);
    }
    out += "\n" + end_pad + "]";
  } else if (j.is_array()) {
    out += "[";
    for (std::size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + dump(j[i]);
    out += "]";
  } else {
    out += dump(j);
  }
}

}  // namespace

std::string DumpText(const Json& json) {
  std::string out;
  Pretty(json, 0, out);
  return out;
}

Json DumpObject(const engine::GameObject& object) {
  Json j = Json::object();
  j["name"] = object.Name();
  j["active"] = object.ActiveSelf();
  // Written only when an inactive ancestor switches off an object that is itself active, which
  // "active" alone would not show.
  if (object.ActiveSelf() && !object.ActiveInHierarchy()) j["activeInHierarchy"] = false;
  if (object.Tag() != "Untagged") j["tag"] = object.Tag();
  if (object.Layer() != 0) j["layer"] = object.Layer();
  const engine::Transform& t = object.transform();
  j["position"] = Vec3(t.LocalPosition());
  j["rotation"] = Vec3(t.LocalEulerAngles());
  j["scale"] = Vec3(t.LocalScale());

  Json components = Json::array();
  for (const auto& c : object.Components()) {
    if (!c->IsAlive()) continue;
    Json cj = Json::object();
    // Dereferencing makes typeid yield the component's dynamic type, not the base class, which
    // would match no specific entry.
    const engine::ComponentRegistry::Entry* entry =
        engine::ComponentRegistry::FindByType(std::type_index(typeid(*c)));
    cj["type"] = entry ? entry->name : std::string(c->TypeName());
    cj["enabled"] = c->Enabled();
    if (entry) {
      Json fields = Json::object();
      entry->write(*c, fields);
      if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) cj[it.key()] = it.value();
    }
    components.push_back(std::move(cj));
  }
  if (!components.empty()) j["components"] = std::move(components);

  Json children = Json::array();
  for (const engine::Transform* child : t.Children())
    if (child->gameObject().IsAlive()) children.push_back(DumpObject(child->gameObject()));
  if (!children.empty()) j["children"] = std::move(children);
  return j;
}

}  // namespace stuntcar
