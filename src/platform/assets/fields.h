#pragma once
// Field lists for plain records. `RECORD_FIELDS(A, B, C)` inside a class body generates
// `VisitFields(v)` (and a const overload) that calls `v("A", A)`, `v("B", B)`, ... in the order
// listed; JSON keys are the member names as written. The same list drives authored assets,
// saves and component fields in scenes.
//
// The macro switches the class to `public:` (the visitors must be reachable by the codecs), so
// members declared after it are public unless another access specifier follows.

#include <type_traits>

#include "platform/core/pp_for_each.h"

// `this->` so members of a dependent base of a class template are found too.
#define ENGINE_RECORD_VISIT_FIELD(visitor, name) visitor(#name, this->name);

#define ENGINE_RECORD_VISITORS(base_call, ...)                                    \
  template <class EngineVisitor_>                                                 \
  void VisitFields(EngineVisitor_&& visitor) {                                    \
    base_call ENGINE_PP_FOR_EACH(ENGINE_RECORD_VISIT_FIELD, visitor, __VA_ARGS__) \
  }                                                                               \
  template <class EngineVisitor_>                                                 \
  void VisitFields(EngineVisitor_&& visitor) const {                              \
    base_call ENGINE_PP_FOR_EACH(ENGINE_RECORD_VISIT_FIELD, visitor, __VA_ARGS__) \
  }

#define RECORD_FIELDS(...)            \
 public:                              \
  using EngineRecordFieldsTag = void; \
  ENGINE_RECORD_VISITORS(, __VA_ARGS__)

// For a record that extends another record: the base's fields come first.
#define RECORD_FIELDS_WITH_BASE(Base, ...) \
 public:                                   \
  using EngineRecordFieldsTag = void;      \
  ENGINE_RECORD_VISITORS(Base::VisitFields(visitor);, __VA_ARGS__)

namespace engine {

// True for types that declare their fields with RECORD_FIELDS (directly or through a base).
template <class T, class = void>
struct HasFields : std::false_type {};

template <class T>
struct HasFields<T, std::void_t<typename T::EngineRecordFieldsTag>> : std::true_type {};

template <class T>
inline constexpr bool kHasFields = HasFields<T>::value;

}  // namespace engine
