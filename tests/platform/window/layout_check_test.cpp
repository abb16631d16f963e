// The layout check on small screens made to break one rule each: it must name the fault (and
// stay quiet on a clean layout), measure texts by their letters, leave out what a mask hides, and
// fail the script command that the scenario tests run over the game's real canvases.

#include "platform/window/layout_check.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/ui_system.h"
#include "platform/ui/ui_test_world.h"

namespace engine::test {
namespace {

// A centred rectangle (x, y from the canvas centre) with an optional image, button and text.
std::string Widget(const std::string& name, int x, int y, int w, int h, const std::string& extra,
                   const std::string& children = "") {
  std::string s = R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform",
    "anchoredPosition": {"x": )" +
                  std::to_string(x) + R"(, "y": )" + std::to_string(y) +
                  R"(}, "sizeDelta": {"x": )" + std::to_string(w) + R"(, "y": )" +
                  std::to_string(h) + "}}" + extra + "]";
  if (!children.empty()) s += R"(, "children": [)" + children + "]";
  return s + "}";
}
const std::string kImage =
    R"(, {"type": "Image", "color": {"r": 0.2, "g": 0.3, "b": 0.7, "a": 1}})";
const std::string kButton = kImage + R"(, {"type": "Button"})";
std::string Label(const std::string& text, int w = 300, int h = 80, int size = 32) {
  return Widget(
      "Label", 0, 0, w, h,
      R"(, {"type": "Text", "text": ")" + text + R"(", "fontSize": )" + std::to_string(size) + "}");
}

class LayoutCheckTest : public UiWorld {
 protected:
  std::vector<LayoutIssue> CheckScreen(const std::string& children,
                                       const std::vector<Rect>& reserved = {}) {
    Build(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + children +
          "]}]");
    Frames(1);
    return LayoutCheck(LayoutCheck::DefaultMetrics()).Check(At("Canvas"), reserved);
  }
  static std::vector<std::string> Kinds(const std::vector<LayoutIssue>& issues) {
    std::vector<std::string> kinds;
    for (const LayoutIssue& i : issues) kinds.push_back(i.kind + " " + i.path);
    std::sort(kinds.begin(), kinds.end());
    return kinds;
  }
};

TEST_F(LayoutCheckTest, ACleanScreenHasNoProblems) {
  const auto issues =
      CheckScreen(Widget("Play", 0, 100, 320, 90, kButton, Label("PLAY")) + "," +
                  Widget("Exit", 0, -20, 320, 90, kButton, Label("EXIT")) + "," +
                  // A wide box around a short word: only the letters count.
                  Widget("Score", 700, 400, 900, 60, R"(, {"type": "Text", "text": "0"})"));
  EXPECT_TRUE(issues.empty()) << (issues.empty() ? "" : issues[0].Describe());
}

TEST_F(LayoutCheckTest, EachBrokenRuleIsNamed) {
  const auto issues = CheckScreen(
      // Two buttons sharing 40 px: an overlap (their labels too).
      Widget("Retry", 0, 0, 320, 90, kButton, Label("RETRY")) + "," +
          Widget("Home", 280, 0, 320, 90, kButton, Label("HOME")) + "," +
          // A label with an icon drawn over its letters.
          Widget("Next", -600, 300, 320, 90, kButton,
                 Label("NEXT") + "," + Widget("Icon", 0, 0, 80, 80, kImage)) +
          "," +
          // A word too long for its box.
          Widget("Title", -600, -300, 200, 60,
                 R"(, {"type": "Text", "text": "CONGRATULATIONS", "fontSize": 48})") +
          "," +
          // Past the right edge.
          Widget("Card", 900, -300, 300, 200, kButton),
      // The banner's rectangle at the bottom centre, over the lowest button.
      {Rect{760, 0, 400, 90}});
  const std::vector<std::string> kinds = Kinds(issues);
  auto has = [&](const std::string& k) {
    return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
  };
  EXPECT_TRUE(has("overlap Canvas/Retry")) << ::testing::PrintToString(kinds);
  EXPECT_TRUE(has("covered Canvas/Next/Label")) << ::testing::PrintToString(kinds);
  EXPECT_TRUE(has("overflow Canvas/Title")) << ::testing::PrintToString(kinds);
  EXPECT_TRUE(has("offscreen Canvas/Card")) << ::testing::PrintToString(kinds);
  EXPECT_FALSE(has("reserved Canvas/Retry")) << "the banner is below it";
  EXPECT_FALSE(has("covered Canvas/Retry/Label")) << "a button's own image is its background";
}

TEST_F(LayoutCheckTest, TheBannerIsReservedAndMasksHideWhatTheyClip) {
  const auto issues =
      CheckScreen(Widget("Low", 0, -500, 320, 80, kButton, Label("LOW")) + "," +
                      // A scroll view: the cards past its edge are clipped, not off the screen.
                      Widget("Scroll", 0, 200, 1200, 300, kImage + R"(, {"type": "Mask"})",
                             Widget("Card0", -400, 0, 300, 280, kButton) + "," +
                                 Widget("Card5", 1600, 0, 300, 280, kButton)),
                  {Rect{640, 0, 640, 100}});
  EXPECT_EQ(Kinds(issues),
            (std::vector<std::string>{"reserved Canvas/Low", "reserved Canvas/Low/Label"}));
}

TEST_F(LayoutCheckTest, WhatAFullScreenPanelHidesIsNotLookedAt) {
  // The HUD's counter under the pause panel's tab: the panel's backdrop hides the HUD.
  const auto issues = CheckScreen(
      Widget("Counter", -800, 450, 260, 100, R"(, {"type": "Text", "text": "5/5"})") + "," +
      Widget("Pause", 0, 0, 1920, 1080,
             R"(, {"type": "Image", "color": {"r": 0, "g": 0, "b": 0, "a": 0.9}})",
             Widget("Tab", -800, 450, 300, 100, kButton, Label("RESUME"))));
  EXPECT_TRUE(issues.empty()) << (issues.empty() ? "" : issues[0].Describe());
}

TEST_F(LayoutCheckTest, APanelThatMustHideWhatIsBehindIsOpaque) {
  CheckScreen(Widget("Info", 0, 0, 1920, 1080,
                     R"(, {"type": "Image", "color": {"r": 0, "g": 0, "b": 0, "a": 0.9}})") +
              "," +
              Widget("Loading", 0, 0, 1920, 1080,
                     R"(, {"type": "Image", "color": {"r": 0, "g": 0, "b": 0, "a": 1}})"));
  EXPECT_TRUE(LayoutCheck::CheckOpaque(At("Canvas/Info")));
  EXPECT_FALSE(LayoutCheck::CheckOpaque(At("Canvas/Loading")));
}

TEST_F(LayoutCheckTest, TheScriptCommandFailsOnAnOverlapAtTheScreenSizeAsked) {
  CheckScreen(Widget("A", -300, 0, 320, 90, kButton) + "," + Widget("B", 300, 0, 320, 90, kButton));
  EXPECT_EQ(Run({"layout-check", "Canvas"}).kind, ScriptStatus::kDone);
  // On a narrow screen matched by width the two stay apart; moved together they meet.
  EXPECT_EQ(Run({"screen-size", "1024", "768"}).kind, ScriptStatus::kDone);
  EXPECT_EQ(systems.ui->ScreenSize().x, 1024.f);
  At("Canvas/B").transform().SetLocalPosition({-100, 0, 0});
  const ScriptStatus s = Run({"layout-check", "Canvas"});
  ASSERT_EQ(s.kind, ScriptStatus::kFailed);
  EXPECT_NE(s.message.find("overlap: Canvas/A and Canvas/B"), std::string::npos) << s.message;
  EXPECT_NE(s.message.find("1024x768"), std::string::npos) << s.message;
  EXPECT_EQ(Run({"layout-check", "Nowhere"}).kind, ScriptStatus::kFailed);
}

}  // namespace
}  // namespace engine::test
