/*
 * Hands out one shared object per shader name and one integer id per property name, and stores
 * global values by that id. The calls taking a name turn it into an id first, so both forms reach
 * the same entry. Tables are created on first use and never freed, which keeps them usable during
 * static destruction.
 */
#include "platform/render/shader.h"

#include <map>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {
namespace {

// An id is the index of its name in `names`, and `ids` is the reverse map; both must grow
// together.
struct Names {
  std::map<std::string, int, std::less<>> ids;
  std::vector<std::string> names;
};

Names& PropertyNames() {
  static Names* n = new Names();
  return *n;
}

using GlobalValue = std::variant<float, int, Color, glm::vec4>;

std::unordered_map<int, GlobalValue>& Globals() {
  static auto* g = new std::unordered_map<int, GlobalValue>();
  return *g;
}

// Matches the stored type exactly, without converting: after SetGlobalInt("x", 3),
// GetGlobalFloat("x") gives 0, not 3. Asking for an unknown name also gives it an id.
template <class T>
std::optional<T> GetGlobal(std::string_view property) {
  auto& g = Globals();
  auto it = g.find(Shader::PropertyToID(property));
  if (it == g.end()) return std::nullopt;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return std::nullopt;
}

}  // namespace

std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
  static auto* shaders = new std::map<std::string, std::shared_ptr<const Shader>, std::less<>>();
  auto it = shaders->find(name);
  if (it != shaders->end()) return it->second;
  auto shader = std::make_shared<const Shader>(std::string(name));
  shaders->emplace(std::string(name), shader);
  return shader;
}

int Shader::PropertyToID(std::string_view property) {
  Names& n = PropertyNames();
  auto it = n.ids.find(property);
  if (it != n.ids.end()) return it->second;
  // The next id is the count so far: the first name gets 0, the second 1. Names are never removed,
  // so ids stay valid.
  const int id = static_cast<int>(n.names.size());
  n.names.emplace_back(property);
  n.ids.emplace(std::string(property), id);
  return id;
}

const std::string& Shader::PropertyName(int id) {
  static const std::string kNone;
  const Names& n = PropertyNames();
  return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[id] : kNone;
}

void Shader::SetGlobalFloat(std::string_view property, float value) {
  SetGlobalFloat(PropertyToID(property), value);
}
// The id is used as it comes, without a check that it was handed out. A later set of another type
// replaces the value and its type.
void Shader::SetGlobalFloat(int id, float value) {
  Globals()[id] = value;
}
void Shader::SetGlobalInt(std::string_view property, int value) {
  Globals()[PropertyToID(property)] = value;
}
void Shader::SetGlobalColor(std::string_view property, const Color& value) {
  SetGlobalColor(PropertyToID(property), value);
}
void Shader::SetGlobalColor(int id, const Color& value) {
  Globals()[id] = value;
}
void Shader::SetGlobalVector(std::string_view property, const glm::vec4& value) {
  SetGlobalVector(PropertyToID(property), value);
}
void Shader::SetGlobalVector(int id, const glm::vec4& value) {
  Globals()[id] = value;
}

float Shader::GetGlobalFloat(std::string_view property) {
  return GetGlobal<float>(property).value_or(0.f);
}
int Shader::GetGlobalInt(std::string_view property) {
  return GetGlobal<int>(property).value_or(0);
}
Color Shader::GetGlobalColor(std::string_view property) {
  return GetGlobal<Color>(property).value_or(Color::Clear());
}
glm::vec4 Shader::GetGlobalVector(std::string_view property) {
  return GetGlobal<glm::vec4>(property).value_or(glm::vec4(0.f));
}
// True whatever type is stored, so a typed getter may still return its default.
bool Shader::HasGlobal(std::string_view property) {
  return Globals().contains(PropertyToID(property));
}

// Only the values go; property ids survive, so callers may keep ids they have cached.
void Shader::ClearGlobals() {
  Globals().clear();
}

}  // namespace engine
