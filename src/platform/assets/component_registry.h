/*
 * Wraps a component type in an entry of plain function pointers, so that code holding just a name
 * or a type_index can create, read and write it. The macro runs Register from a static
 * initialiser; Register fills the entry with captureless lambdas bound to T and passes it to Add,
 * and the Find functions later hand it out.
 */
#pragma once
// Creates components by type name for scene files, and reads and writes their fields through
// their RECORD_FIELDS list. Register each scene-placeable component once, in its .cpp:
//
//   REGISTER_COMPONENT(Spinner)
//   REGISTER_COMPONENT(EndlessRacer::PlayerCar)   // registered as "EndlessRacer::PlayerCar"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/assets/field_codec.h"
#include "platform/core/component.h"
#include "platform/core/pp_for_each.h"

namespace engine {

class ComponentRegistry {
 public:
  struct Entry {
    std::string name;
    std::type_index type = typeid(void);
    std::unique_ptr<Component> (*create)() = nullptr;
    // The cast to the entry's own type is unchecked, so the component passed must be of that type;
    // the same holds for write.
    bool (*read)(Component&, const Json&, ReadContext&) = nullptr;
    void (*write)(const Component&, Json&) = nullptr;
  };

  static void Add(Entry entry);
  // Null for an unknown name; entries are never removed, so a pointer stays good.
  static const Entry* Find(std::string_view name);
  static const Entry* FindByType(std::type_index type);
  static std::vector<std::string> Names();

  template <class T>
  static bool Register(std::string_view name) {
    Entry e;
    e.name = std::string(name);
    e.type = typeid(T);
    e.create = [] { return std::unique_ptr<Component>(NewComponent<T>().release()); };
    e.read = [](Component& c, const Json& j, ReadContext& ctx) {
      if constexpr (kHasFields<T>) {
        return FieldCodec<T>::Read(j, static_cast<T&>(c), ctx);
      } else {
        if (j.is_object() && !j.empty())
          return ctx.Fail("unknown field '" + j.begin().key() + "' (" +
                          std::string(typeid(T).name()) + " has no fields)");
        return true;
      }
    };
    e.write = [](const Component& c, Json& j) {
      if constexpr (kHasFields<T>)
        FieldCodec<T>::Write(static_cast<const T&>(c), j);
      else
        j = Json::object();
    };
    Add(std::move(e));
    return true;
  }
};

}  // namespace engine

// The extra step expands __COUNTER__ to a number before ## pastes it, giving each registration in
// a source file its own variable.
#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
#define REGISTER_COMPONENT(T)                                                         \
  [[maybe_unused]] static const bool ENGINE_CONCAT(engine_registered_, __COUNTER__) = \
      ::engine::ComponentRegistry::Register<T>(#T);
