/*
 * Converts typed values to JSON nodes and back, with the codec for each type picked at compile
 * time and containers, records and vectors recursing into the codecs of their parts. A writer
 * replaces whatever the node it is handed held before and has no way to report failure. A reader
 * returns false on the first bad value, and the readers around it pass that up without reading
 * further. One ReadContext travels by reference through the nested reads, carrying the strict flag
 * and the field and index scopes opened on the way down. The integer, real and object checks are
 * shared helpers, so the templates mostly choose limits and walk structure.
 */
#pragma once
// How one field value is written to and read from JSON. Specialise FieldCodec for new field
// types (the second parameter is for enable_if); the built-in codecs cover scalars, strings,
// enums (as their underlying integer), vectors, arrays, optionals, records with RECORD_FIELDS,
// glm vectors and quaternions, and Color.
//
// Read returns false after recording the first error in the context; on failure the target may be
// partly written, so callers read into a fresh value. Missing keys keep the member's value.

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/ext/quaternion_double.hpp>
#include <glm/ext/quaternion_float.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/assets/read_context.h"
#include "platform/core/color.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Chosen only when no specialisation matches. The unnamed second parameter defaults to void, which
// is what enable_if_t yields when its condition holds, so a conditional specialisation must
// produce void there to be picked.
template <class T, class = void>
struct FieldCodec {
  // The condition depends on T, so it fires when this template is instantiated for a type; a plain
  // false could be rejected as soon as the header is parsed.
  static_assert(sizeof(T) == 0, "no FieldCodec for this field type: specialise engine::FieldCodec");
};

namespace detail {

// "string \"abc\"", "number 1.5", "object", ... for messages.
std::string DescribeJson(const Json& j);
bool ExpectObject(const Json& j, ReadContext& ctx);
bool ExpectArray(const Json& j, ReadContext& ctx);
// Fails with the first key of `j` that is not in `known` (only called when one exists).
bool FailUnknownKey(const Json& j, std::span<const std::string_view> known, ReadContext& ctx);

// The caller casts the result to a narrower type without another check, so min and max must be
// that type's own limits.
bool ReadSignedInteger(const Json& j, std::int64_t min, std::int64_t max, std::int64_t& out,
                       ReadContext& ctx);
bool ReadUnsignedInteger(const Json& j, std::uint64_t max, std::uint64_t& out, ReadContext& ctx);
// Any JSON number within +-max_magnitude. A lenient read treats null (how NaN and infinity are
// written) like a missing key: `out` stays empty and the member keeps its value.
bool ReadReal(const Json& j, double max_magnitude, std::string_view type_name,
              std::optional<double>& out, ReadContext& ctx);
// The double whose shortest text is the shortest text that round-trips `f`, so 0.1f prints "0.1".
double ShortestFloat(float f);

// Visitors and part getters hand over references, often const, and decltype keeps both. Stripping
// them turns const float& into float, which is the type the specialisations are written for.
template <class T>
using FieldCodecFor = FieldCodec<std::remove_cvref_t<T>>;

// Objects with a fixed set of named parts (vectors, quaternions, colours).
template <std::size_t N, class Get>
void WriteParts(Json& j, const std::array<std::string_view, N>& names, Get&& get) {
  // Set explicitly so that earlier content is dropped and the result is an object even when there
  // are no parts.
  j = Json::object();
  for (std::size_t i = 0; i < N; ++i) {
    auto& part = get(i);
    FieldCodecFor<decltype(part)>::Write(part, j[std::string(names[i])]);
  }
}

// Reads the parts in place: an absent name leaves that part as it was, and a failure leaves the
// parts before it already changed. The getter must return a reference to the real part, as the
// value is stored through it.
template <std::size_t N, class Get>
bool ReadParts(const Json& j, const std::array<std::string_view, N>& names, ReadContext& ctx,
               Get&& get) {
  if (!ExpectObject(j, ctx)) return false;
  std::size_t matched = 0;
  for (std::size_t i = 0; i < N; ++i) {
    auto it = j.find(names[i]);
    if (it == j.end()) continue;
    ++matched;
    // Held in a named local so that the scope lasts through the nested Read and ends with this
    // iteration.
    auto scope = ctx.Field(names[i]);
    auto& part = get(i);
    if (!FieldCodecFor<decltype(part)>::Read(*it, part, ctx)) return false;
  }
  // The names are distinct, so the counts agree exactly when each key was recognised. With names x
  // and y, {"x":1,"q":2} matches 1 of 2 keys and fails a strict read; a lenient read ignores q and
  // leaves y alone.
  if (ctx.strict && matched != j.size()) return FailUnknownKey(j, names, ctx);
  return true;
}

}  // namespace detail

template <>
struct FieldCodec<bool> {
  static void Write(const bool& v, Json& j) { j = v; }
  static bool Read(const Json& j, bool& v, ReadContext& ctx) {
    if (!j.is_boolean()) return ctx.Fail("expected true or false, got " + detail::DescribeJson(j));
    v = j.get<bool>();
    return true;
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Write(const T& v, Json& j) {
    // Widening to 64 bits with the signedness kept lets one signed and one unsigned reader serve
    // integers of each width.
    if constexpr (std::is_signed_v<T>)
      j = static_cast<std::int64_t>(v);
    else
      j = static_cast<std::uint64_t>(v);
  }
  static bool Read(const Json& j, T& v, ReadContext& ctx) {
    if constexpr (std::is_signed_v<T>) {
      std::int64_t x = 0;
      if (!detail::ReadSignedInteger(j, std::numeric_limits<T>::min(),
                                     std::numeric_limits<T>::max(), x, ctx))
        return false;
      // Cannot lose digits, since the range was checked above: for an 8-bit signed field, 127 gets
      // here and 128 does not.
      v = static_cast<T>(x);
    } else {
      std::uint64_t x = 0;
      if (!detail::ReadUnsignedInteger(j, std::numeric_limits<T>::max(), x, ctx)) return false;
      v = static_cast<T>(x);
    }
    return true;
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Write(const T& v, Json& j) {
    if constexpr (std::is_same_v<T, float>)
      j = detail::ShortestFloat(v);
    else
      j = static_cast<double>(v);
  }
  static bool Read(const Json& j, T& v, ReadContext& ctx) {
    constexpr bool kFloat = std::is_same_v<T, float>;
    // The limit follows the target type so that the later cast to float stays in range: 1e39 is
    // refused for a float, whose maximum is about 3.4e38, but accepted for a double.
    constexpr double kMax =
        kFloat ? std::numeric_limits<float>::max() : std::numeric_limits<double>::max();
    std::optional<double> x;
    if (!detail::ReadReal(j, kMax, kFloat ? "float" : "double", x, ctx)) return false;
    // Empty after a lenient null, which still counts as success and leaves v unchanged.
    if (x) v = static_cast<T>(*x);
    return true;
  }
};

template <>
struct FieldCodec<std::string> {
  static void Write(const std::string& v, Json& j) { j = v; }
  static bool Read(const Json& j, std::string& v, ReadContext& ctx) {
    if (!j.is_string()) return ctx.Fail("expected a string, got " + detail::DescribeJson(j));
    v = j.get_ref<const std::string&>();
    return true;
  }
};

// A field kept as the JSON it was written with (a tool's pass-through of component fields).
template <>
struct FieldCodec<Json> {
  static void Write(const Json& v, Json& j) { j = v; }
  // Takes any kind of JSON, so it cannot fail and needs no context; nested keys are kept without a
  // strict check.
  static bool Read(const Json& j, Json& v, ReadContext&) {
    v = j;
    return true;
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  using Underlying = std::underlying_type_t<T>;
  static void Write(const T& v, Json& j) {
    FieldCodec<Underlying>::Write(static_cast<Underlying>(v), j);
  }
  // Range checking is that of the underlying integer. A number in range that matches no enumerator
  // is still stored, so code switching on the result has to cope with it.
  static bool Read(const Json& j, T& v, ReadContext& ctx) {
    Underlying x{};
    if (!FieldCodec<Underlying>::Read(j, x, ctx)) return false;
    v = static_cast<T>(x);
    return true;
  }
};

template <class T, class A>
struct FieldCodec<std::vector<T, A>> {
  static void Write(const std::vector<T, A>& v, Json& j) {
    // A default Json is null, so this is what makes an empty vector come out as [] instead of
    // null.
    j = Json::array();
    for (const auto& e : v) {
      // Appends a null placeholder and writes into it in place, so the element codec works on the
      // node already inside the array.
      j.push_back(Json());
      FieldCodec<T>::Write(e, j.back());
    }
  }
  static bool Read(const Json& j, std::vector<T, A>& v, ReadContext& ctx) {
    if (!detail::ExpectArray(j, ctx)) return false;
    // Elements gather here and replace v only once all have been read, so a failure leaves v
    // untouched and a success never appends to its old contents.
    std::vector<T, A> items;
    items.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      auto scope = ctx.Index(i);
      // Each element starts from its default, not from the one previously at that index. A lenient
      // read of [1.5, null] into floats therefore gives 1.5 and 0.
      T item{};
      if (!FieldCodec<T>::Read(j[i], item, ctx)) return false;
      items.push_back(std::move(item));
    }
    v = std::move(items);
    return true;
  }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
  static void Write(const std::array<T, N>& v, Json& j) {
    j = Json::array();
    for (const auto& e : v) {
      j.push_back(Json());
      FieldCodec<T>::Write(e, j.back());
    }
  }
  static bool Read(const Json& j, std::array<T, N>& v, ReadContext& ctx) {
    if (!detail::ExpectArray(j, ctx)) return false;
    // The length must match exactly, with no padding or truncation: two elements for an array of
    // three is an error. Elements are then read straight into v, so those before a failing one are
    // already overwritten, and keys missing from a record element keep its current values.
    if (j.size() != N)
      return ctx.Fail("expected " + std::to_string(N) + " elements, got " +
                      std::to_string(j.size()));
    for (std::size_t i = 0; i < N; ++i) {
      auto scope = ctx.Index(i);
      if (!FieldCodec<T>::Read(j[i], v[i], ctx)) return false;
    }
    return true;
  }
};

// null for an empty optional.
template <class T>
struct FieldCodec<std::optional<T>> {
  static void Write(const std::optional<T>& v, Json& j) {
    if (v)
      FieldCodec<T>::Write(*v, j);
    else
      j = nullptr;
  }
  static bool Read(const Json& j, std::optional<T>& v, ReadContext& ctx) {
    // Tested before the inner codec sees the value, so null clears the optional. That differs from
    // a missing key in a record, which leaves the optional as it was.
    if (j.is_null()) {
      v.reset();
      return true;
    }
    // Starts from a default T even when v already holds one, so keys missing from the JSON take
    // T's defaults, not the old contents.
    T value{};
    if (!FieldCodec<T>::Read(j, value, ctx)) return false;
    v = std::move(value);
    return true;
  }
};

// Records: an object with one key per listed field, in declaration order.
template <class T>
struct FieldCodec<T, std::enable_if_t<HasFields<T>::value>> {
  // ordered_json keeps insertion order, which is why the keys come out in the order VisitFields
  // walks the members.
  static void Write(const T& v, Json& j) {
    j = Json::object();
    v.VisitFields([&j](std::string_view name, const auto& member) {
      detail::FieldCodecFor<decltype(member)>::Write(member, j[std::string(name)]);
    });
  }
  static bool Read(const Json& j, T& v, ReadContext& ctx) {
    if (!detail::ExpectObject(j, ctx)) return false;
    std::size_t matched = 0;
    // The visitor returns nothing and so cannot stop the walk. Once this is false the remaining
    // calls do nothing, which keeps the first error as the one reported.
    bool ok = true;
    v.VisitFields([&](std::string_view name, auto& member) {
      if (!ok) return;
      auto it = j.find(name);
      if (it == j.end()) return;
      ++matched;
      auto scope = ctx.Field(name);
      ok = detail::FieldCodecFor<decltype(member)>::Read(*it, member, ctx);
    });
    if (!ok) return false;
    if (ctx.strict && matched != j.size()) {
      // Names are collected by a second walk only after the count has shown an unknown key, so a
      // successful read does not build the list.
      std::vector<std::string_view> names;
      v.VisitFields([&names](std::string_view name, const auto&) { names.push_back(name); });
      return detail::FailUnknownKey(j, names, ctx);
    }
    return true;
  }
};

// {"x","y"[,"z"[,"w"]]}
template <glm::length_t L, class T, glm::qualifier Q>
struct FieldCodec<glm::vec<L, T, Q>> {
  static constexpr std::array<std::string_view, 4> kAll = {"x", "y", "z", "w"};
  // Cuts the list to the vector's own length, so a two-component vector knows only x and y, and a
  // strict read rejects a z key.
  static constexpr auto Names() {
    std::array<std::string_view, L> names{};
    for (glm::length_t i = 0; i < L; ++i) names[i] = kAll[i];
    return names;
  }
  static void Write(const glm::vec<L, T, Q>& v, Json& j) {
    // The explicit reference return type matters: a lambda would otherwise return a copy, and the
    // helper's auto& cannot bind to a temporary.
    detail::WriteParts(
        j, Names(), [&v](std::size_t i) -> const T& { return v[static_cast<glm::length_t>(i)]; });
  }
  static bool Read(const Json& j, glm::vec<L, T, Q>& v, ReadContext& ctx) {
    return detail::ReadParts(
        j, Names(), ctx, [&v](std::size_t i) -> T& { return v[static_cast<glm::length_t>(i)]; });
  }
};

// {"x","y","z","w"} whatever the storage order.
template <class T, glm::qualifier Q>
struct FieldCodec<glm::qua<T, Q>> {
  static constexpr std::array<std::string_view, 4> kNames = {"x", "y", "z", "w"};
  // Selects by member name because glm can be configured to store w first, where indexing would
  // pair values with the wrong keys. Being a template on the quaternion type, it serves both the
  // const writer and the mutable reader.
  template <class Q2>
  static auto& Part(Q2& q, std::size_t i) {
    switch (i) {
      case 0:
        return q.x;
      case 1:
        return q.y;
      case 2:
        return q.z;
      default:
        return q.w;
    }
  }
  static void Write(const glm::qua<T, Q>& q, Json& j) {
    detail::WriteParts(j, kNames, [&q](std::size_t i) -> const T& { return Part(q, i); });
  }
  static bool Read(const Json& j, glm::qua<T, Q>& q, ReadContext& ctx) {
    return detail::ReadParts(j, kNames, ctx, [&q](std::size_t i) -> T& { return Part(q, i); });
  }
};

template <>
struct FieldCodec<Color> {
  static constexpr std::array<std::string_view, 4> kNames = {"r", "g", "b", "a"};
  template <class C>
  static auto& Part(C& c, std::size_t i) {
    switch (i) {
      case 0:
        return c.r;
      case 1:
        return c.g;
      case 2:
        return c.b;
      default:
        return c.a;
    }
  }
  static void Write(const Color& c, Json& j) {
    detail::WriteParts(j, kNames, [&c](std::size_t i) -> const float& { return Part(c, i); });
  }
  // Channels absent from the JSON keep their value: {"r":1} changes red and leaves g, b and a
  // alone, even in a strict read.
  static bool Read(const Json& j, Color& c, ReadContext& ctx) {
    return detail::ReadParts(j, kNames, ctx, [&c](std::size_t i) -> float& { return Part(c, i); });
  }
};

}  // namespace engine
