// Text layout with fixed-width test metrics (every glyph 0.5 wide, lines 1.0 high at size 1):
// wrapping at spaces, explicit breaks, the nine alignments, and UTF-8 decoding.

#include <gtest/gtest.h>

#include "platform/window/text_layout.h"

namespace engine {
namespace {

FontMetrics Mono() {
  FontMetrics m;
  m.ascent = 0.8f;
  m.descent = 0.2f;
  m.lineGap = 0.f;
  m.advance = [](char32_t) { return 0.5f; };
  return m;
}

std::vector<TextRun> Runs(const char* text, float size = 10) {
  return {{text, Color::White(), size}};
}

// The glyphs of each line as text, from the positions (same baseline, same line).
std::vector<std::string> Lines(const TextBlock& b) {
  std::vector<std::string> lines;
  // No real baseline has this value, so the first glyph always opens a line.
  float baseline = 1e9f;
  for (const PlacedGlyph& g : b.glyphs) {
    // Only placed glyphs are seen here: spaces are missing from the result, and an empty line
    // leaves no entry.
    if (g.y != baseline) lines.emplace_back();
    baseline = g.y;
    // The cast keeps ASCII only, which is enough for these texts.
    lines.back().push_back(static_cast<char>(g.codepoint));
  }
  return lines;
}

TEST(TextLayout, WrapsWordsAtTheWidthAndBreaksAtNewlines) {
  struct Case {
    const char* name;
    const char* text;
    float width;  // glyphs are 5 wide at size 10
    std::vector<std::string> lines;
  };
  // A width of 30 holds six glyphs. "TAP TO" with its space fills it exactly and still fits, so
  // only PLAY moves down. The 20-letter word is 100 wide and overflows without being split. A
  // width of 0 turns wrapping off.
  const Case cases[] = {
      {"fits", "TAP TO PLAY", 100, {"TAPTOPLAY"}},
      {"wraps at the last space", "TAP TO PLAY", 30, {"TAPTO", "PLAY"}},
      {"a long word stands alone", "SUPERCALIFRAGILISTIC GO", 30, {"SUPERCALIFRAGILISTIC", "GO"}},
      {"no width: one line", "TAP TO PLAY", 0, {"TAPTOPLAY"}},
      {"explicit breaks", "A\nB\n\nC", 100, {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Lines(LayOutText(Runs(c.text), c.width, 100, TextAlignment::UpperLeft, Mono())),
              c.lines);
  }
  const TextBlock b = LayOutText(Runs("A\nB\n\nC"), 100, 100, TextAlignment::UpperLeft, Mono());
  // The table above sees three lines for this text, because the empty one has no glyphs. The block
  // counts it: 4 * 10 = 40.
  EXPECT_EQ(b.lines, 4) << "an empty line still takes its height";
  EXPECT_FLOAT_EQ(b.height, 40);
}

TEST(TextLayout, AlignsTheBlockInItsRectangle) {
  // "AB" is 10 wide and 10 high in a 100 x 50 box; the baseline sits 8 below the line's top.
  struct Case {
    TextAlignment alignment;
    float x, baseline;
  };
  // y counts up from the bottom of the box. The upper baseline is 50 - 8 = 42. Centred, the line's
  // top is at 30 and its baseline at 22; at the bottom they are at 10 and 2. Across, 100 - 10
  // leaves 90, or 45 when centred.
  const Case cases[] = {
      {TextAlignment::UpperLeft, 0, 42},     {TextAlignment::UpperCenter, 45, 42},
      {TextAlignment::UpperRight, 90, 42},   {TextAlignment::MiddleLeft, 0, 22},
      {TextAlignment::MiddleCenter, 45, 22}, {TextAlignment::MiddleRight, 90, 22},
      {TextAlignment::LowerLeft, 0, 2},      {TextAlignment::LowerCenter, 45, 2},
      {TextAlignment::LowerRight, 90, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    const TextBlock b = LayOutText(Runs("AB"), 100, 50, c.alignment, Mono());
    ASSERT_EQ(b.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(b.glyphs[0].x, c.x);
    EXPECT_FLOAT_EQ(b.glyphs[1].x, c.x + 5);
    EXPECT_FLOAT_EQ(b.glyphs[0].y, c.baseline);
  }
}

TEST(TextLayout, TrailingSpacesDoNotShiftCentredLines) {
  const TextBlock b = LayOutText(Runs("AB   "), 100, 50, TextAlignment::MiddleCenter, Mono());
  ASSERT_EQ(b.glyphs.size(), 2u);
  // If the three spaces counted, the line would be 25 wide and start at 37.5.
  EXPECT_FLOAT_EQ(b.glyphs[0].x, 45);
}

TEST(TextLayout, RunsKeepTheirColourAndSize) {
  const std::vector<TextRun> runs = {{"a", Color::White(), 10}, {"b", Color::Black(), 20}};
  const TextBlock b = LayOutText(runs, 0, 100, TextAlignment::UpperLeft, Mono());
  ASSERT_EQ(b.glyphs.size(), 2u);
  EXPECT_EQ(b.glyphs[1].color, Color::Black());
  // The first glyph's advance, 0.5 * 10, not the second's.
  EXPECT_FLOAT_EQ(b.glyphs[1].x, 5);
  EXPECT_FLOAT_EQ(b.glyphs[1].size, 20);
  EXPECT_FLOAT_EQ(b.glyphs[0].y, b.glyphs[1].y) << "one baseline, set by the larger run";
  // The ascent of the larger run, 0.8 * 20 = 16, is taken off the box height.
  EXPECT_FLOAT_EQ(b.glyphs[0].y, 100 - 16);
}

TEST(TextLayout, DecodesUtf8AndReplacesBadBytes) {
  // One, two and three bytes in a row. For the second character, C3 gives 3 and A9 gives 0x29, so
  // 3 * 64 + 0x29 = 0xE9.
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), (std::u32string{U'a', 0xE9, 0x20AC}));
  EXPECT_EQ(DecodeUtf8("\xF0\x9F\x9A\x97"), std::u32string{0x1F697});
  EXPECT_EQ(DecodeUtf8("\xC3"), std::u32string{0xFFFD}) << "cut short";
  // The byte after a broken sequence is not swallowed: x is decoded as a character of its own.
  EXPECT_EQ(DecodeUtf8("\xC3x"), (std::u32string{0xFFFD, U'x'})) << "bad continuation";
  EXPECT_EQ(DecodeUtf8("\xFF"), std::u32string{0xFFFD});
}

}  // namespace
}  // namespace engine
