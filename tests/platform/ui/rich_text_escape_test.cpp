#include <gtest/gtest.h>

#include "platform/tween/tweens.h"
#include "platform/ui/rich_text.h"
#include "platform/window/rich_text_runs.h"

namespace engine {
namespace {

std::string RunsText(const std::vector<TextRun>& runs) {
  std::string out;
  for (const TextRun& r : runs) out += r.text;
  return out;
}

// Whatever an outside text holds, once escaped it reads and draws exactly as typed, in one run
// of the surrounding style.
TEST(RichTextEscapeTest, AnEscapedTextShowsExactlyAsTyped) {
  const Color base = Color::FromHex(0x112233);
  const std::string_view cases[] = {
      "<size=400><color=#FF0000>X",  // tags that would restyle the screen
      "</color></size>",             // closing tags that would end the game's own styling
      "<color=red",                  // half a tag
      "<b>bold</b> <i>",             // tags the window drops
      "a<b",                         // a half tag next to text
      "<3 and >_<",                  // plain angle brackets
      "&lt;b&gt; &amp; &",           // entities stay as typed
      "\"quoted\" 'single' <color=\"red\">",
      "Ace",
      "",
  };
  for (std::string_view name : cases) {
    SCOPED_TRACE(std::string(name));
    const std::string escaped = EscapeRichText(name);
    EXPECT_EQ(StripRichText(escaped), name);
    const std::vector<TextRun> runs = SplitRichText(escaped, base, 20.f);
    EXPECT_EQ(RunsText(runs), name);
    for (const TextRun& r : runs) {
      EXPECT_EQ(r.color, base);
      EXPECT_EQ(r.size, 20.f);
    }
    // Inside the game's own markup the markup still works and the name stays literal.
    const std::string label = "<color=#FEC301>" + escaped + "</color>!";
    EXPECT_EQ(StripRichText(label), std::string(name) + "!");
    const std::vector<TextRun> styled = SplitRichText(label, base, 20.f);
    if (!name.empty()) {
      ASSERT_EQ(styled.size(), 2u);
      EXPECT_EQ(styled[0].text, name);
      EXPECT_EQ(styled[0].color, Color::FromHex(0xFEC301));
    }
  }
}

TEST(RichTextEscapeTest, OnlyAngleBracketsAndAmpersandsChange) {
  EXPECT_EQ(EscapeRichText("<size=400>X"), "&lt;size=400>X");
  EXPECT_EQ(EscapeRichText("A & B"), "A &amp; B");
  EXPECT_EQ(EscapeRichText("\"Ace\" 'R/T' > 3"), "\"Ace\" 'R/T' > 3");
  // The game's own texts without entities read as before.
  EXPECT_EQ(StripRichText("<color=white>3</color>/3 & <3"), "3/3 & <3");
}

}  // namespace
}  // namespace engine
