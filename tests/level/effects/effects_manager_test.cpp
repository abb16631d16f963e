// The chase camera's band and the screen effects in a shipped desert race: nitro and drift widen
// the band by where the speed sits in it, the second nitro stage's extra top speed goes when the
// nitro stops, the air view and its return, and the drift assist's return and re-press.

#include <gtest/gtest.h>

#include "data/event_manager.h"
#include "level/checkpoints/fake_drift.h"
#include "level/effects/effects_manager.h"
#include "level/game_play_manager.h"
#include "level/shipped_level.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vxt_camera.h"
#include "platform/core/world.h"
#include "platform/render/particle_system.h"

namespace stuntcar::test {
namespace {

// Fixture that loads one desert level and runs it for a second before each test. The raw pointers
// stay valid only as long as level_, so it is declared before them and nothing is freed here.
class EffectsManagerTest : public ::testing::Test {
 protected:
  EffectsManagerTest() : level_(/*mode=*/1, /*level=*/0, /*environment=*/2, "Desert", 7) {}

  void SetUp() override {
    // A failed ASSERT in SetUp makes gtest skip the test body, so the tests below use the three
    // pointers without checking them again.
    ASSERT_TRUE(level_.Loaded());
    level_.Advance(1.f);
    fx_ = EffectsManager::instance.Get();
    chase_ = EffectsManager::ChaseCamera();
    car_ = GamePlayManager::Instance->_CarController.Get();
    ASSERT_TRUE(fx_ && chase_ && car_);
  }

  // Puts the camera's current view at `share` of its band.
  void ViewAt(float share) {
    // A straight interpolation from the bottom of the band to its top: with a band of 60 to 100 a
    // share of 0.5 gives 80.
    chase_->targetFieldOfView =
        chase_->TPSMinimumFOV + share * (chase_->TPSMaximumFOV - chase_->TPSMinimumFOV);
  }

  ShippedLevel level_;
  EffectsManager* fx_ = nullptr;
  VXT_Camera* chase_ = nullptr;
  VXT_CarControllerV3* car_ = nullptr;
};

TEST_F(EffectsManagerTest, NitroOnTheGroundWidensTheBandByItsShareAndTheStopRestoresIt) {
  const float top = fx_->_OrignalmaxTPSFOV, bottom = fx_->_OrignalminTPSFOV;
  ASSERT_GT(top, bottom);
  car_->isGrounded = true;
  // The view has to be placed before the nitro starts, because the widening depends on where it
  // sits. Halfway, the top gains 32.5 of the possible 65 and the bottom 20 of the possible 40.
  ViewAt(0.5f);
  fx_->StartNitro();
  EXPECT_FLOAT_EQ(chase_->TPSMaximumFOV, top + 0.5f * 65.f);
  EXPECT_FLOAT_EQ(chase_->TPSMinimumFOV, bottom + 0.5f * 40.f);
  EXPECT_TRUE(FakeDrift::Instance->IsUsingNos);
  fx_->StopNitro();
  EXPECT_FLOAT_EQ(chase_->TPSMaximumFOV, top);
  EXPECT_FLOAT_EQ(chase_->TPSMinimumFOV, bottom);
  EXPECT_FALSE(FakeDrift::Instance->IsUsingNos);

  // In the air the band stays.
  car_->isGrounded = false;
  // The level is not advanced in this test, so no physics step overwrites the isGrounded value set
  // by hand.
  fx_->StartNitro();
  EXPECT_FLOAT_EQ(chase_->TPSMaximumFOV, top);
  fx_->StopNitro();
}

TEST_F(EffectsManagerTest, ABandOfNoWidthHasNoPositionInIt) {
  // With both ends at 60 the position would be (75 - 60) / 0. The expected answer is a plain 0, so
  // that no infinity or NaN gets into the field of view.
  chase_->TPSMinimumFOV = chase_->TPSMaximumFOV = 60.f;
  chase_->targetFieldOfView = 75.f;
  EXPECT_EQ(EffectsManager::BandPosition(*chase_, false), 0.f);
  chase_->TPSMinimumFOV = 70.f;  // turned over
  EXPECT_EQ(EffectsManager::BandPosition(*chase_, true), 0.f);
}

TEST_F(EffectsManagerTest, EverySecondStageGivesItsTopSpeedBackWhenTheNitroStops) {
  car_->isGrounded = true;
  // One whole nitro runs first, so that the tuned speed is the one a stop leaves behind. Each
  // round below must come back to exactly that value.
  fx_->StartNitro();
  fx_->StopNitro();
  const float tuned = car_->maxspeed;
  // The second round shows that the 10 is given back every time: a leftover from the first would
  // make the top speed climb from nitro to nitro.
  for (int round = 0; round < 2; ++round) {
    fx_->StartNitro();
    const float nitro = car_->maxspeed;
    fx_->IncreaseParticleVersion(ButtonType::Nitro, 2);
    EXPECT_FLOAT_EQ(car_->maxspeed, nitro + 10.f) << "round " << round;
    fx_->StopNitro();
    EXPECT_FLOAT_EQ(car_->maxspeed, tuned) << "round " << round;
  }
  // Outside nitro, or for another button, nothing happens.
  fx_->IncreaseParticleVersion(ButtonType::Nitro, 2);
  fx_->IncreaseParticleVersion(ButtonType::None, 2);
  EXPECT_FLOAT_EQ(car_->maxspeed, tuned);
}

TEST_F(EffectsManagerTest, DriftRaisesTheBottomOfTheBandToAtLeast85) {
  // The view is put at the very bottom of the band, yet the drift must still lift that bottom to
  // 85 or more, with 210 as the upper limit. The top stays where it was.
  ViewAt(0.f);
  fx_->StartDrift();
  EXPECT_FLOAT_EQ(chase_->TPSMaximumFOV, fx_->_OrignalmaxTPSFOV);
  EXPECT_GE(chase_->TPSMinimumFOV, 85.f);
  EXPECT_LE(chase_->TPSMinimumFOV, 210.f);
  fx_->StopDrift();
  EXPECT_FLOAT_EQ(chase_->TPSMinimumFOV, fx_->_OrignalminTPSFOV);
  EXPECT_FLOAT_EQ(chase_->TPSRotationDamping, fx_->_OrignalRotationDamping);
}

TEST_F(EffectsManagerTest, AJumpTakesTheAirViewAndTheLandingGivesItBack) {
  // Distance and height are read before the jump, since the air view is checked as an offset from
  // them: 2 further back and 1.1 higher.
  const float distance = chase_->TPSDistance, height = chase_->TPSHeight;
  fx_->OnAirCameraChange();
  EXPECT_EQ(chase_->TPSMaximumFOV, 100.f);
  EXPECT_EQ(chase_->TPSMinimumFOV, 90.f);
  EXPECT_EQ(chase_->cameraMode, CameraMode::FIXED);
  EXPECT_FLOAT_EQ(chase_->TPSDistance, distance + 2.f);
  EXPECT_FLOAT_EQ(chase_->TPSHeight, height + 1.1f);
  fx_->OnGroundReturnCameraChange();
  EXPECT_EQ(chase_->cameraMode, CameraMode::TPS);
  EXPECT_FLOAT_EQ(chase_->TPSMaximumFOV, fx_->_OrignalmaxTPSFOV);
  EXPECT_FLOAT_EQ(chase_->TPSMinimumFOV, fx_->_OrignalminTPSFOV);
  EXPECT_FLOAT_EQ(chase_->TPSDistance, distance);
}

TEST_F(EffectsManagerTest, TheLevelsEndPutsTheScreenEffectsAway) {
  fx_->PlaySpeedParticle();
  fx_->EnableSpeedVignette();
  level_.Advance(0.2f);
  // Both effects must be seen running first. Otherwise the checks after the level's end would pass
  // even if nothing had ever been shown.
  ASSERT_TRUE(fx_->speedParticle->isPlaying());
  ASSERT_TRUE(fx_->speedVignette.front()->gameObject().ActiveSelf());
  EventManager::instance->OnLevelComplete.Invoke();
  EXPECT_FALSE(fx_->speedParticle->isPlaying());
  for (const auto& image : fx_->speedVignette) EXPECT_FALSE(image->gameObject().ActiveSelf());
}

TEST_F(EffectsManagerTest, ADriftTakenUpAgainDuringTheReturnEndsWithTheDriverOff) {
  FakeDrift& drift = *FakeDrift::Instance.Get();
  drift.StartDrift();
  engine::Component* driver = drift.AICONTROLLER.Get();
  ASSERT_NE(driver, nullptr);
  EXPECT_TRUE(driver->Enabled());
  level_.Advance(0.5f);
  // The stop switches the driver off at once, while the body goes on turning back for a while.
  // That leaves a span in which the drift can be pressed again.
  drift.StopDrift();
  EXPECT_FALSE(driver->Enabled());
  level_.Advance(0.2f);  // the body is still turning back
  ASSERT_TRUE(drift.IsReturning());
  drift.StartDrift();
  EXPECT_TRUE(driver->Enabled());
  // This ends 0.7 s after the first stop, longer than the 0.6 s allowed below for a whole return.
  // A return still running from that stop would have ended the new drift by now.
  level_.Advance(0.5f);
  EXPECT_TRUE(drift.IsDrifting) << "the old return must not end the new drift";
  drift.StopDrift();
  level_.Advance(0.6f);
  EXPECT_FALSE(drift.IsDrifting);
  EXPECT_FALSE(driver->Enabled());
  EXPECT_TRUE(EffectsManager::instance->DriftButton->gameObject().ActiveSelf());
}

TEST_F(EffectsManagerTest, NoDriftWhileNitroBurns) {
  FakeDrift& drift = *FakeDrift::Instance.Get();
  car_->isGrounded = true;
  fx_->StartNitro();
  drift.StartDrift();
  EXPECT_FALSE(drift.IsDrifting);
  drift.StopDrift();
  // The drift was refused, so AICONTROLLER may still be empty. It is tested for that before its
  // Enabled is asked.
  EXPECT_TRUE(!drift.AICONTROLLER || !drift.AICONTROLLER->Enabled());
  fx_->StopNitro();
}

}  // namespace
}  // namespace stuntcar::test
