#pragma once
// Methods that scene-authored listeners (button clicks, slider changes, animation end events) call
// by name, with at most one argument. Register each in the class's .cpp:
//
//   UI_HANDLER(UIManager, OpenPanel)          // void OpenPanel(std::string panelName)
//   UI_HANDLER(ModeSelection, SetScrollValue) // void SetScrollValue(float)
//
// Methods listed with INVOKABLE (no argument) are callable too without registering. Arguments
// arrive as JSON values (the authored one, or the event's own value such as a slider's) and are
// converted to the parameter type: bool, integers, enums (by number), floats and strings; a
// number written as a string ("3") converts as well.

#include <charconv>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "platform/assets/field_codec.h"
#include "platform/core/component.h"

namespace engine {

namespace detail {
bool UiValueToBool(const Json& v, bool& out);
bool UiValueToInteger(const Json& v, long long& out);
bool UiValueToReal(const Json& v, double& out);
bool UiValueToString(const Json& v, std::string& out);

template <class T>
bool FromUiValue(const Json& v, T& out) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    return UiValueToBool(v, out);
  } else if constexpr (std::is_enum_v<U>) {
    long long x = 0;
    if (!UiValueToInteger(v, x)) return false;
    out = static_cast<U>(x);
    return true;
  } else if constexpr (std::is_integral_v<U>) {
    long long x = 0;
    if (!UiValueToInteger(v, x)) return false;
    out = static_cast<U>(x);
    return true;
  } else if constexpr (std::is_floating_point_v<U>) {
    double x = 0;
    if (!UiValueToReal(v, x)) return false;
    out = static_cast<U>(x);
    return true;
  } else if constexpr (std::is_same_v<U, std::string>) {
    return UiValueToString(v, out);
  } else {
    static_assert(sizeof(U) == 0, "UI handlers take bool, integer, enum, float or string");
  }
}
}  // namespace detail

class UiHandlers {
 public:
  using CallFn = std::function<bool(Component&, const Json* argument, std::string* error)>;
  struct Entry {
    std::type_index type = typeid(void);
    std::string method;
    int arity = 0;
    CallFn call;
  };

  static bool Add(Entry entry);
  // The component's name in scene files: its registered name, else its C++ name.
  static std::string_view SceneName(const Component& component);
  static const Entry* Find(std::type_index type, std::string_view method);

  // Calls `method` on `component`: a registered handler of its type, else an INVOKABLE method.
  // A one-argument handler takes the authored argument, else the event's own value; a handler
  // without a parameter ignores the event's value, and an authored argument for it is an error.
  // Either pointer may be null. Returns false with the reason in `error`.
  static bool Call(Component& component, std::string_view method, const Json* authored,
                   const Json* event_value, std::string* error);

  template <class C>
  static bool Register(std::string_view method, void (C::*m)()) {
    return Add({typeid(C), std::string(method), 0, [m](Component& c, const Json*, std::string*) {
                  (static_cast<C&>(c).*m)();
                  return true;
                }});
  }

  template <class C, class A>
  static bool Register(std::string_view method, void (C::*m)(A)) {
    return Add(
        {typeid(C), std::string(method), 1, [m](Component& c, const Json* arg, std::string* error) {
           std::remove_cvref_t<A> value{};
           if (!arg || !detail::FromUiValue(*arg, value)) {
             if (error)
               *error = arg ? "cannot use " + detail::DescribeJson(*arg) + " as its argument"
                            : "it needs an argument and none was given";
             return false;
           }
           (static_cast<C&>(c).*m)(value);
           return true;
         }});
  }
};

}  // namespace engine

#define ENGINE_UI_CONCAT_INNER(a, b) a##b
#define ENGINE_UI_CONCAT(a, b) ENGINE_UI_CONCAT_INNER(a, b)
#define UI_HANDLER(Class, Method)                                                        \
  [[maybe_unused]] static const bool ENGINE_UI_CONCAT(engine_ui_handler_, __COUNTER__) = \
      ::engine::UiHandlers::Register<Class>(#Method, &Class::Method);
