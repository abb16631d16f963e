#pragma once
// A material: a shader name and property values by name (colours, floats, ints, vectors,
// textures with offset and scale), shader keywords and a render queue. Materials are shared by
// the renderers that use them (`Renderer::sharedMaterial`); `Renderer::material` gives the
// renderer its own copy first, so changing it leaves the shared one alone. Copying a material makes
// an independent instance.
//
// Material files live under assets/ as JSON (Material::Load("Materials/Road")):
//   {"shader": "Standard", "renderQueue": 2000,
//    "colors":   {"_Color": {"r": 1, "g": 0.5, "b": 0, "a": 1}, "_EmissionColor": "#FF8000"},
//    "floats":   {"_Glossiness": 0.4},   "ints": {"_Mode": 1},
//    "vectors":  {"_WarpBend": {"x": 0, "y": 0, "z": 0, "w": 0}},
//    "textures": {"_MainTex": {"texture": "Textures/Road", "offset": {"x": 0, "y": 0},
//                              "scale": {"x": 1, "y": 10}}},
//    "keywords": ["_EMISSION"], "globalIllumination": "RealtimeEmissive"}
// Every key is optional ("name" too: the file name otherwise); unknown keys are errors. Colours
// are objects or "#RRGGBB[AA]" text.
// The same object can stand inline in a scene wherever a material is expected.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "platform/render/named_enum_codec.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace engine {

enum class MaterialGlobalIlluminationFlags {
  None,
  RealtimeEmissive,
  BakedEmissive,
  EmissiveIsBlack
};

}  // namespace engine

ENGINE_NAMED_ENUM_CODEC(engine::MaterialGlobalIlluminationFlags, "None", "RealtimeEmissive",
                        "BakedEmissive", "EmissiveIsBlack")

namespace engine {

class Material {
 public:
  explicit Material(std::string_view shader = "Standard");
  explicit Material(std::shared_ptr<const Shader> shader);
  // A copy is an independent instance: same values, no file behind it.
  Material(const Material& other);
  Material& operator=(const Material& other);

  std::string name;
  int renderQueue = 2000;
  MaterialGlobalIlluminationFlags globalIlluminationFlags = MaterialGlobalIlluminationFlags::None;

  const std::shared_ptr<const Shader>& shader() const { return shader_; }
  void SetShader(std::shared_ptr<const Shader> shader);
  // The file it was loaded from, "" for a material made in code or an instance.
  const std::string& resourcePath() const { return resource_path_; }
  // Grows with every change, so a backend can tell when to upload again.
  std::uint64_t version() const { return version_; }

  // Reads of a property never set give clear, 0, zero, no texture, offset 0 and scale 1.
  void SetColor(std::string_view property, const Color& value) { SetColor(Id(property), value); }
  void SetColor(int id, const Color& value);
  Color GetColor(std::string_view property) const { return GetColor(Id(property)); }
  Color GetColor(int id) const;
  void SetFloat(std::string_view property, float value) { SetFloat(Id(property), value); }
  void SetFloat(int id, float value);
  float GetFloat(std::string_view property) const { return GetFloat(Id(property)); }
  float GetFloat(int id) const;
  void SetInt(std::string_view property, int value) { SetInt(Id(property), value); }
  void SetInt(int id, int value);
  int GetInt(std::string_view property) const { return GetInt(Id(property)); }
  int GetInt(int id) const;
  void SetVector(std::string_view property, const glm::vec4& value) {
    SetVector(Id(property), value);
  }
  void SetVector(int id, const glm::vec4& value);
  glm::vec4 GetVector(std::string_view property) const { return GetVector(Id(property)); }
  glm::vec4 GetVector(int id) const;
  void SetTexture(std::string_view property, SharedTexture texture) {
    SetTexture(Id(property), std::move(texture));
  }
  void SetTexture(int id, SharedTexture texture);
  SharedTexture GetTexture(std::string_view property) const { return GetTexture(Id(property)); }
  SharedTexture GetTexture(int id) const;
  void SetTextureOffset(std::string_view property, const glm::vec2& offset) {
    SetTextureOffset(Id(property), offset);
  }
  void SetTextureOffset(int id, const glm::vec2& offset);
  glm::vec2 GetTextureOffset(std::string_view property) const {
    return GetTextureOffset(Id(property));
  }
  glm::vec2 GetTextureOffset(int id) const;
  void SetTextureScale(std::string_view property, const glm::vec2& scale) {
    SetTextureScale(Id(property), scale);
  }
  void SetTextureScale(int id, const glm::vec2& scale);
  glm::vec2 GetTextureScale(std::string_view property) const {
    return GetTextureScale(Id(property));
  }
  glm::vec2 GetTextureScale(int id) const;
  // Set as any kind of value.
  bool HasProperty(std::string_view property) const { return HasProperty(Id(property)); }
  bool HasProperty(int id) const;

  // "_Color" and "_MainTex".
  Color color() const { return GetColor(ColorId()); }
  void SetColor(const Color& value) { SetColor(ColorId(), value); }
  SharedTexture mainTexture() const { return GetTexture(MainTexId()); }
  void SetMainTexture(SharedTexture texture) { SetTexture(MainTexId(), std::move(texture)); }
  glm::vec2 mainTextureOffset() const { return GetTextureOffset(MainTexId()); }
  void SetMainTextureOffset(const glm::vec2& offset) { SetTextureOffset(MainTexId(), offset); }
  glm::vec2 mainTextureScale() const { return GetTextureScale(MainTexId()); }
  void SetMainTextureScale(const glm::vec2& scale) { SetTextureScale(MainTexId(), scale); }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  // Sorted.
  std::vector<std::string> shaderKeywords() const;

  // Takes every property and keyword of `other`; keeps name, shader and queue.
  void CopyPropertiesFromMaterial(const Material& other);

  // An instance of `source` named "<name> (Instance)".
  static std::shared_ptr<Material> Instantiate(const Material& source);

  // The shared material of a file; the same object on every call. nullptr with `error` (and a
  // logged error) when the file is missing or malformed.
  static std::shared_ptr<Material> Load(std::string_view resource, std::string* error = nullptr);
  // A material from its JSON description; `source` names it in errors.
  static std::shared_ptr<Material> FromJson(const nlohmann::ordered_json& json,
                                            std::string_view source, std::string* error);
  nlohmann::ordered_json ToJson() const;
  // Forgets loaded materials (tests); materials still in use stay alive.
  static void ClearCache();

  static int ColorId();
  static int MainTexId();

 private:
  struct TextureSlot {
    SharedTexture texture;
    glm::vec2 offset{0.f};
    glm::vec2 scale{1.f};
  };
  static int Id(std::string_view property) { return Shader::PropertyToID(property); }
  void Touch() { ++version_; }

  std::shared_ptr<const Shader> shader_;
  std::string resource_path_;
  std::uint64_t version_ = 0;
  std::map<int, Color> colors_;
  std::map<int, float> floats_;
  std::map<int, int> ints_;
  std::map<int, glm::vec4> vectors_;
  std::map<int, TextureSlot> textures_;
  std::set<std::string, std::less<>> keywords_;
};

using SharedMaterial = std::shared_ptr<Material>;

}  // namespace engine
