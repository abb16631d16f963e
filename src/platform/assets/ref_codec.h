#pragma once
// Object references in scene and template files: a field `Ref<T>` is written as the target's
// object path ("Canvas/Garage/SelectBtn") and read back through the scene builder's resolver.
// A component reference names the object that carries the component.

#include <string>
#include <type_traits>

#include "platform/assets/field_codec.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace engine {

// Finds objects by path while a tree is being built (ReadContext::user points at one).
class ObjectResolver {
 public:
  virtual ~ObjectResolver() = default;
  virtual GameObject* Resolve(std::string_view path) const = 0;
};

template <class T>
struct FieldCodec<Ref<T>> {
  static void Write(const Ref<T>& v, Json& j) {
    T* target = v.Get();
    if (!target) {
      j = nullptr;
      return;
    }
    if constexpr (std::is_base_of_v<GameObject, T>)
      j = target->transform().Path();
    else
      j = target->gameObject().transform().Path();
  }
  static bool Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
    if (j.is_null()) {
      v.Clear();
      return true;
    }
    if (!j.is_string())
      return ctx.Fail("expected an object path or null, got " + detail::DescribeJson(j));
    const auto* resolver = static_cast<const ObjectResolver*>(ctx.user);
    if (!resolver) return ctx.Fail("object references can only be read inside a scene or template");
    const std::string path = j.get<std::string>();
    GameObject* object = resolver->Resolve(path);
    if (!object) return ctx.Fail("no object at '" + path + "'");
    if constexpr (std::is_base_of_v<GameObject, T>) {
      v = object;
    } else {
      T* c = object->GetComponent<T>();
      if (!c) return ctx.Fail("object '" + path + "' has no component of the referenced type");
      v = c;
    }
    return true;
  }
};

}  // namespace engine
