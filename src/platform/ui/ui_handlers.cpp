/*
 * Keeps a table from component type and method name to a callable, filled by UI_HANDLER during
 * static initialisation and read by Call() when a listener fires. The UiValueTo functions convert
 * JSON arguments for the registered callables and return false for whatever does not fit, which
 * the callable reports as an error.
 */
#include "platform/ui/ui_handlers.h"

#include <cmath>
#include <map>
#include <utility>

#include "platform/assets/component_registry.h"

namespace engine {
namespace {

using Key = std::pair<std::type_index, std::string>;

std::map<Key, UiHandlers::Entry>& Table() {
  // Created on first use, because registrations run from static initialisers in no fixed order
  // across source files. It is never deleted, so it stays usable during shutdown.
  static auto* table = new std::map<Key, UiHandlers::Entry>();
  return *table;
}

bool ParseReal(std::string_view s, double& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // The whole string must be a finite number: "3" passes, while "3x" and "inf" do not.
  return ec == std::errc() && p == end && std::isfinite(out);
}

}  // namespace

namespace detail {

bool UiValueToBool(const Json& v, bool& out) {
  if (v.is_boolean()) {
    out = v.get<bool>();
    return true;
  }
  // Only the integers 0 and 1 count as booleans; 2 or 1.0 is refused.
  if (v.is_number_integer() && (v.get<long long>() == 0 || v.get<long long>() == 1)) {
    out = v.get<long long>() == 1;
    return true;
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s == "true" || s == "True") return out = true, true;
    if (s == "false" || s == "False") return out = false, true;
  }
  return false;
}

bool UiValueToInteger(const Json& v, long long& out) {
  double d = 0;
  if (v.is_number_integer()) {
    out = v.get<long long>();
    return true;
  }
  if (v.is_number_float()) {
    d = v.get<double>();
  } else if (v.is_string()) {
    if (!ParseReal(v.get_ref<const std::string&>(), d)) return false;
  } else {
    return false;
  }
  // 3.0 converts and 3.5 does not. The limit lies just below 2^53, up to which a double holds
  // every integer exactly. NaN fails the first test and infinity the second.
  if (d != std::floor(d) || std::fabs(d) > 9.0e15) return false;
  out = static_cast<long long>(d);
  return true;
}

bool UiValueToReal(const Json& v, double& out) {
  if (v.is_number()) {
    out = v.get<double>();
    return std::isfinite(out);
  }
  if (v.is_string()) return ParseReal(v.get_ref<const std::string&>(), out);
  return false;
}

bool UiValueToString(const Json& v, std::string& out) {
  if (v.is_string()) {
    out = v.get<std::string>();
    return true;
  }
  if (v.is_number() || v.is_boolean()) {
    // Gives the JSON spelling, such as 3 or true.
    out = v.dump();
    return true;
  }
  return false;
}

}  // namespace detail

std::string_view UiHandlers::SceneName(const Component& c) {
  // typeid on the reference yields the object's dynamic type, not Component.
  if (const ComponentRegistry::Entry* e = ComponentRegistry::FindByType(std::type_index(typeid(c))))
    return e->name;
  return c.TypeName();
}

bool UiHandlers::Add(Entry entry) {
  // The key copies the name before the entry is moved from. For a duplicate key emplace() keeps
  // the first entry and returns false.
  Key key{entry.type, entry.method};
  return Table().emplace(std::move(key), std::move(entry)).second;
}

const UiHandlers::Entry* UiHandlers::Find(std::type_index type, std::string_view method) {
  auto it = Table().find(Key{type, std::string(method)});
  return it == Table().end() ? nullptr : &it->second;
}

bool UiHandlers::Call(Component& component, std::string_view method, const Json* authored,
                      const Json* event_value, std::string* error) {
  // Looked up by exact type, so a handler registered for a base class is not found for a derived
  // component.
  const Entry* e = Find(std::type_index(typeid(component)), method);
  const InvokeTable* table = e ? nullptr : component.Invokables();
  const InvokeEntry* invokable = table ? table->Find(method) : nullptr;
  // Both values may be null; the handler then fails with its own message.
  if (e && e->arity == 1) return e->call(component, authored ? authored : event_value, error);
  if (e || invokable) {
    // Only an authored argument is an error here; an event value is dropped, so a slider can call
    // a method without parameters.
    if (authored) {
      if (error)
        *error = std::string(method) + " takes no argument, but the listener gives " +
                 detail::DescribeJson(*authored);
      return false;
    }
    if (e) return e->call(component, nullptr, error);
    invokable->call(&component);
    return true;
  }
  if (error)
    *error = std::string(SceneName(component)) + " has no UI handler or invokable method '" +
             std::string(method) + "'";
  return false;
}

}  // namespace engine
