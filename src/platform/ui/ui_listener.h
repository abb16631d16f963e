#pragma once
// One scene-authored listener of a UI event (a button's click, a slider's change, an animation's
// end): call `method` of the component named `component` (its registered type name) on `target`,
// with an optional argument. In a scene file:
//
//   "onClick": [{"target": "Canvas/Manager", "component": "UIManager", "method": "OpenPanel",
//                "argument": "Garage"}]
//
// The component "GameObject" stands for the target object itself: its method "SetActive" takes a
// bool. Listeners run even when the target object is inactive, as the scene's bindings always do.

#include <string>
#include <string_view>

#include "platform/assets/field_codec.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace engine {

// A listener's argument: absent (null), a bool, a number or a string.
struct UiArgument {
  Json value;
  bool Present() const { return !value.is_null(); }
};

template <>
struct FieldCodec<UiArgument> {
  static void Write(const UiArgument& v, Json& j) { j = v.value; }
  static bool Read(const Json& j, UiArgument& v, ReadContext& ctx) {
    if (!(j.is_null() || j.is_boolean() || j.is_number() || j.is_string()))
      return ctx.Fail("expected a bool, number, string or null, got " + detail::DescribeJson(j));
    v.value = j;
    return true;
  }
};

struct UiListener {
  Ref<GameObject> target;
  std::string component;
  std::string method;
  UiArgument argument;
  RECORD_FIELDS(target, component, method, argument)

  // Runs the listener; `event_value` is the event's own value (null for none). Problems are
  // logged, naming `where` (the event's owner and slot), and return false; nothing throws.
  bool Invoke(const Json* event_value, std::string_view where) const;
};

}  // namespace engine
