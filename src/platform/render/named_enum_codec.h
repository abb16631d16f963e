/*
 * Turns JSON into enum values and back for component fields. The macro specializes FieldCodec for
 * one enum and holds its name list; its Read hands the list to ReadNamedEnum, which works on plain
 * ints so that the matching code depends only on the number of names. Position in the list is the
 * enumerator's value, so reordering either side alone changes what existing files mean.
 */
#pragma once
// Field codec for enums authored by name ("Directional", "Hold") rather than by number. The
// enumerators must run 0, 1, 2, ... in the order the names are listed. Reading takes a name or the
// number; writing gives the name.
//
//   enum class LightType { Spot, Directional, Point };
//   ENGINE_NAMED_ENUM_CODEC(LightType, "Spot", "Directional", "Point")   // at namespace scope

#include <array>
#include <string>
#include <string_view>

#include "platform/assets/field_codec.h"

namespace engine::detail {

template <std::size_t N>
bool ReadNamedEnum(const Json& j, const std::array<std::string_view, N>& names, int& out,
                   ReadContext& ctx) {
  if (j.is_string()) {
    // Names match exactly, case included. An unknown name leaves the loop and ends in the error
    // below, with `out` untouched.
    const std::string& s = j.get_ref<const std::string&>();
    for (std::size_t i = 0; i < N; ++i)
      if (names[i] == s) {
        out = static_cast<int>(i);
        return true;
      }
  } else if (j.is_number_integer() || j.is_number_unsigned()) {
    // With three names 0 to 2 pass and 3 or -1 fail. The range is checked before narrowing to int,
    // so a huge number cannot wrap into a valid one. A float such as 1.0 never gets here.
    const auto v = j.get<long long>();
    if (v >= 0 && v < static_cast<long long>(N)) {
      out = static_cast<int>(v);
      return true;
    }
  }
  std::string expected;
  for (std::size_t i = 0; i < N; ++i) expected += (i ? ", " : "") + std::string(names[i]);
  return ctx.Fail("expected one of " + expected + ", got " + DescribeJson(j));
}

}  // namespace engine::detail

// Use it in the global namespace or in engine, before anything needs the enum's codec, as C++
// demands of a specialization. NameOf yields an empty view for a value outside the list (a
// negative one becomes a huge index), and Write then falls back to the number.
#define ENGINE_NAMED_ENUM_CODEC(Enum, ...)                                           \
  template <>                                                                        \
  struct engine::FieldCodec<Enum> {                                                  \
    static constexpr std::array kNames{__VA_ARGS__};                                 \
    static constexpr std::array<std::string_view, kNames.size()> Names() {           \
      std::array<std::string_view, kNames.size()> out{};                             \
      for (std::size_t i = 0; i < kNames.size(); ++i) out[i] = kNames[i];            \
      return out;                                                                    \
    }                                                                                \
    static std::string_view NameOf(Enum v) {                                         \
      const auto i = static_cast<std::size_t>(v);                                    \
      return i < kNames.size() ? std::string_view(kNames[i]) : std::string_view();   \
    }                                                                                \
    static void Write(const Enum& v, ::engine::Json& j) {                            \
      const std::string_view name = NameOf(v);                                       \
      if (name.empty())                                                              \
        j = static_cast<int>(v);                                                     \
      else                                                                           \
        j = std::string(name);                                                       \
    }                                                                                \
    static bool Read(const ::engine::Json& j, Enum& v, ::engine::ReadContext& ctx) { \
      int i = 0;                                                                     \
      if (!::engine::detail::ReadNamedEnum(j, Names(), i, ctx)) return false;        \
      v = static_cast<Enum>(i);                                                      \
      return true;                                                                   \
    }                                                                                \
  };
