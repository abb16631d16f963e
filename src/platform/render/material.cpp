/*
 * Stores a material's shader, keywords and property values, the values in one table per type keyed
 * by integer property id, and converts all of it to and from JSON. Setters write the tables and
 * end in Touch(), while getters return a default for an absent id and add nothing. Load goes
 * through a shared cache whose callback calls FromJson, then fills in a missing name and records
 * the resource path. FromJson is strict: the first error discards the whole material. ToJson
 * writes keys that FromJson accepts, with names in place of ids.
 */
#include "platform/render/material.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>

#include "platform/assets/field_codec.h"
#include "platform/assets/json_resource_cache.h"
#include "platform/assets/resource_path.h"
#include "platform/core/log.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Created on first use and never deleted, so it outlives static destruction at exit.
JsonResourceCache<Material>& Cache() {
  static auto* cache = new JsonResourceCache<Material>("material");
  return *cache;
}

// Takes exactly 6 or 8 hex digits after '#', and 8 digits just fill the 32-bit value, so it can't
// overflow. "#FF8000" is read as 0xFF8000 without alpha; "#FF800080" carries alpha. `out` is
// untouched on failure.
bool ParseHexColor(std::string_view text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
  // from_chars stops without an error at the first character that isn't a digit, so "#12G456" is
  // caught by the end check alone.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = Color::FromHex(value, text.size() == 9);
  return true;
}

bool ReadColor(const Json& j, Color& out, ReadContext& ctx) {
  if (j.is_string()) {
    if (ParseHexColor(j.get_ref<const std::string&>(), out)) return true;
    return ctx.Fail("expected a colour as {r, g, b, a} or \"#RRGGBB[AA]\", got " +
                    detail::DescribeJson(j));
  }
  return FieldCodec<Color>::Read(j, out, ctx);
}

// Reads {"name": value, ...} into `out` by property id.
template <class T, class ReadOne>
bool ReadTable(const Json& j, std::string_view key, std::map<int, T>& out, ReadContext& ctx,
               ReadOne read_one) {
  auto it = j.find(key);
  // A missing table is fine and leaves `out` as it was.
  if (it == j.end()) return true;
  auto scope = ctx.Field(key);
  if (!detail::ExpectObject(*it, ctx)) return false;
  for (const auto& [name, value] : it->items()) {
    auto inner = ctx.Field(name);
    if (name.empty()) return ctx.Fail("empty property name");
    T v{};
    // Entries read before the failure stay in `out`; FromJson drops the whole material, so none of
    // them get out.
    if (!read_one(value, v, ctx)) return false;
    out[Shader::PropertyToID(name)] = v;
  }
  return true;
}

template <class T, class WriteOne>
void WriteTable(Json& j, std::string_view key, const std::map<int, T>& values, WriteOne write_one) {
  if (values.empty()) return;
  // The map runs in id order, which need not follow the names; sorting by name makes the output
  // independent of how ids were given out. The pointers stay valid because `values` isn't changed
  // here.
  std::vector<std::pair<std::string, const T*>> sorted;
  for (const auto& [id, v] : values) sorted.emplace_back(Shader::PropertyName(id), &v);
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // An ordered_json object keeps its members in a vector, so adding another key to `j` while
  // `table` is in use could leave this reference dangling.
  Json& table = j[std::string(key)] = Json::object();
  for (const auto& [name, v] : sorted) write_one(*v, table[name]);
}

// The top-level keys FromJson accepts. A key newly written by ToJson must be added here as well,
// or the saved material will be refused on reading.
constexpr std::string_view kKeys[] = {
    "name", "shader",  "renderQueue", "colors",   "floats",
    "ints", "vectors", "textures",    "keywords", "globalIllumination"};

}  // namespace

Material::Material(std::string_view shader) : shader_(Shader::Find(shader)) {}

// Null is replaced by the "Standard" shader because ToJson uses shader_ without a null check.
Material::Material(std::shared_ptr<const Shader> shader)
    : shader_(shader ? std::move(shader) : Shader::Find("Standard")) {}

// Written out by hand to leave resource_path_ behind: a copy can be edited, so it no longer stands
// for the loaded resource. A new member has to be added here and in operator= to be copied.
Material::Material(const Material& other)
    : name(other.name),
      renderQueue(other.renderQueue),
      globalIlluminationFlags(other.globalIlluminationFlags),
      shader_(other.shader_),
      colors_(other.colors_),
      floats_(other.floats_),
      ints_(other.ints_),
      vectors_(other.vectors_),
      textures_(other.textures_),
      keywords_(other.keywords_) {}

Material& Material::operator=(const Material& other) {
  // Without this early return, assigning a material to itself would clear its resource path.
  if (this == &other) return *this;
  name = other.name;
  renderQueue = other.renderQueue;
  globalIlluminationFlags = other.globalIlluminationFlags;
  shader_ = other.shader_;
  resource_path_.clear();
  // Copies the tables and keywords and also calls Touch(), which covers the fields set above.
  CopyPropertiesFromMaterial(other);
  return *this;
}

// Null keeps the current shader, though Touch() still runs.
void Material::SetShader(std::shared_ptr<const Shader> shader) {
  if (shader) shader_ = std::move(shader);
  Touch();
}

void Material::SetColor(int id, const Color& value) {
  colors_[id] = value;
  Touch();
}
// Uses find rather than operator[], which would insert an entry and make HasProperty true just
// from reading. The other getters do the same.
Color Material::GetColor(int id) const {
  auto it = colors_.find(id);
  return it == colors_.end() ? Color::Clear() : it->second;
}
void Material::SetFloat(int id, float value) {
  floats_[id] = value;
  Touch();
}
float Material::GetFloat(int id) const {
  auto it = floats_.find(id);
  return it == floats_.end() ? 0.f : it->second;
}
void Material::SetInt(int id, int value) {
  ints_[id] = value;
  Touch();
}
int Material::GetInt(int id) const {
  auto it = ints_.find(id);
  return it == ints_.end() ? 0 : it->second;
}
void Material::SetVector(int id, const glm::vec4& value) {
  vectors_[id] = value;
  Touch();
}
glm::vec4 Material::GetVector(int id) const {
  auto it = vectors_.find(id);
  return it == vectors_.end() ? glm::vec4(0.f) : it->second;
}
// Creates the slot if needed and leaves an existing offset and scale alone. Setting null keeps the
// slot, so HasProperty still answers true.
void Material::SetTexture(int id, SharedTexture texture) {
  textures_[id].texture = std::move(texture);
  Touch();
}
SharedTexture Material::GetTexture(int id) const {
  auto it = textures_.find(id);
  return it == textures_.end() ? nullptr : it->second.texture;
}
// May come before SetTexture: the slot is then made without a texture and keeps this offset when
// one is set.
void Material::SetTextureOffset(int id, const glm::vec2& offset) {
  textures_[id].offset = offset;
  Touch();
}
glm::vec2 Material::GetTextureOffset(int id) const {
  auto it = textures_.find(id);
  return it == textures_.end() ? glm::vec2(0.f) : it->second.offset;
}
void Material::SetTextureScale(int id, const glm::vec2& scale) {
  textures_[id].scale = scale;
  Touch();
}
glm::vec2 Material::GetTextureScale(int id) const {
  auto it = textures_.find(id);
  // Absent scale is 1, not 0 as for the offset, so texture coordinates pass through unchanged.
  return it == textures_.end() ? glm::vec2(1.f) : it->second.scale;
}
// Looks at values stored in this material, not at what its shader declares. An id may be in
// several tables at once, as each type has its own.
bool Material::HasProperty(int id) const {
  return colors_.contains(id) || floats_.contains(id) || ints_.contains(id) ||
         vectors_.contains(id) || textures_.contains(id);
}

void Material::EnableKeyword(std::string_view keyword) {
  if (keyword.empty()) return;
  // Touch() runs just when the keyword is new, so enabling it again each frame doesn't count as a
  // change.
  if (keywords_.emplace(keyword).second) Touch();
}
void Material::DisableKeyword(std::string_view keyword) {
  auto it = keywords_.find(keyword);
  if (it == keywords_.end()) return;
  keywords_.erase(it);
  Touch();
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return keywords_.find(keyword) != keywords_.end();
}
std::vector<std::string> Material::shaderKeywords() const {
  return {keywords_.begin(), keywords_.end()};
}

// Replaces the tables whole, so a property missing from `other` disappears here too. Name, shader,
// render queue and illumination flags stay as they are.
void Material::CopyPropertiesFromMaterial(const Material& other) {
  colors_ = other.colors_;
  floats_ = other.floats_;
  ints_ = other.ints_;
  vectors_ = other.vectors_;
  textures_ = other.textures_;
  keywords_ = other.keywords_;
  Touch();
}

// The copy has its own tables but shares the shader, and has no resource path. Each round adds to
// the name: "Paint" becomes "Paint (Instance)", then "Paint (Instance) (Instance)".
std::shared_ptr<Material> Material::Instantiate(const Material& source) {
  auto copy = std::make_shared<Material>(source);
  copy->name = source.name + " (Instance)";
  return copy;
}

int Material::ColorId() {
  // The static keeps the id after the first call, sparing the name lookup on later ones.
  static const int id = Shader::PropertyToID("_Color");
  return id;
}
int Material::MainTexId() {
  static const int id = Shader::PropertyToID("_MainTex");
  return id;
}

std::shared_ptr<Material> Material::FromJson(const Json& j, std::string_view source,
                                             std::string* error) {
  ReadContext ctx(/*strict=*/true);
  // Captures ctx by reference, so it reports whichever error was recorded last before the call.
  // `error` may be null.
  auto fail = [&]() -> std::shared_ptr<Material> {
    if (error) *error = std::string(source) + ": " + ctx.Error();
    return nullptr;
  };
  if (!detail::ExpectObject(j, ctx)) return fail();
  // Runs before anything is read, so a misspelt key is an error instead of a setting silently left
  // at its default.
  for (const auto& [key, value] : j.items())
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
      auto scope = ctx.Field(key);
      ctx.Fail("unknown key");
      return fail();
    }

  // Keys absent from the JSON keep the values of a default material.
  auto m = std::make_shared<Material>();
  if (auto it = j.find("name"); it != j.end()) {
    auto scope = ctx.Field("name");
    if (!FieldCodec<std::string>::Read(*it, m->name, ctx)) return fail();
  }
  if (auto it = j.find("shader"); it != j.end()) {
    auto scope = ctx.Field("shader");
    std::string shader;
    if (!FieldCodec<std::string>::Read(*it, shader, ctx)) return fail();
    if (shader.empty()) {
      ctx.Fail("empty shader name");
      return fail();
    }
    m->shader_ = Shader::Find(shader);
  }
  if (auto it = j.find("renderQueue"); it != j.end()) {
    auto scope = ctx.Field("renderQueue");
    if (!FieldCodec<int>::Read(*it, m->renderQueue, ctx)) return fail();
  }
  if (auto it = j.find("globalIllumination"); it != j.end()) {
    auto scope = ctx.Field("globalIllumination");
    if (!FieldCodec<MaterialGlobalIlluminationFlags>::Read(*it, m->globalIlluminationFlags, ctx))
      return fail();
  }
  // The tables are filled directly, without the setters: nobody else holds the new material yet.
  if (!ReadTable(j, "colors", m->colors_, ctx, ReadColor)) return fail();
  if (!ReadTable(j, "floats", m->floats_, ctx, FieldCodec<float>::Read)) return fail();
  if (!ReadTable(j, "ints", m->ints_, ctx, FieldCodec<int>::Read)) return fail();
  if (!ReadTable(j, "vectors", m->vectors_, ctx, FieldCodec<glm::vec4>::Read)) return fail();
  // A slot is a bare texture name, null, or an object with optional texture, offset and scale.
  // "road" and {"texture": "road"} give the same slot, and parts left out keep the slot's
  // defaults. ReadTable stores a null slot too, so HasProperty is true for it.
  auto read_slot = [](const Json& v, TextureSlot& slot, ReadContext& c) {
    if (v.is_string() || v.is_null()) {
      if (v.is_string()) slot.texture = Texture::Named(v.get<std::string>());
      return true;
    }
    if (!detail::ExpectObject(v, c)) return false;
    for (const auto& [k, part] : v.items()) {
      auto scope = c.Field(k);
      if (k == "texture") {
        if (part.is_null()) continue;
        std::string name;
        if (!FieldCodec<std::string>::Read(part, name, c)) return false;
        slot.texture = Texture::Named(name);
      } else if (k == "offset") {
        if (!FieldCodec<glm::vec2>::Read(part, slot.offset, c)) return false;
      } else if (k == "scale") {
        if (!FieldCodec<glm::vec2>::Read(part, slot.scale, c)) return false;
      } else {
        return c.Fail("unknown key");
      }
    }
    return true;
  };
  if (!ReadTable(j, "textures", m->textures_, ctx, read_slot)) return fail();
  if (auto it = j.find("keywords"); it != j.end()) {
    auto scope = ctx.Field("keywords");
    std::vector<std::string> words;
    if (!FieldCodec<std::vector<std::string>>::Read(*it, words, ctx)) return fail();
    for (auto& w : words)
      if (!w.empty()) m->keywords_.insert(std::move(w));
  }
  return m;
}

Json Material::ToJson() const {
  Json j = Json::object();
  j["name"] = name;
  j["shader"] = shader_->name();
  j["renderQueue"] = renderQueue;
  // Left out when None; reading a material without the key keeps the default flags.
  if (globalIlluminationFlags != MaterialGlobalIlluminationFlags::None)
    FieldCodec<MaterialGlobalIlluminationFlags>::Write(globalIlluminationFlags,
                                                       j["globalIllumination"]);
  WriteTable(j, "colors", colors_, FieldCodec<Color>::Write);
  WriteTable(j, "floats", floats_, FieldCodec<float>::Write);
  WriteTable(j, "ints", ints_, FieldCodec<int>::Write);
  WriteTable(j, "vectors", vectors_, FieldCodec<glm::vec4>::Write);
  // Uses the object form even for a plain texture, as the short string form has no place for
  // offset and scale. A slot without a texture is written as null, which FromJson reads back as no
  // texture.
  WriteTable(j, "textures", textures_, [](const TextureSlot& slot, Json& out) {
    out = Json::object();
    out["texture"] = slot.texture ? Json(slot.texture->name()) : Json(nullptr);
    FieldCodec<glm::vec2>::Write(slot.offset, out["offset"]);
    FieldCodec<glm::vec2>::Write(slot.scale, out["scale"]);
  });
  if (!keywords_.empty()) j["keywords"] = shaderKeywords();
  return j;
}

std::shared_ptr<Material> Material::Load(std::string_view resource, std::string* error) {
  // The callback holds `resource` by reference, so it must run before Load returns.
  return Cache().Load(resource, error, [&](const Json& j, const std::string& file, std::string* e) {
    std::shared_ptr<Material> m = FromJson(j, file, e);
    if (!m) return m;
    // An unnamed material takes the last part of its path: "cars/paint" gives "paint", and a path
    // without a slash is used whole.
    if (m->name.empty()) {
      const std::size_t slash = resource.rfind('/');
      m->name =
          std::string(slash == std::string_view::npos ? resource : resource.substr(slash + 1));
    }
    m->resource_path_ = std::string(resource);
    return m;
  });
}

// Materials already handed out live on through their callers' shared pointers.
void Material::ClearCache() {
  Cache().Clear();
}

}  // namespace engine
