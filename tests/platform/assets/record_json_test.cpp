/*
 * Tests the conversion between records and JSON text in both directions. ToJsonText writes the
 * listed fields in declaration order; FromJsonText builds a record from defaults plus the keys
 * present, or returns nullopt with an error that names the place. Strict reading also rejects
 * unknown keys. A FieldCodec handles each field type, and a type can bring its own, which may use
 * the user pointer carried by ReadContext. The cases cover round trips, number ranges, error
 * messages and such a custom codec.
 */
#include "platform/assets/record_json.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

// Enums travel as their integer values, so Infinite is written as 1. Reordering the names would
// change the meaning of existing files.
enum class LapType { Finite, Infinite };
// The underlying type sets the accepted range, here 0 to 255. The values start at 1 and leave a
// gap, so a mix-up between value and ordinal would show.
enum class Tier : std::uint8_t { Bronze = 1, Gold = 3 };

struct Prize {
  int Coins = 0;
  float Multiplier = 1.f;
  RECORD_FIELDS(Coins, Multiplier)
};

struct Level {
  std::string Name;
  LapType Type = LapType::Finite;
  std::vector<Prize> Prizes;
  RECORD_FIELDS(Name, Type, Prizes)
};

// Holds a field of each kind the round trip covers: text, numbers, enum, nested records, fixed and
// growing arrays, an optional, vectors, a rotation and a colour. Several defaults are not zero, so
// a kept default can be told from a zeroed field.
struct Catalogue {
  std::string Title = "Cars";
  int Zeta = 0;  // before Alpha: output follows the declaration, not the alphabet
  int Alpha = 0;
  bool Unlocked = false;
  Tier Rank = Tier::Bronze;
  std::uint8_t Slot = 0;
  double Ratio = 0.5;
  std::vector<Level> Levels;
  std::array<int, 3> Stars{};
  std::optional<int> Best;
  glm::vec2 Uv{0.f};
  glm::vec3 Spawn{0.f};
  glm::vec4 Tint{0.f};
  glm::quat Rot{1, 0, 0, 0};
  Color Paint;
  // std::vector<bool> hands out proxy objects instead of bool references, so code that reads
  // elements of other vectors in place does not work for it unchanged.
  std::vector<bool> Flags;
  RECORD_FIELDS(Title, Zeta, Alpha, Unlocked, Rank, Slot, Ratio, Levels, Stars, Best, Uv, Spawn,
                Tint, Rot, Paint, Flags)
};

// Wraps a single value in a record, because the top level of the text must be an object. This lets
// one value type be tested at a time.
template <class T>
struct Box {
  T Value{};
  RECORD_FIELDS(Value)
};

Catalogue SampleCatalogue() {
  Catalogue c;
  c.Title = "Stunt \"Pack\"";
  c.Zeta = 9;
  c.Alpha = -4;
  c.Unlocked = true;
  c.Rank = Tier::Gold;
  c.Slot = 255;
  c.Ratio = 0.1;
  // The empty braces for Docks give a Type of Finite and no prizes, which must come out as 0 and
  // an empty array rather than being left out.
  c.Levels = {{"Dunes", LapType::Infinite, {{100, 1.5f}, {250, 0.1f}}}, {"Docks", {}, {}}};
  c.Stars = {1, 2, 3};
  c.Best = 42;
  c.Uv = {0.25f, 0.5f};
  c.Spawn = {1.f, -2.f, 3.5f};
  c.Tint = {0.1f, 0.2f, 0.3f, 0.4f};
  // The constructor takes w first, but the JSON names the parts in the order x, y, z, w. The
  // negative third argument is therefore y, as the expected text shows.
  c.Rot = glm::quat(0.5f, 0.5f, -0.5f, 0.5f);  // (w, x, y, z)
  c.Paint = Color(1.f, 0.5f, 0.25f, 1.f);
  c.Flags = {true, false};
  return c;
}

// The exact expected output, without spaces; the adjacent literals join into one string. Whole
// floats keep a ".0", and 0.1f appears as 0.1 rather than the longer decimal it has when widened
// to double.
constexpr const char* kSampleText =
    R"({"Title":"Stunt \"Pack\"","Zeta":9,"Alpha":-4,"Unlocked":true,"Rank":3,"Slot":255,)"
    R"("Ratio":0.1,"Levels":[{"Name":"Dunes","Type":1,"Prizes":[{"Coins":100,"Multiplier":1.5},)"
    R"({"Coins":250,"Multiplier":0.1}]},{"Name":"Docks","Type":0,"Prizes":[]}],"Stars":[1,2,3],)"
    R"("Best":42,"Uv":{"x":0.25,"y":0.5},"Spawn":{"x":1.0,"y":-2.0,"z":3.5},)"
    R"("Tint":{"x":0.1,"y":0.2,"z":0.3,"w":0.4},"Rot":{"x":0.5,"y":-0.5,"z":0.5,"w":0.5},)"
    R"("Paint":{"r":1.0,"g":0.5,"b":0.25,"a":1.0},"Flags":[true,false]})";

TEST(RecordJson, WritesFieldsInDeclarationOrderAndReadsThemBack) {
  EXPECT_EQ(ToJsonText(SampleCatalogue()), kSampleText);

  std::string error;
  std::optional<Catalogue> read = FromJsonText<Catalogue>(kSampleText, &error, /*strict=*/true);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->Rank, Tier::Gold);
  EXPECT_EQ(read->Levels.at(0).Type, LapType::Infinite);
  EXPECT_EQ(read->Levels.at(0).Prizes.at(1).Multiplier, 0.1f);
  EXPECT_EQ(read->Rot.w, 0.5f);
  EXPECT_EQ(read->Rot.y, -0.5f);
  // Writing the record again compares every listed field at once, including those not checked one
  // by one above.
  EXPECT_EQ(ToJsonText(*read), kSampleText);
}

TEST(RecordJson, MissingKeysKeepDefaults) {
  std::string error;
  // Defaults apply at each depth: the empty prize object still gets its multiplier of 1. A null is
  // accepted for an optional even in strict mode and means no value.
  auto read =
      FromJsonText<Catalogue>(R"({"Zeta":5,"Levels":[{"Prizes":[{}]}],"Best":null})", &error, true);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->Title, "Cars");
  EXPECT_EQ(read->Zeta, 5);
  EXPECT_EQ(read->Rank, Tier::Bronze);
  EXPECT_EQ(read->Levels.at(0).Prizes.at(0).Multiplier, 1.f);
  EXPECT_FALSE(read->Best);
  EXPECT_EQ(read->Rot.w, 1.f);
  EXPECT_EQ(read->Paint, Color::White());
}

TEST(RecordJson, BadInputGivesNulloptAndNamesThePlace) {
  struct Case {
    std::string text;
    std::string error;
  };
  // The first group is valid JSON with wrong content, reported by field path, with indices counted
  // from 0. In the second group "in" names the value being read and "after" the last one
  // completed: the text ending in "Name":"a" is 22 characters long, so the error is at column 23.
  // The 100000 open brackets check that deep nesting ends in an error with a shortened path, not
  // in a crash.
  const std::vector<Case> cases = {
      {R"({"Levels":[{"Name":"a"},{"Prizes":[{"Coins":"x"}]}]})",
       R"(Levels[1].Prizes[0].Coins: expected an integer, got string "x")"},
      {R"({"Levels":[{"Type":1.5}]})", "Levels[0].Type: expected an integer, got number 1.5"},
      {R"({"Rank":300})", "Rank: expected an integer from 0 to 255, got number 300"},
      {R"({"Unlocked":1})", "Unlocked: expected true or false, got number 1"},
      {R"({"Title":7})", "Title: expected a string, got number 7"},
      {R"({"Stars":[1,2]})", "Stars: expected 3 elements, got 2"},
      {R"({"Levels":{}})", "Levels: expected an array, got an object"},
      {R"({"Spawn":{"x":"1"}})", R"(Spawn.x: expected a number, got string "1")"},
      {R"({"Paint":[1,1,1,1]})", "Paint: expected an object, got an array"},
      {R"({"Best":true})", "Best: expected an integer, got true"},
      {R"({"Levels":[{"Prizes":[{"Multiplier":1e39}]}]})",
       "Levels[0].Prizes[0].Multiplier: expected a number in float range, got number 1e+39"},
      {"[1,2]", "expected an object, got an array"},
      // Bad text: position, and the key path as far as the parser got.
      {"", "line 1, column 1: syntax error while parsing value - unexpected end of input"},
      {R"({"Levels":[{"Name":"a")", "line 1, column 23, after Levels[0].Name: syntax error"},
      {"{\"Title\":\"x\",\n \"Zeta\": tru}", "line 2, column 13, in Zeta: syntax error"},
      {R"({"Stars":[1,2,)", "line 1, column 15, after Stars[1]: syntax error"},
      {std::string(100000, '['), "line 1, column 100001, in ...[0][0]"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(FromJsonText<Catalogue>(c.text, &error, true)) << c.text.substr(0, 80);
    // Looks for the expected text inside the error, so the JSON parser's own wording may follow
    // it. Inputs and errors are cut in the failure message because one case is 100000 characters
    // long.
    EXPECT_NE(error.find(c.error), std::string::npos)
        << "text: " << c.text.substr(0, 80) << "\nerror: " << error.substr(0, 300);
  }
}

TEST(RecordJson, StrictRejectsUnknownKeysLenientIgnoresThem) {
  // Holds two unknown keys at different depths, Nmae and q. Strict reading stops at the first, so
  // q needs a text of its own below.
  const char* text = R"({"Title":"x","Levels":[{"Nmae":"y"}],"Paint":{"r":0,"q":1}})";
  std::string error;
  auto lenient = FromJsonText<Catalogue>(text, &error, /*strict=*/false);
  ASSERT_TRUE(lenient) << error;
  EXPECT_EQ(lenient->Title, "x");
  EXPECT_EQ(lenient->Paint.r, 0.f);

  EXPECT_FALSE(FromJsonText<Catalogue>(text, &error, /*strict=*/true));
  EXPECT_EQ(error, "Levels[0].Nmae: unknown key");
  EXPECT_FALSE(FromJsonText<Catalogue>(R"({"Paint":{"r":0,"q":1}})", &error, true));
  // The same string still held the previous error, so an exact match also proves that a new error
  // replaces the old one instead of being added to it.
  EXPECT_EQ(error, "Paint.q: unknown key");
}

// Puts the given characters into the text as they are, so a test controls the exact spelling, such
// as 3.0 against 3 or a quoted number. The error message is dropped: nullopt stands for any
// failure.
template <class T>
std::optional<T> ReadValue(std::string_view number) {
  std::string error;
  auto box = FromJsonText<Box<T>>("{\"Value\":" + std::string(number) + "}", &error);
  if (!box) return std::nullopt;
  return box->Value;
}

// Types are tested at their limits and one step beyond. A value that does not fit must fail, not
// wrap: 256 must not become 0 in an 8-bit field.
TEST(RecordJson, IntegersMustFitTheTargetType) {
  EXPECT_EQ(ReadValue<std::int8_t>("-128"), -128);
  EXPECT_EQ(ReadValue<std::int8_t>("127"), 127);
  EXPECT_EQ(ReadValue<std::int8_t>("128"), std::nullopt);
  EXPECT_EQ(ReadValue<std::int8_t>("-129"), std::nullopt);
  EXPECT_EQ(ReadValue<std::uint8_t>("255"), 255);
  EXPECT_EQ(ReadValue<std::uint8_t>("256"), std::nullopt);
  EXPECT_EQ(ReadValue<std::uint8_t>("-1"), std::nullopt);
  EXPECT_EQ(ReadValue<std::uint16_t>("65535"), 65535);
  EXPECT_EQ(ReadValue<std::int16_t>("-32769"), std::nullopt);
  EXPECT_EQ(ReadValue<int>("2147483647"), 2147483647);
  EXPECT_EQ(ReadValue<int>("2147483648"), std::nullopt);
  EXPECT_EQ(ReadValue<int>("-2147483649"), std::nullopt);
  EXPECT_EQ(ReadValue<std::uint32_t>("4294967295"), 4294967295u);
  EXPECT_EQ(ReadValue<std::uint32_t>("4294967296"), std::nullopt);
  EXPECT_EQ(ReadValue<std::int64_t>("-9223372036854775808"),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(ReadValue<std::int64_t>("9223372036854775807"),
            std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(ReadValue<std::int64_t>("9223372036854775808"), std::nullopt);
  EXPECT_EQ(ReadValue<std::uint64_t>("18446744073709551615"),
            std::numeric_limits<std::uint64_t>::max());
  // This is 2^64. The largest 64-bit value converted to double rounds up to the same number, so a
  // plain "not greater than max" test made in double would let it through.
  EXPECT_EQ(ReadValue<std::uint64_t>("18446744073709551616"), std::nullopt);
  EXPECT_EQ(ReadValue<std::uint64_t>("-1"), std::nullopt);
  // Integral values written as floats are integers; fractions and huge values are not.
  EXPECT_EQ(ReadValue<int>("3.0"), 3);
  EXPECT_EQ(ReadValue<int>("1e2"), 100);
  EXPECT_EQ(ReadValue<int>("2.5"), std::nullopt);
  EXPECT_EQ(ReadValue<int>("1e300"), std::nullopt);
  EXPECT_EQ(ReadValue<std::uint8_t>("300.0"), std::nullopt);
  EXPECT_EQ(ReadValue<int>("\"3\""), std::nullopt);
  // An enum is read through its underlying type, so -1 fails for Tier just as it does for
  // std::uint8_t.
  EXPECT_EQ(ReadValue<Tier>("3"), Tier::Gold);
  EXPECT_EQ(ReadValue<Tier>("-1"), std::nullopt);
  // Floats take integers; a float must be in float range, a double need not be.
  EXPECT_EQ(ReadValue<float>("3"), 3.f);
  EXPECT_EQ(ReadValue<float>("-1e39"), std::nullopt);
  EXPECT_EQ(ReadValue<double>("1e39"), 1e39);
}

TEST(RecordJson, FloatsPrintShortestAndReadBackExactly) {
  EXPECT_EQ(ToJsonText(Box<float>{0.1f}), R"({"Value":0.1})");
  // 2^24 is written out in full with ".0", not with an exponent, so the text still shows a
  // floating-point value.
  EXPECT_EQ(ToJsonText(Box<float>{16777216.f}), R"({"Value":16777216.0})");
  EXPECT_EQ(ToJsonText(Box<double>{0.1}), R"({"Value":0.1})");

  // A fixed seed gives the same patterns in each run, so a failure can be repeated. Random bits,
  // unlike random values, spread over the whole range of exponents.
  std::mt19937 bits(12345);
  for (int i = 0; i < 20000; ++i) {
    std::uint32_t pattern = bits();
    float f;
    std::memcpy(&f, &pattern, sizeof f);
    // Infinities and NaNs have no form in JSON, so they cannot make the round trip.
    if (!std::isfinite(f)) continue;
    std::string text = ToJsonText(Box<float>{f});
    // Cuts the number out of the text: {"Value": is 9 characters and the closing brace is one
    // more. For {"Value":0.1}, 13 characters long, this takes 3 characters from index 9.
    std::optional<float> back = ReadValue<float>(text.substr(9, text.size() - 10));
    ASSERT_TRUE(back) << text;
    std::uint32_t back_pattern;
    std::memcpy(&back_pattern, &*back, sizeof back_pattern);
    // Compares bits, not values, because 0 and -0 compare equal as floats and a lost sign would go
    // unnoticed.
    ASSERT_EQ(back_pattern, pattern) << text;
  }
}

// Since NaN is written as null, a record that held one reads back in lenient mode with the field's
// default. In strict mode the same null is an error for a plain number.
TEST(RecordJson, NotANumberIsWrittenAsNullAndOnlyLenientReadsSkipIt) {
  Box<float> nan{std::numeric_limits<float>::quiet_NaN()};
  EXPECT_EQ(ToJsonText(nan), R"({"Value":null})");
  std::string error;
  auto lenient = FromJsonText<Prize>(R"({"Coins":3,"Multiplier":null})", &error, false);
  ASSERT_TRUE(lenient) << error;
  EXPECT_EQ(lenient->Multiplier, 1.f);
  EXPECT_FALSE(FromJsonText<Prize>(R"({"Multiplier":null})", &error, true));
  EXPECT_EQ(error, "Multiplier: expected a number, got null");
}

TEST(RecordJson, InvalidUtf8IsReplacedNotThrown) {
  // The byte 0xFF cannot occur in valid UTF-8. The written text must still be readable JSON,
  // though the string in it is no longer the same.
  Box<std::string> bad{"car\xff"};
  std::string text;
  EXPECT_NO_THROW(text = ToJsonText(bad));
  std::string error;
  EXPECT_TRUE(FromJsonText<Box<std::string>>(text, &error)) << error;
}

// A reference-like type with its own codec that resolves names through ReadContext::user,
// as scene readers do.
struct Handle {
  // -1 marks a handle that has not been resolved, since valid ids are indices from 0.
  int id = -1;
};
struct Registry {
  std::vector<std::string> names;
};

}  // namespace

// A specialization has to stand in a namespace that encloses the template, so the unnamed
// namespace is closed before it and opened again after it. It must also come before Rig's codec is
// first used.
template <>
struct FieldCodec<Handle> {
  // Writes the id, while Read expects a name, so written text does not resolve again unless an
  // object happens to be called "#2" or the like.
  static void Write(const Handle& h, Json& j) { j = fmt::format("#{}", h.id); }
  static bool Read(const Json& j, Handle& h, ReadContext& ctx) {
    // The user pointer carries no type, so whoever builds the context must pass a Registry here. A
    // null pointer is caught on the next line and fails like a value that is not a string.
    auto* registry = static_cast<Registry*>(ctx.user);
    if (!j.is_string() || !registry) return ctx.Fail("expected a name");
    // The index of the first match becomes the id, so with duplicate names the earlier one wins.
    // Names are compared exactly.
    for (std::size_t i = 0; i < registry->names.size(); ++i) {
      if (registry->names[i] == j.get<std::string>()) {
        h.id = static_cast<int>(i);
        return true;
      }
    }
    // The codec states just the reason; the place, such as Targets[1], is put in front of it by
    // the surrounding readers through the context.
    return ctx.Fail("no object named " + j.get<std::string>());
  }
};

namespace {

struct Rig {
  std::vector<Handle> Targets;
  RECORD_FIELDS(Targets)
};

TEST(RecordJson, CustomCodecsPlugInAndSeeTheUserPointer) {
  EXPECT_EQ(ToJsonText(Rig{{{2}, {0}}}), R"({"Targets":["#2","#0"]})");
  Registry registry{{"Ramp", "Loop"}};
  // The codec is called directly, so the test can hand in its own strict context with the registry
  // attached.
  ReadContext ctx(true, &registry);
  Rig rig;
  ASSERT_TRUE(FieldCodec<Rig>::Read(Json::parse(R"({"Targets":["Loop","Ramp"]})"), rig, ctx));
  ASSERT_EQ(rig.Targets.size(), 2u);
  EXPECT_EQ(rig.Targets[0].id, 1);
  // Ramp resolves, but Jump does not, and one bad element fails the whole record. The error names
  // index 1, so the path has moved on from the element that succeeded.
  EXPECT_FALSE(FieldCodec<Rig>::Read(Json::parse(R"({"Targets":["Ramp","Jump"]})"), rig, ctx));
  EXPECT_EQ(ctx.Error(), "Targets[1]: no object named Jump");
}

}  // namespace
}  // namespace engine
