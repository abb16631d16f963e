#pragma once
// A scene object: name, tag, layer, active flag, transform and the components it owns.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace engine {

class Component;
class World;

class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) {
    if (layer != layer_) ++layer_changes_;
    layer_ = layer;
  }
  // Bumped by every layer change of any object, so caches keyed on layers can check in one compare.
  static unsigned long long LayerChanges() { return layer_changes_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }

  bool ActiveSelf() const { return active_self_; }
  bool ActiveInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);

  // Kept across scene loads (applies to the root of this object's hierarchy).
  bool KeptAcrossLoads() const;
  int SceneId() const { return scene_id_; }

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // True when `pred` holds for one of the components GetComponentsInChildren<T> would list; walks
  // them in the same order and stops at the first, without building the list.
  template <class T, class Pred>
  bool AnyComponentInChildren(Pred&& pred, bool include_inactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // Bumped whenever a component joins or leaves Components(), so a lookup kept by a caller is
  // known good while this stays the same.
  unsigned long long ComponentsVersion() const { return components_version_; }
  // Adds an already constructed component (used by the scene loader's registry).
  Component* AttachComponent(std::unique_ptr<Component> component);

  // Searches.
  static GameObject* Find(std::string_view path);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  // Position among the scene's root objects (for sibling order of roots).
  int RootIndex() const;

 private:
  friend class World;
  friend class Transform;
  void OnParentChanged();
  void RefreshActive();
  void CollectComponentsInChildren(std::vector<Component*>& out, bool include_inactive) const;

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  static inline unsigned long long layer_changes_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool keep_across_loads_ = false;
  bool building_ = false;  // created inside a tree build whose lifecycle calls are pending
  int scene_id_ = 0;
  std::uint64_t creation_ = 0;  // the world's creation count, orders its index by tag
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  unsigned long long components_version_ = 0;
  // GetComponent's last answers (found or not), good while the component list is unchanged:
  // the game asks the same objects for the same types every frame.
  struct ComponentLookup {
    const void* type = nullptr;
    unsigned long long version = 0;
    void* found = nullptr;
  };
  template <class T>
  static const void* LookupKey() {
    static const char key = 0;
    return &key;
  }
  mutable std::array<ComponentLookup, 4> lookups_{};
  mutable unsigned char next_lookup_ = 0;
};

}  // namespace engine

#include "platform/core/game_object_inl.h"
