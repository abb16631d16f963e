/*
 * Finds components by type with dynamic_cast, so a base class matches too. The downward searches
 * test an object's own list first, then each child's subtree in turn, and skip an inactive object
 * with everything below it unless include_inactive is set. Searches that return a single component
 * go through GetComponent and its small cache.
 */
#pragma once
// Template members of GameObject (included by game_object.h).

#include "platform/core/component.h"

namespace engine {

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  return static_cast<T*>(AttachComponent(NewComponent<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
  const void* key = LookupKey<T>();
  // A cached null is an answer too, so a repeated miss skips the scan while the version matches.
  for (const ComponentLookup& l : lookups_)
    if (l.type == key && l.version == components_version_) return static_cast<T*>(l.found);
  T* found = nullptr;
  for (const auto& c : components_)
    if (T* t = dynamic_cast<T*>(c.get())) {
      found = t;
      break;
    }
  // The four slots are refilled in turn, so a fifth type overwrites slot 0. The unsigned char
  // wraps from 255 to 0, and as 256 is a multiple of 4 the turn carries on unbroken.
  lookups_[next_lookup_++ % lookups_.size()] = {key, components_version_,
                                                const_cast<void*>(static_cast<const void*>(found))};
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.Children())
    if (T* t = child->gameObject().GetComponentInChildren<T>(include_inactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool include_inactive) const {
  std::vector<Component*> all;
  CollectComponentsInChildren(all, include_inactive);
  std::vector<T*> out;
  for (Component* c : all)
    if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
  return out;
}

template <class T, class Pred>
bool GameObject::AnyComponentInChildren(Pred&& pred, bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return false;
  for (const auto& c : components_)
    if (T* t = dynamic_cast<T*>(c.get()))
      if (pred(t)) return true;
  for (Transform* child : transform_.Children())
    if (child->gameObject().AnyComponentInChildren<T>(pred, include_inactive)) return true;
  return false;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  // Starts at the object itself and searches inactive ancestors as well.
  for (const Transform* t = &transform_; t; t = t->Parent())
    if (T* found = t->gameObject().GetComponent<T>()) return found;
  return nullptr;
}

}  // namespace engine
