// Automation commands for the layout check: `screen-size W H` lays the UI out for another screen
// (a phone, a 4:3 tablet) headless or in a window, `layout-check PATH...` fails with what the
// check finds under each object (the banners on screen are reserved), `expect-opaque PATH...`
// fails for a panel that lets what is behind it show; `layout-report PATH...` logs what the check
// finds without failing (for looking around).

#include <charconv>
#include <string>

#include "platform/automation/script_command.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/os/screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/window/layout_check.h"

namespace engine {
namespace {

constexpr std::size_t kShown = 12;  // problems listed in a failure

bool ParseSide(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 64 && out <= 8192;
}

ScriptStatus ScreenSize(const ScriptArgs& a, ScriptContext& ctx) {
  if (ctx.calls > 0) return ScriptStatus::Done();  // a frame to lay out again
  int w = 0, h = 0;
  if (!ParseSide(a[1], w) || !ParseSide(a[2], h))
    return ScriptStatus::Fail("a screen side is a whole number of pixels from 64 to 8192");
  Screen::SetSize(w, h);
  if (UiSystem* ui = ctx.world.GetSystem<UiSystem>()) {
    ui->SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
    ui->SetSafeArea({0, 0, static_cast<float>(w), static_cast<float>(h)});
  }
  return ScriptStatus::Pending();
}

// The problems under the objects named, or the reason they cannot be looked at.
std::string Collect(const ScriptArgs& a, ScriptContext& ctx, std::vector<LayoutIssue>& issues) {
  const LayoutCheck check(LayoutCheck::DefaultMetrics());
  const std::vector<Rect> banners = LayoutCheck::BannerRects(ctx.world);
  for (std::size_t i = 1; i < a.size(); ++i) {
    GameObject* root = ctx.world.Find(a[i], true);
    if (!root) return "no object at " + a[i];
    if (!root->ActiveInHierarchy()) return a[i] + " is not shown";
    for (LayoutIssue& issue : check.Check(*root, banners)) issues.push_back(std::move(issue));
  }
  return {};
}

ScriptStatus Report(const ScriptArgs& a, ScriptContext& ctx) {
  std::vector<LayoutIssue> issues;
  if (std::string why = Collect(a, ctx, issues); !why.empty()) return ScriptStatus::Fail(why);
  const glm::vec2 screen = ScreenSizeOf(ctx.world);
  for (const LayoutIssue& issue : issues)
    Log::Infof("layout {}x{}: {}", screen.x, screen.y, issue.Describe());
  return ScriptStatus::Done();
}

ScriptStatus Check(const ScriptArgs& a, ScriptContext& ctx) {
  std::vector<LayoutIssue> issues;
  if (std::string why = Collect(a, ctx, issues); !why.empty()) return ScriptStatus::Fail(why);
  if (issues.empty()) return ScriptStatus::Done();
  const glm::vec2 screen = ScreenSizeOf(ctx.world);
  std::string why = std::to_string(issues.size()) + " layout problem(s) at " +
                    std::to_string(static_cast<int>(screen.x)) + "x" +
                    std::to_string(static_cast<int>(screen.y)) + ":";
  for (std::size_t i = 0; i < issues.size() && i < kShown; ++i)
    why += "\n  " + issues[i].Describe();
  return ScriptStatus::Fail(why);
}

ScriptStatus ExpectOpaque(const ScriptArgs& a, ScriptContext& ctx) {
  for (std::size_t i = 1; i < a.size(); ++i) {
    GameObject* panel = ctx.world.Find(a[i], true);
    if (!panel) return ScriptStatus::Fail("no object at " + a[i]);
    if (std::optional<LayoutIssue> issue = LayoutCheck::CheckOpaque(*panel))
      return ScriptStatus::Fail(issue->Describe());
  }
  return ScriptStatus::Done();
}

}  // namespace

REGISTER_SCRIPT_COMMAND("screen-size", "screen-size WIDTH HEIGHT", ScreenSize)
REGISTER_SCRIPT_COMMAND("layout-check", "layout-check PATH...", Check)
REGISTER_SCRIPT_COMMAND("layout-report", "layout-report PATH...", Report)
REGISTER_SCRIPT_COMMAND("expect-opaque", "expect-opaque PATH...", ExpectOpaque)

}  // namespace engine
