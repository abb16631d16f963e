/*
 * Tests the macros that list a record's fields and so give it a VisitFields method, which calls a
 * visitor with the name and a reference for each listed field. The JSON reader and writer work on
 * records listed this way, so some checks go through JSON text. The cases cover a very long list,
 * private members, class templates and a base class. HasFields tells at compile time whether a
 * type has such a list.
 */
#include "platform/assets/fields.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/record_json.h"

namespace engine {
namespace {

// Takes the record by const reference, so this visits it as const. The visitor's value parameter
// is generic because fields of one record may differ in type.
std::vector<std::string> FieldNames(const auto& record) {
  std::vector<std::string> names;
  record.VisitFields([&](std::string_view name, const auto&) { names.emplace_back(name); });
  return names;
}

// Eighty fields, far more than an ordinary record, to prove that the macro copes with long lists.
// Each default equals the field's own number, so the sum of the values shows whether fields were
// missed.
struct Wide {
  int F00 = 0;
  int F01 = 1;
  int F02 = 2;
  int F03 = 3;
  int F04 = 4;
  int F05 = 5;
  int F06 = 6;
  int F07 = 7;
  int F08 = 8;
  int F09 = 9;
  int F10 = 10;
  int F11 = 11;
  int F12 = 12;
  int F13 = 13;
  int F14 = 14;
  int F15 = 15;
  int F16 = 16;
  int F17 = 17;
  int F18 = 18;
  int F19 = 19;
  int F20 = 20;
  int F21 = 21;
  int F22 = 22;
  int F23 = 23;
  int F24 = 24;
  int F25 = 25;
  int F26 = 26;
  int F27 = 27;
  int F28 = 28;
  int F29 = 29;
  int F30 = 30;
  int F31 = 31;
  int F32 = 32;
  int F33 = 33;
  int F34 = 34;
  int F35 = 35;
  int F36 = 36;
  int F37 = 37;
  int F38 = 38;
  int F39 = 39;
  int F40 = 40;
  int F41 = 41;
  int F42 = 42;
  int F43 = 43;
  int F44 = 44;
  int F45 = 45;
  int F46 = 46;
  int F47 = 47;
  int F48 = 48;
  int F49 = 49;
  int F50 = 50;
  int F51 = 51;
  int F52 = 52;
  int F53 = 53;
  int F54 = 54;
  int F55 = 55;
  int F56 = 56;
  int F57 = 57;
  int F58 = 58;
  int F59 = 59;
  int F60 = 60;
  int F61 = 61;
  int F62 = 62;
  int F63 = 63;
  int F64 = 64;
  int F65 = 65;
  int F66 = 66;
  int F67 = 67;
  int F68 = 68;
  int F69 = 69;
  int F70 = 70;
  int F71 = 71;
  int F72 = 72;
  int F73 = 73;
  int F74 = 74;
  int F75 = 75;
  int F76 = 76;
  int F77 = 77;
  int F78 = 78;
  int F79 = 79;
  RECORD_FIELDS(F00, F01, F02, F03, F04, F05, F06, F07, F08, F09, F10, F11, F12, F13, F14, F15, F16,
                F17, F18, F19, F20, F21, F22, F23, F24, F25, F26, F27, F28, F29, F30, F31, F32, F33,
                F34, F35, F36, F37, F38, F39, F40, F41, F42, F43, F44, F45, F46, F47, F48, F49, F50,
                F51, F52, F53, F54, F55, F56, F57, F58, F59, F60, F61, F62, F63, F64, F65, F66, F67,
                F68, F69, F70, F71, F72, F73, F74, F75, F76, F77, F78, F79)
};

TEST(Fields, VisitsEveryFieldOfALongListInOrder) {
  Wide wide;
  std::vector<std::string> names = FieldNames(wide);
  ASSERT_EQ(names.size(), 80u);
  EXPECT_EQ(names.front(), "F00");
  // Probes the middle of the list as well as both ends, where a long expansion could drop or
  // reorder names.
  EXPECT_EQ(names[41], "F41");
  EXPECT_EQ(names.back(), "F79");

  int sum = 0;
  // Taking int& proves that a non-const visit hands out the real members: the zeroes written here
  // must be visible in the record afterwards.
  wide.VisitFields([&](std::string_view, int& value) {
    sum += value;
    value = 0;
  });
  // 0 + 1 + ... + 79 = 3160. Missing any field from F01 on would lower the sum; F00 adds nothing
  // and is covered by the count of names above.
  EXPECT_EQ(sum, 79 * 80 / 2);
  EXPECT_EQ(wide.F79, 0);
}

class Garage {
 public:
  int Slots() const { return Slots_; }

 private:
  int Slots_ = 2;
  std::string Owner_ = "nobody";
  // Listed in a private section, yet the JSON code must still reach the fields. The private: after
  // it is repeated so that the next member's access does not depend on what the macro expands to.
  RECORD_FIELDS(Slots_, Owner_)

 private:
  // Left out of the list, so it does not appear in the JSON output checked below.
  int NotListed_ = 7;
};

template <class T>
struct Pair {
  // The braces give built-in types a zero start, so a key missing from the JSON leaves 0 and not
  // an indeterminate value.
  T First{};
  T Second{};
  RECORD_FIELDS(First, Second)
};

// The base is a dependent type: its fields come first and are found through this->.
template <class T>
struct Triple : Pair<T> {
  T Third{};
  RECORD_FIELDS_WITH_BASE(Pair<T>, Third)
};

TEST(Fields, WorksWithPrivateMembersTemplatesAndBases) {
  // Checked at compile time. The private list, the template and the derived template count as
  // records, while int and std::string do not, although std::string is a class too.
  static_assert(HasFields<Garage>::value && HasFields<Pair<int>>::value);
  static_assert(HasFields<Triple<float>>::value && !HasFields<int>::value);
  static_assert(!HasFields<std::string>::value);

  std::string error;
  // Owner_ is missing from the text and keeps its default, which is why it turns up in the output
  // two checks later.
  auto garage = FromJsonText<Garage>(R"({"Slots_":5})", &error, true);
  ASSERT_TRUE(garage) << error;
  EXPECT_EQ(garage->Slots(), 5);
  EXPECT_EQ(ToJsonText(*garage), R"({"Slots_":5,"Owner_":"nobody"})");

  Triple<int> triple;
  triple.First = 1;
  triple.Second = 2;
  triple.Third = 3;
  EXPECT_EQ(ToJsonText(triple), R"({"First":1,"Second":2,"Third":3})");
  // Keys are matched by name, so Third may come before First, and a field of the base is found in
  // the same flat object as the derived one. Second is simply left out.
  auto back = FromJsonText<Triple<int>>(R"({"Third":9,"First":8})", &error, true);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->First, 8);
  EXPECT_EQ(back->Third, 9);
}

}  // namespace
}  // namespace engine
