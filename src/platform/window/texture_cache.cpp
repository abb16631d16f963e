/*
 * Maps names to GL textures, loading a PNG on its first request and remembering the outcome,
 * failures included. The two public lookups check the name, build the path and share one loader
 * and one map, so sprite "x" and resource "ui/x" are the same entry. The textures belong to the
 * cache. Loading, making the white texture and destroying the cache all call GL, so its context
 * must be current for them.
 */
#include "platform/window/texture_cache.h"

#include <iostream>

// Third-party code: its warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "platform/assets/resource_path.h"

namespace engine {
namespace {

// Resource paths are names under assets/: plain segments only.
bool SafeResource(const std::string& resource) {
  if (resource.empty()) return false;
  std::size_t start = 0;
  // The <= lets a trailing slash yield one more, empty segment to check: for "a/" start becomes 2,
  // which equals the size.
  while (start <= resource.size()) {
    const std::size_t end = resource.find('/', start);
    const std::string segment =
        resource.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!IsSafeName(segment)) return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace

TextureCache::~TextureCache() {
  // Failed loads are stored as 0 and own no GL object.
  for (auto& [key, id] : textures_)
    if (id) glDeleteTextures(1, &id);
  if (white_) glDeleteTextures(1, &white_);
}

GLuint TextureCache::Sprite(const std::string& sprite) {
  if (!IsSafeName(sprite)) return 0;
  return Load("ui/" + sprite, AssetsRoot() / "ui" / (sprite + ".png"));
}

GLuint TextureCache::Resource(const std::string& resource) {
  if (!SafeResource(resource)) return 0;
  return Load(resource, AssetsRoot() / (resource + ".png"));
}

GLuint TextureCache::Load(const std::string& key, const std::filesystem::path& file) {
  // A stored 0 is a hit too, so a failed file is not tried or reported again.
  if (auto it = textures_.find(key); it != textures_.end()) return it->second;
  GLuint id = 0;
  std::error_code ec;
  // With the error_code a filesystem error counts as a missing file instead of throwing.
  if (std::filesystem::exists(file, ec)) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);  // GL's rows run bottom-up
    // The 4 asks for RGBA whatever the file holds, to match the upload below; n receives the
    // file's own channel count.
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (pixels) {
      glGenTextures(1, &id);
      glBindTexture(GL_TEXTURE_2D, id);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
      // The minifying filter below reads mipmaps, and without them the texture would be
      // incomplete.
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      stbi_image_free(pixels);
    } else {
      std::cerr << "stuntcar: window: " << file.string() << " is not a readable PNG ("
                << stbi_failure_reason() << "); drawn as a plain colour\n";
    }
  }
  textures_.emplace(key, id);
  return id;
}

GLuint TextureCache::White() {
  if (white_) return white_;
  const unsigned char pixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  // GL's default minifying filter expects mipmaps, which this texture has not got.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return white_;
}

}  // namespace engine
