#pragma once
// The game's enumerations carry their enumerator names, because analytics event names and
// resource paths are built from them ("GamePlay:Mode_" + "Racing").
//
//   GAME_ENUM(Mode, TimeTrail, Racing, Elimination)        // 0, 1, 2
//   GAME_ENUM(RewardsType, None = -1, CarUnlock, ...)      // explicit values allowed
//
// declares `enum class Mode : int` and lets UtilityClass::GetEnumName(Mode::Racing) give
// "Racing". The names are parsed once from the macro's own text.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class EnumInfo {
 public:
  // `list` is the enumerator list exactly as written in the declaration.
  EnumInfo(std::string_view type_name, std::string_view list);

  std::string_view TypeName() const { return type_name_; }
  // The enumerator's name, or an empty view for a value without one.
  std::string_view NameOf(int value) const;
  // True when `value` names an enumerator.
  bool Contains(int value) const { return !NameOf(value).empty(); }
  // Parses a name back; false when there is no such enumerator.
  bool ValueOf(std::string_view name, int* value) const;
  const std::vector<std::pair<int, std::string>>& Entries() const { return entries_; }

 private:
  std::string type_name_;
  std::vector<std::pair<int, std::string>> entries_;
};

#define GAME_ENUM(Name, ...)                           \
  enum class Name : int { __VA_ARGS__ };               \
  inline const ::EnumInfo& EnumInfoOf(Name) {          \
    static const ::EnumInfo info(#Name, #__VA_ARGS__); \
    return info;                                       \
  }

// The enumerator name of a value, empty when it has none.
template <class E>
std::string_view EnumName(E value) {
  return EnumInfoOf(E{}).NameOf(static_cast<int>(value));
}

// True when the integer names an enumerator of E (stored and authored values are checked so).
template <class E>
bool IsEnumValue(int value) {
  return EnumInfoOf(E{}).Contains(value);
}
