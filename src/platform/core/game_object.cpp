/*
 * Keeps an object's tag, activity, parentage and component list in step with its World, which is
 * told after the new state is in place. Activity is cached per object and pushed down the
 * transform tree by RefreshActive, where both SetActive and OnParentChanged end. The static
 * searches ask the current World and find nothing when there is none.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <utility>

#include "platform/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::exchange(tag_, std::move(tag));
  world_->OnTagChanged(*this, old);
}

void GameObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  RefreshActive();
}

void GameObject::RefreshActive() {
  const Transform* parent = transform_.Parent();
  const bool now = active_self_ && (!parent || parent->gameObject().active_in_hierarchy_);
  // Children depend on this object only through the effective flag, so an unchanged one ends the
  // walk: switching on a child of an inactive parent leaves false as false and reports nothing.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  world_->OnEligibilityChanged();
  world_->OnActiveChanged(*this);
  for (Transform* child : transform_.Children()) child->gameObject().RefreshActive();
}

void GameObject::OnParentChanged() {
  world_->OnRootChanged(*this, transform_.Parent() == nullptr);
  RefreshActive();
}

bool GameObject::KeptAcrossLoads() const {
  const GameObject* root = this;
  while (root->transform_.Parent()) root = &root->transform_.Parent()->gameObject();
  // Only the root's flag counts; one set lower down has no effect here.
  return root->keep_across_loads_;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->game_object_ = this;
  c->transform_ = &transform_;
  components_.push_back(std::move(component));
  // Outdates the answers GetComponent has cached, including a null for the type just added.
  ++components_version_;
  world_->OnComponentAdded(*c);
  return c;
}

void GameObject::CollectComponentsInChildren(std::vector<Component*>& out,
                                             bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return;
  for (const auto& c : components_) out.push_back(c.get());
  for (Transform* child : transform_.Children())
    child->gameObject().CollectComponentsInChildren(out, include_inactive);
}

int GameObject::RootIndex() const {
  const auto& roots = world_->Roots();
  auto it = std::find(roots.begin(), roots.end(), this);
  // An object that isn't a root gets 0 too, the same as the first root.
  return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

GameObject* GameObject::Find(std::string_view path) {
  World* w = World::Current();
  return w ? w->Find(path) : nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  World* w = World::Current();
  return w ? w->FindWithTag(tag) : nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  World* w = World::Current();
  return w ? w->FindAllWithTag(tag) : std::vector<GameObject*>{};
}

}  // namespace engine
