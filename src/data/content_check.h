#pragma once
// Collects the first broken rule of an authored asset as "Field[3].Name: what is wrong", the
// form the data-asset loader prints after the file name.

#include <string>
#include <string_view>

#include "data/game_enum.h"

class ContentCheck {
 public:
  explicit ContentCheck(std::string* error) : error_(error) {}

  bool Ok() const { return ok_; }
  // Records the failure unless one is recorded already. Returns false.
  bool Fail(std::string_view path, std::string_view message);

  bool Range(std::string_view path, double value, double min, double max);
  bool AtLeast(std::string_view path, double value, double min);
  bool Above(std::string_view path, double value, double min);
  bool NotEmpty(std::string_view path, std::string_view text);
  // A resource path of safe segments ("Cars/Player"); empty only when `allow_empty`.
  bool ResourcePath(std::string_view path, std::string_view value, bool allow_empty = false);
  // A file or folder name (a car name ends up in template paths and preference keys).
  bool SafeName(std::string_view path, std::string_view value);

  template <class E>
  bool Enum(std::string_view path, E value) {
    const int v = static_cast<int>(value);
    if (IsEnumValue<E>(v)) return true;
    return Fail(
        path, std::to_string(v) + " is not a value of " + std::string(EnumInfoOf(E{}).TypeName()));
  }

  static std::string At(std::string_view field, std::size_t index) {
    return std::string(field) + "[" + std::to_string(index) + "]";
  }

 private:
  std::string* error_;
  bool ok_ = true;
};
