/*
 * Hands out one shared texture per name for as long as somebody holds it; the map keeps weak
 * references, so unused textures are destroyed.
 */
#include "platform/render/texture.h"

#include <map>

namespace engine {

std::shared_ptr<Texture> Texture::Named(std::string_view name) {
  static auto* textures = new std::map<std::string, std::weak_ptr<Texture>, std::less<>>();
  auto it = textures->find(name);
  if (it != textures->end())
    if (auto alive = it->second.lock()) return alive;
  auto texture = std::make_shared<Texture>(std::string(name));
  (*textures)[std::string(name)] = texture;
  return texture;
}

}  // namespace engine
