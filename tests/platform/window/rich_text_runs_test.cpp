// Rich-text colour runs as the window draws them: nesting, closing, alpha and size tags, unknown
// colours and text that only looks like a tag.

#include <gtest/gtest.h>

#include "platform/window/rich_text_runs.h"

namespace engine {
namespace {

// Checks how text with markup is cut into runs that each carry their text, colour and size. Every
// table case passes the same base colour and size and compares the complete list of runs, so
// missing, extra or unmerged runs fail as well. Later tests cover fading, markup switched off and
// the parser for colour values on its own. The base is a grey that no tag in the table names,
// which makes a return to it visible.
const Color kBase{0.5f, 0.5f, 0.5f, 1.f};
const Color kWhite = Color::White();
const Color kGold = Color::FromHex(0xFEC301);

TEST(RichTextRuns, SplitsTextIntoRunsOfOneColourAndSize) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<TextRun> runs;
  };
  // Neighbouring pieces that look the same are joined, so "a</color>b" gives the single run "ab".
  // Colours nest: closing the inner one brings back the red around it. A plain size is absolute
  // while a percentage is taken from the base, so 50% of 36 is 18. The alpha value #80 is 128 of
  // 255 and leaves the colour itself unchanged.
  const Case cases[] = {
      {"plain", "GO", {{"GO", kBase, 36}}},
      {"the game's counter",
       "<color=white>3</color>/<color=#FEC301>3</color>",
       {{"3", kWhite, 36}, {"/", kBase, 36}, {"3", kGold, 36}}},
      {"nested colours return to the outer one",
       "<color=red>a<color=#00FF00>b</color>c</color>d",
       {{"a", Color::FromHex(0xFF0000), 36},
        {"b", Color::FromHex(0x00FF00), 36},
        {"c", Color::FromHex(0xFF0000), 36},
        {"d", kBase, 36}}},
      {"a stray closing tag changes nothing", "a</color>b", {{"ab", kBase, 36}}},
      {"an unknown colour keeps the current one", "<color=sparkly>x</color>", {{"x", kBase, 36}}},
      {"short hex and quoted values",
       "<color=\"#F00\">r</color><color='#00ff0080'>g</color>",
       {{"r", Color::FromHex(0xFF0000), 36}, {"g", Color::FromHex(0x00FF0080, true), 36}}},
      {"alpha tag", "<alpha=#80>x", {{"x", {0.5f, 0.5f, 0.5f, 128 / 255.f}, 36}}},
      {"size in units, percent and back",
       "a<size=72>b</size><size=50%>c</size>",
       {{"a", kBase, 36}, {"b", kBase, 72}, {"c", kBase, 18}}},
      {"bold and italics are dropped", "<b>bo</b><i>ld</i>", {{"bold", kBase, 36}}},
      {"text that only looks like a tag stays", "<3 <x>", {{"<3 <x>", kBase, 36}}},
      {"an unclosed tag is text", "<color=red", {{"<color=red", kBase, 36}}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitRichText(c.text, kBase, 36), c.runs);
  }
}

TEST(RichTextRuns, TagColoursFadeWithTheText) {
  // The tag's white is opaque, but the text's own alpha still applies: 1 * 0.25 = 0.25.
  const std::vector<TextRun> runs = SplitRichText("<color=white>a</color>", {1, 1, 1, 0.25f}, 10);
  // Stops the test here if the count is wrong, since the next line reads the first run.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FLOAT_EQ(runs[0].color.a, 0.25f);
}

TEST(RichTextRuns, RichTextOffKeepsTheTags) {
  EXPECT_EQ(SplitRichText("<color=red>a</color>", kBase, 36, false),
            (std::vector<TextRun>{{"<color=red>a</color>", kBase, 36}}));
}

TEST(RichTextRuns, ParsesTagColours) {
  EXPECT_EQ(ParseTagColor("#FEC301"), kGold);
  // Colour names match in any letter case.
  EXPECT_EQ(ParseTagColor("WHITE"), kWhite);
  // Hex values need 3, 6 or 8 digits, so 2, 5 and 10 are refused, as are letters beyond F and
  // unknown names. Refusal is an empty optional, not a default colour.
  for (const char* bad : {"", "#", "#12", "#12345", "#GGGGGG", "rouge", "#1234567890"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseTagColor(bad).has_value());
  }
}

}  // namespace
}  // namespace engine
