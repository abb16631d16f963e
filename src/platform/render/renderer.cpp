/*
 * Keeps a renderer's materials and its place in the enabled list that the render system walks.
 * own_ holds weak references to the materials that count as this renderer's own, and OwnAt copies
 * a slot's material only when it is not among them. Disabling and destruction both drop the
 * transform watch before leaving the list.
 */
#include "platform/render/renderer.h"

namespace engine {

LiveList<Renderer>& Renderer::Enabled() {
  static auto* list = new LiveList<Renderer>();
  return *list;
}

bool Renderer::HasOwnMaterial(std::size_t slot) const {
  // The empty slot must be ruled out first: an expired entry in own_ locks to null and would
  // otherwise match it.
  if (slot >= sharedMaterials.size() || !sharedMaterials[slot]) return false;
  for (const auto& w : own_)
    if (w.lock() == sharedMaterials[slot]) return true;
  return false;
}

SharedMaterial Renderer::OwnAt(std::size_t slot) {
  if (slot >= sharedMaterials.size() || !sharedMaterials[slot]) return nullptr;
  if (!HasOwnMaterial(slot)) {
    SharedMaterial copy = Material::Instantiate(*sharedMaterials[slot]);
    // The copy replaces the shared entry, so a second call finds it in own_ and returns it without
    // copying again.
    sharedMaterials[slot] = copy;
    std::erase_if(own_, [](const std::weak_ptr<Material>& w) { return w.expired(); });
    own_.push_back(copy);
  }
  return sharedMaterials[slot];
}

SharedMaterial Renderer::material() {
  return OwnAt(0);
}

std::vector<SharedMaterial> Renderer::materials() {
  std::vector<SharedMaterial> out;
  out.reserve(sharedMaterials.size());
  for (std::size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(OwnAt(i));
  return out;
}

void Renderer::SetMaterial(SharedMaterial m) {
  if (sharedMaterials.empty())
    sharedMaterials.push_back(m);
  else
    sharedMaterials[0] = m;
  if (m) own_.push_back(m);
}

void Renderer::SetMaterials(std::vector<SharedMaterial> list) {
  sharedMaterials = std::move(list);
  for (const auto& m : sharedMaterials)
    if (m) own_.push_back(m);
}

SharedMaterial Renderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::SetSharedMaterial(SharedMaterial m) {
  if (sharedMaterials.empty())
    sharedMaterials.push_back(std::move(m));
  else
    sharedMaterials[0] = std::move(m);
}

void Renderer::SetSharedMaterials(std::vector<SharedMaterial> list) {
  sharedMaterials = std::move(list);
}

Renderer::~Renderer() {
  StopStill();
  Enabled().Remove(*this);
}

void Renderer::StopStill() {
  // Pairs with the AddWatch made when still_ was set; clearing the flag makes a second call, as
  // when destruction follows disabling, remove nothing.
  if (still_) transform().RemoveWatch();
  still_ = false;
  still_frames_ = 0;
}

void Renderer::OnEnable() {
  Enabled().Add(*this);
}

void Renderer::OnDisable() {
  StopStill();
  Enabled().Remove(*this);
}

std::vector<Renderer*> Renderer::EnabledRenderers(const World* world) {
  return Enabled().Items(world);
}

}  // namespace engine
