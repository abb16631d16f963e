// Letterbox geometry of the cut-scene cameras, and which cut-scene set a car plays.

#include <gtest/gtest.h>

#include "level/intro/cutscene_cam_effects.h"
#include "platform/core/world.h"
#include "presentation/letterbox_effect.h"
#include "presentation/letterbox_effect_simple_cam.h"

namespace stuntcar::test {
namespace {

// The tolerance is absolute because the expected values are rounded: 6.1 / 13 = 0.46923 is written
// as 0.4692.
void ExpectRect(const engine::ViewportRect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-4);
  EXPECT_NEAR(r.y, y, 1e-4);
  EXPECT_NEAR(r.width, w, 1e-4);
  EXPECT_NEAR(r.height, h, 1e-4);
}

TEST(Letterbox, BandKeepsTheTargetAspectsShareOfTheHeight) {
  // The band's height is the inverse of the aspect, 6.1 / 13 = 0.4692, and the rest is halved
  // above and below: (1 - 0.4692) / 2 = 0.2654.
  ExpectRect(LetterboxEffect::BandRect(13, 6.1f), 0, 0.2654f, 1, 0.4692f);
  ExpectRect(LetterboxEffect::BandRect(2, 1), 0, 0.25f, 1, 0.5f);
  ExpectRect(LetterboxEffect::BandRect(0, 6.1f), 0, 0, 1, 1);  // a broken aspect: no band
}

TEST(Letterbox, RemovedBandKeepsTheAspectWithSideBars) {
  ExpectRect(LetterBoxEffectSimpleCam::PillarRect(13, 6.1f, 1300, 610), 0, 0, 1, 1);
  // The screen's aspect 1.7778 over the target's 2.1311 gives width 0.8342, leaving 0.0829 on each
  // side.
  ExpectRect(LetterBoxEffectSimpleCam::PillarRect(13, 6.1f, 1920, 1080), 0.08291f, 0, 0.83419f, 1);
  // A screen of size zero has no aspect, so the full viewport is expected.
  ExpectRect(LetterBoxEffectSimpleCam::PillarRect(13, 6.1f, 0, 0), 0, 0, 1, 1);
}

TEST(CutsceneSets, ModeWithoutItsOwnSetUsesTheFirst) {
  engine::World world;
  auto* cams = world.CreateObject("Car").AddComponent<CamEffects>();
  // With no sets at all the answer is -1, which is not a usable index.
  EXPECT_EQ(cams->IndexFor(Mode::Racing), -1);
  cams->CutScenesCamera.resize(2);
  cams->CutScenesCamera[0].ModeType = Mode::TimeTrail;
  cams->CutScenesCamera[1].ModeType = Mode::Chase;
  EXPECT_EQ(cams->IndexFor(Mode::Chase), 1);
  EXPECT_EQ(cams->IndexFor(Mode::Stunts), 0);
}

}  // namespace
}  // namespace stuntcar::test
