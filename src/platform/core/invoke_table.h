#pragma once
// Delayed calls by method name (`Invoke("DelayedGameStart", 2.f)`) look the name up in a small
// per-class table, so the names the game uses stay names:
//
//   class GamePlayManager : public engine::Component {
//     INVOKABLE(GamePlayManager, DelayedGameStart, DelayedLevelFailed)
//     ...
//   };
//
// The macro leaves the class in `public:` access.

#include <string_view>
#include <vector>

#include "platform/core/pp_for_each.h"

namespace engine {

class Component;

struct InvokeEntry {
  std::string_view name;
  void (*call)(Component*);
};

class InvokeTable {
 public:
  InvokeTable(std::initializer_list<InvokeEntry> entries) : entries_(entries) {}
  const InvokeEntry* Find(std::string_view name) const {
    for (const InvokeEntry& e : entries_)
      if (e.name == name) return &e;
    return nullptr;
  }

 private:
  std::vector<InvokeEntry> entries_;
};

}  // namespace engine

#define ENGINE_INVOKE_ENTRY(Class, method) \
  ::engine::InvokeEntry{#method, [](::engine::Component* c) { static_cast<Class*>(c)->method(); }},

#define INVOKABLE(Class, ...)                                         \
 public:                                                              \
  const ::engine::InvokeTable* Invokables() const override {          \
    static const ::engine::InvokeTable table{                         \
        ENGINE_PP_FOR_EACH(ENGINE_INVOKE_ENTRY, Class, __VA_ARGS__)}; \
    return &table;                                                    \
  }
