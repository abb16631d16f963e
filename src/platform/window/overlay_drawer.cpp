/*
 * Paints banners, the consent form and a full-screen ad from the SDK system's present state, and
 * decides whether a press belongs to one of them. Draw paints in that order, so the ad ends up on
 * top; Press asks in the reverse order, so the topmost overlay answers first. Both take their
 * rectangles from OverlayLayout, so callers must pass the same width, height and dpi to each for
 * presses to match the picture. Nothing is remembered between calls.
 */
#include "platform/window/overlay_drawer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/world.h"
#include "platform/sdk/ads_sdk.h"
#include "platform/sdk/consent_sdk.h"
#include "platform/sdk/sdk_system.h"
#include "platform/window/overlay_layout.h"
#include "platform/window/ui_drawer.h"

namespace engine {
namespace {

bool Inside(const Rect& r, glm::vec2 p) {
  // Points exactly on an edge count as inside, on all four sides.
  return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
}

const char* FormatTitle(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial:
      return "Advertisement";
    case AdFormat::Rewarded:
      return "Rewarded video";
    case AdFormat::AppOpen:
      return "Welcome back";
    case AdFormat::Banner:
      break;
  }
  return "Advertisement";
}

}  // namespace

void OverlayDrawer::Draw(World& world, UiDrawer& text, float width, float height, float dpi) {
  SdkSystem* sdks = world.GetSystem<SdkSystem>();
  if (!sdks) return;
  for (const AdsSdk::BannerInfo& b : sdks->ads().VisibleBanners()) {
    const Rect r = OverlayLayout::Banner(width, height, dpi, b.size, b.position);
    text.FillRect(r, Color(0.93f, 0.93f, 0.95f, 1.f));
    text.DrawText("Ad  " + b.adUnitId, r, r.height * 0.4f, Color(0.2f, 0.2f, 0.25f, 1.f));
  }
  if (const std::optional<ConsentFormKind> form = sdks->consent().ShowingForm()) {
    text.FillRect({0, 0, width, height}, Color(0, 0, 0, 0.55f));
    const Rect p = OverlayLayout::ConsentPanel(width, height);
    text.FillRect(p, Color(0.97f, 0.97f, 0.97f, 1.f));
    // Text follows the panel's height: a 240 pixel panel gives 21.6, and a title of about 28. The
    // title's band starts at 0.7 of the height and the body's ends at 0.65, so the two do not
    // overlap.
    const float s = p.height * 0.09f;
    text.DrawText(*form == ConsentFormKind::Consent ? "Your privacy choices" : "Privacy options",
                  {p.x, p.y + p.height * 0.7f, p.width, p.height * 0.25f}, s * 1.3f,
                  Color(0.1f, 0.1f, 0.15f, 1.f), TextAlignment::MiddleCenter, true);
    text.DrawText(
        "This app and its partners use data to show ads. Your answer is saved when "
        "this form closes.",
        {p.x + p.width * 0.08f, p.y + p.height * 0.2f, p.width * 0.84f, p.height * 0.45f}, s,
        Color(0.2f, 0.2f, 0.25f, 1.f));
  }
  if (const std::optional<AdsSdk::ShowingInfo> ad = sdks->ads().ShowingAd()) {
    // Almost opaque, and drawn after the banners and the form, so it hides them nearly completely.
    text.FillRect({0, 0, width, height}, Color(0.05f, 0.05f, 0.08f, 0.96f));
    const float s = std::min(width, height) * 0.07f;
    text.DrawText(FormatTitle(ad->format), {0, height * 0.5f, width, height * 0.2f}, s,
                  Color::White(), TextAlignment::MiddleCenter, true);
    // `since` has to be a reading of the same unscaled clock for this difference to mean elapsed
    // seconds.
    const double shown = world.clock().unscaledTime() - ad->since;
    // Held at 0 for an ad that has run its time but is not yet marked played. Rounding up below
    // shows "5 s" with 4.2 seconds left, so "0 s" appears only when no time remains.
    const double left = std::max(0.0, sdks->ads().config().duration - shown);
    std::string line = ad->played ? (ad->format == AdFormat::Rewarded ? "Reward earned" : "")
                                  : fmt::format("{} s", static_cast<int>(std::ceil(left)));
    // An ad without a length has nothing to count down and would otherwise show "0 s" until it is
    // played.
    if (sdks->ads().config().duration <= 0 && !ad->played) line = "";
    text.DrawText(line, {0, height * 0.35f, width, height * 0.15f}, s * 0.6f,
                  Color(0.8f, 0.8f, 0.85f, 1.f));
    // Drawn from the ad's first frame, whether or not it has played; Press accepts it just as
    // early.
    const Rect c = OverlayLayout::CloseButton(width, height);
    text.FillRect(c, Color(1, 1, 1, 0.9f));
    text.DrawText("X", c, c.height * 0.6f, Color(0.05f, 0.05f, 0.08f, 1.f),
                  TextAlignment::MiddleCenter, true);
  }
}

bool OverlayDrawer::Press(World& world, glm::vec2 point, float width, float height, float dpi) {
  SdkSystem* sdks = world.GetSystem<SdkSystem>();
  if (!sdks) return false;
  // The ad takes the press wherever it lands, but closes only when the button is hit.
  if (sdks->ads().ShowingAd()) {
    if (Inside(OverlayLayout::CloseButton(width, height), point)) sdks->ads().CloseShowingAd();
    return true;
  }
  // The form takes every press too and does nothing with it here.
  if (sdks->consent().ShowingForm()) return true;
  // A banner blocks just its own strip; a press elsewhere returns false and stays with the caller.
  for (const AdsSdk::BannerInfo& b : sdks->ads().VisibleBanners())
    if (Inside(OverlayLayout::Banner(width, height, dpi, b.size, b.position), point)) return true;
  return false;
}

}  // namespace engine
