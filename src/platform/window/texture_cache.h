#pragma once
// GL textures loaded from PNG files under assets/ (UI sprites from assets/ui/, material textures by
// their resource path), each loaded once. A missing or unreadable file gives no texture, and the
// caller draws a plain colour; it is reported once on stderr (not the game log, so runs in a
// window log what headless runs log).

#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/window/gl.h"

namespace engine {

class TextureCache {
 public:
  ~TextureCache();
  // 0 when there is no such picture.
  GLuint Sprite(const std::string& sprite);
  GLuint Resource(const std::string& resource);
  // A 1x1 white texture, for plain colours.
  GLuint White();

 private:
  GLuint Load(const std::string& key, const std::filesystem::path& file);
  std::unordered_map<std::string, GLuint> textures_;
  GLuint white_ = 0;
};

}  // namespace engine
