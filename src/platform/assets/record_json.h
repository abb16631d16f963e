#pragma once
// Records to and from JSON. Fields come out in declaration order; floats as the shortest text
// that reads back the same value. Reading never throws: bad text, a wrong type or an
// out-of-range value gives nullopt and an error naming the place ("Levels[3].Prize: ...").

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets/field_codec.h"
#include "platform/core/json_text.h"

namespace engine {

template <class T>
nlohmann::ordered_json ToJson(const T& value) {
  nlohmann::ordered_json j;
  FieldCodec<T>::Write(value, j);
  return j;
}

// Compact (`{"Name":"Car1","Price":100}`) unless `indent` >= 0. Bad UTF-8 in strings is
// replaced rather than thrown on.
template <class T>
std::string ToJsonText(const T& value, int indent = -1) {
  return ToJson(value).dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// `strict`: unknown keys are errors (authored assets). Lenient reads (saved data) ignore them.
template <class T>
std::optional<T> FromJson(const nlohmann::ordered_json& j, std::string* error,
                          bool strict = false) {
  try {
    ReadContext ctx(strict);
    T value{};
    if (FieldCodec<T>::Read(j, value, ctx)) return value;
    if (error) *error = ctx.Error();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  return std::nullopt;
}

template <class T>
std::optional<T> FromJsonText(std::string_view text, std::string* error, bool strict = false) {
  std::optional<nlohmann::ordered_json> j = ParseJsonText(text, error);
  if (!j) return std::nullopt;
  return FromJson<T>(*j, error, strict);
}

}  // namespace engine
