#pragma once
// Shaders are named ("Standard", "UI/Default"); headless there is no program behind the name, the
// window backend maps names to its few programs. Property names ("_Color", "_MainTex") map to
// small integer ids that stay fixed for the run. Global values are shared by every material
// (the sky's "_SkyShaderUvX").

#include <glm/vec4.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/color.h"

namespace engine {

class Shader {
 public:
  explicit Shader(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // The same object for the same name.
  static std::shared_ptr<const Shader> Find(std::string_view name);

  static int PropertyToID(std::string_view property);
  // "" for an id never handed out.
  static const std::string& PropertyName(int id);

  static void SetGlobalFloat(std::string_view property, float value);
  static void SetGlobalFloat(int id, float value);
  static void SetGlobalInt(std::string_view property, int value);
  static void SetGlobalColor(std::string_view property, const Color& value);
  static void SetGlobalColor(int id, const Color& value);
  static void SetGlobalVector(std::string_view property, const glm::vec4& value);
  static void SetGlobalVector(int id, const glm::vec4& value);

  // 0, clear, zero when never set.
  static float GetGlobalFloat(std::string_view property);
  static int GetGlobalInt(std::string_view property);
  static Color GetGlobalColor(std::string_view property);
  static glm::vec4 GetGlobalVector(std::string_view property);
  static bool HasGlobal(std::string_view property);

  // Forgets every global value (tests, and between runs of the headless runner).
  static void ClearGlobals();

 private:
  std::string name_;
};

}  // namespace engine
