#pragma once
// Base of self-creating singleton components:
//
//   class SoundService : public GenericSingletonClass<SoundService> { ... };
//   SoundService::Instance()->Play(...);
//
// `Instance()` finds the component in the scene or creates an object named after the type for
// it. The first live component is the instance; a later one destroys its own object. With
// `isDontDestroyable` (true unless a subclass or the scene says otherwise) the instance's object
// survives scene loads. A subclass overriding Awake calls GenericSingletonClass<T>::Awake()
// first and stops when `IsDuplicate()`.

#include <string>

#include "data/scene_instance.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

template <class T>
class GenericSingletonClass : public engine::Component {
 public:
  static inline SceneInstance<T> instance;
  bool isDontDestroyable = true;

  static T* Instance() {
    if (T* t = instance.Get()) return t;
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    // Claimed before it wakes, so its Awake sees itself as the instance.
    engine::GameObject& object = world->CreateObject("Singleton");
    object.SetActive(false);
    T* t = object.template AddComponent<T>();
    instance.Set(t);
    object.SetName(std::string(t->TypeName()));
    object.SetActive(true);
    return t;
  }

  void Awake() override {
    T* self = static_cast<T*>(this);
    T* current = instance.Peek();
    if (current && current != self) {
      duplicate_ = true;
      engine::Object::Destroy(&gameObject());
      return;
    }
    instance.Set(self);
    if (isDontDestroyable) gameObject().world().KeepAcrossLoads(gameObject());
  }

  bool IsDuplicate() const { return duplicate_; }

 private:
  bool duplicate_ = false;
};
