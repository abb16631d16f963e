// The player car's particles and lamps in a shipped desert race: nitro flames and their stage
// colours, an opponent's particles keeping still, knocks in a row leaving the buttons where they
// were, the brake lamps' colours and the trail paint, and headless particle systems that play
// without making particles.

#include <gtest/gtest.h>

#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/car_properties.h"
#include "level/effects/lights_manager.h"
#include "level/effects/particles_manager.h"
#include "level/game_play_manager.h"
#include "level/shipped_level.h"
#include "level/vehicle/vxt_mobile_buttons.h"
#include "modes/ai_manager.h"
#include "modes/vxt_ai_car_controller.h"
#include "platform/core/world.h"
#include "platform/physics/collision.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/trail_renderer.h"

namespace stuntcar::test {
namespace {

// Fixture that runs a desert race for a second and then fetches the player's particles, the lamps
// and the event hub. The tests mostly raise events on the hub and look at what the two managers
// made of them.
class ParticlesLightsTest : public ::testing::Test {
 protected:
  ParticlesLightsTest() : level_(/*mode=*/1, /*level=*/0, /*environment=*/2, "Desert", 11) {}

  void SetUp() override {
    ASSERT_TRUE(level_.Loaded());
    level_.Advance(1.f);
    particles_ = ParticlesManager::OfPlayer();
    lights_ = LightsManager::instance.Get();
    hub_ = EventManager::instance.Get();
    ASSERT_TRUE(particles_ && lights_ && hub_);
  }

  // Evaluates the gradient at 1, the end of a particle's life, which is where the stage colour is
  // checked.
  static engine::Color EndColour(const engine::ParticleSystem& p) {
    return p.colorOverLifetime.color.Evaluate(1.f);
  }

  ShippedLevel level_;
  ParticlesManager* particles_ = nullptr;
  LightsManager* lights_ = nullptr;
  EventManager* hub_ = nullptr;
};

TEST_F(ParticlesLightsTest, NitroShowsItsFlamesInTheColourOfItsStage) {
  hub_->OnNitroPlay.Invoke();
  ASSERT_EQ(particles_->NitroParticles.size(), 2u);
  for (const auto& flame : particles_->NitroParticles) {
    EXPECT_TRUE(flame->gameObject().ActiveInHierarchy());
    EXPECT_TRUE(flame->isPlaying());
  }
  engine::ParticleSystem& flame = *particles_->NitroParticlesForChange.front().Particle;
  // The alpha is kept from before the first stage: a stage replaces red, green and blue of the
  // start colour but leaves its transparency. The end of the gradient, in contrast, becomes fully
  // opaque.
  const float alpha = flame.main.startColor.a;
  hub_->OnCarBoosterVersionChange.Invoke(ButtonType::Nitro, 1);
  EXPECT_EQ(EndColour(flame), engine::Color(0, 0, 1, 1));
  EXPECT_EQ(flame.main.startColor, engine::Color(0, 0, 1, alpha));
  hub_->OnCarBoosterVersionChange.Invoke(ButtonType::Nitro, 2);
  EXPECT_EQ(EndColour(flame), engine::Color(1, 0, 0, 1));
  // Another button or stage changes nothing.
  hub_->OnCarBoosterVersionChange.Invoke(ButtonType::None, 1);
  // One check after both calls covers them. The flame is red from stage 2, so had the None call
  // been taken for a stage 1, it would have turned blue.
  hub_->OnCarBoosterVersionChange.Invoke(ButtonType::Nitro, 3);
  EXPECT_EQ(EndColour(flame), engine::Color(1, 0, 0, 1));
  hub_->OnNitroStop.Invoke();
  // The flames' objects are switched off, not merely stopped, so the next nitro has to activate
  // them again before they can play.
  for (const auto& f : particles_->NitroParticles) EXPECT_FALSE(f->gameObject().ActiveSelf());
}

TEST_F(ParticlesLightsTest, AnOpponentsParticlesKeepStill) {
  AIManager* opponents = AIManager::instance.Get();
  ASSERT_TRUE(opponents && !opponents->OpponentCars.empty() && opponents->OpponentCars.front());
  auto* theirs = opponents->OpponentCars.front()->gameObject().GetComponent<ParticlesManager>();
  ASSERT_NE(theirs, nullptr);
  // These events carry no car, and the hub is shared by the whole level. An opponent's manager
  // therefore has to stay still by its own IsAi state.
  hub_->OnNitroPlay.Invoke();
  hub_->OnDriftPlay.Invoke();
  for (const auto& p : theirs->NitroParticles) EXPECT_FALSE(p->isPlaying());
  for (const auto& p : theirs->DriftParticles) EXPECT_FALSE(p->isPlaying());
  EXPECT_TRUE(theirs->IsAi);
  hub_->OnDriftStop.Invoke();
  hub_->OnNitroStop.Invoke();
}

TEST_F(ParticlesLightsTest, KnocksInARowLeaveTheButtonsWhereTheyWere) {
  VXT_MobileButtons* controls = level_.World().FindObjectOfType<VXT_MobileButtons>();
  ASSERT_NE(controls, nullptr);
  // The resting place is taken before the first knock, and the controls must return to exactly
  // this value, with no tolerance.
  const glm::vec3 rest = controls->transform().LocalPosition();
  engine::Collision knock;
  // The knock gets one contact with default values, so that a listener reading the first contact
  // finds one.
  knock.contacts.push_back({});
  for (int i = 0; i < 4; ++i) {
    hub_->OnCollisionPoint.Invoke(knock);
    // After 0.3 s the controls are still away from rest, so each following knock arrives in the
    // middle of the last jolt. If a knock took the current position as the resting place, the
    // controls would wander a little further each time.
    level_.Advance(0.3f);
    EXPECT_NE(controls->transform().LocalPosition(), rest) << "knock " << i << " jolts them";
  }
  level_.Advance(1.5f);
  EXPECT_EQ(controls->transform().LocalPosition(), rest);
}

TEST_F(ParticlesLightsTest, APropBurstPlaysOnlyForATypeThatHasOne) {
  ASSERT_EQ(particles_->DestructableParticles.size(), 1u);
  engine::ParticleSystem& stone = *particles_->DestructableParticles.front();
  CarParticlesLink& link = CarParticlesLink::Of(&particles_->gameObject());
  // The link found through the car's object is the player's own ParticlesManager seen through its
  // base class, so calls on the link can be checked on particles_.
  ASSERT_EQ(&link, static_cast<CarParticlesLink*>(particles_));
  link.PlayDestructableParticles(glm::vec3(1, 2, 3), DestructableObjectType::None);
  // The list holds a single burst, so a type numbered 7 must not be used as an index into it. Both
  // calls come before the Stone one, because after that the burst is playing and would prove
  // nothing.
  link.PlayDestructableParticles(glm::vec3(1, 2, 3), static_cast<DestructableObjectType>(7));
  EXPECT_FALSE(stone.isPlaying());
  link.PlayDestructableParticles(glm::vec3(4, 5, 6), DestructableObjectType::Stone);
  EXPECT_TRUE(stone.isPlaying());
  EXPECT_EQ(stone.transform().Position(), glm::vec3(4, 5, 6));
  link.SetWaterParticlesStatus(true, PuddleType::Mud);
  EXPECT_TRUE(particles_->MudParticles.front()->isPlaying());
  // Mud starts its own particles only; the water ones stay inactive. Ending the puddle then
  // switches the mud object off as a whole.
  EXPECT_FALSE(particles_->WaterParticles.front()->gameObject().ActiveSelf());
  link.SetWaterParticlesStatus(false, PuddleType::Mud);
  EXPECT_FALSE(particles_->MudParticles.front()->gameObject().ActiveSelf());
}

TEST_F(ParticlesLightsTest, BrakingLightsTheLampsRedAndTheReleasePutsThemBack) {
  // The game state selects the lamps' colour: red while RUNNING, white in the CUTSCENE part below.
  // It has to be set before the brake event is raised.
  GamePlayManager::Instance->CurrentGameState = GameState::RUNNING;
  lights_->AssignOrignalYRotationOfPlayerCam();
  ASSERT_TRUE(lights_->BrakeLights);
  engine::Material& lamps = *lights_->BrakeLights;
  const engine::Color off = lights_->brakesOrignalColour, lit = lights_->brakesLitColour;
  // Read while the lamps are unlit, as the value that the release has to restore.
  const engine::Color lens = lamps.GetColor("_Color");
  EXPECT_GT(lens.r, 2 * lens.g) << "the unlit lamps are red, not white";
  // All four channels are scaled, alpha included, because the emission colours are compared as
  // whole colours. Lit lamps use the factor 1.058929 and released ones 0.9.
  auto scaled = [](const engine::Color& c, float k) {
    return engine::Color(c.r * k, c.g * k, c.b * k, c.a * k);
  };
  ASSERT_EQ(lights_->BrakeLamps.size(), 2u);
  hub_->OnBrakeStart.Invoke();
  EXPECT_EQ(lamps.GetColor("_Color"), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(lamps.GetColor("_EmissionColor"), scaled(lit, 1.058929f));
  for (const auto& lamp : lights_->BrakeLamps) EXPECT_TRUE(lamp->Enabled());
  hub_->OnBrakeStop.Invoke();
  for (const auto& lamp : lights_->BrakeLamps) EXPECT_FALSE(lamp->Enabled());
  EXPECT_EQ(lamps.GetColor("_Color"), lens) << "released, the lamps are their own red again";
  EXPECT_EQ(lamps.GetColor("_EmissionColor"), scaled(off, 0.9f));
  // Outside the race the lamps glow white.
  GamePlayManager::Instance->CurrentGameState = GameState::CUTSCENE;
  hub_->OnBrakeStart.Invoke();
  EXPECT_EQ(lamps.GetColor("_Color"), engine::Color::White());
  // This is white scaled by the same 1.058929 as the red above, alpha again included.
  EXPECT_EQ(lamps.GetColor("_EmissionColor"),
            engine::Color(1.058929f, 1.058929f, 1.058929f, 1.058929f));
}

TEST_F(ParticlesLightsTest, TheStageTrailPaintIsNeverRedNorTheCarsOwn) {
  const CarModel* car = ScriptableobjectManager::instance->CurrentCar();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(std::count(lights_->ALLPaintsList.begin(), lights_->ALLPaintsList.end(), Paints::Red),
            0);
  EXPECT_EQ(
      std::count(lights_->ALLPaintsList.begin(), lights_->ALLPaintsList.end(), car->CurrentPaint),
      0);
  // The colours are looked up from the paint data as well, since two paint types could share one
  // colour and the check on types above would miss that.
  engine::Color red, own;
  for (const PaintData& p :
       ScriptableobjectManager::instance->CarsScriptableObjectData->_PaintsData) {
    if (p.PaintType == Paints::Red) red = p.PaintColour;
    if (p.PaintType == car->CurrentPaint) own = p.PaintColour;
  }
  EXPECT_NE(lights_->EnhancedNitroColor, red);
  // The loop ends only because GetRandomColour takes the colour it returns out of the list. That
  // way every paint in the list is tried once, whatever the random order.
  while (!lights_->ALLPaintsList.empty()) {
    const engine::Color c = lights_->GetRandomColour();
    EXPECT_NE(c, red);
    // A car in its Orignal paint is left out of this comparison, so the own colour matters only
    // when another paint is chosen.
    if (car->CurrentPaint != Paints::Orignal) EXPECT_NE(c, own);
  }
  lights_->SetEnhancedColour();
  for (const auto& trail : lights_->LightsTrailRenderer)
    EXPECT_EQ(trail->startColor(), lights_->EnhancedNitroColor);
}

// Headless a world's render system has nothing to draw into: its particle systems play and end
// their cycles, and its trails keep their settings, without making particles or points.
TEST(HeadlessEffects, SystemsPlayWithoutMakingParticlesOrTrailPoints) {
  engine::World world(1);
  world.MakeCurrent();
  world.AddSystem(std::make_unique<engine::RenderSystem>(world));
  ASSERT_FALSE(engine::RenderSystem::IsDrawn(world));
  engine::GameObject& flame = world.CreateObject("Flame");
  auto* looping = flame.AddComponent<engine::ParticleSystem>();
  // At this rate the 30 frames of the first loop, half a second, would emit about 50 particles if
  // any were made.
  looping->emission.rateOverTime = 100;
  engine::GameObject& puff = world.CreateObject("Puff");
  auto* burst = puff.AddComponent<engine::ParticleSystem>();
  burst->main.loop = false;
  // The burst emits for 0.4 s and its particles would live 0.5 s, so it can last 0.9 s. It must
  // still play after 30 frames (0.5 s) and be over after 90 (1.5 s).
  burst->main.duration = 0.4f;
  burst->main.startLifetime = 0.5f;
  burst->emission.bursts.push_back({0.f, 30});
  auto* trail = world.CreateObject("Trail").AddComponent<engine::TrailRenderer>();
  looping->Play();
  burst->Play();
  for (int i = 0; i < 30; ++i) {
    // The trail moves one unit every frame, so a drawn one would have laid points by the end of
    // the loop.
    trail->transform().SetPosition(glm::vec3(0.f, 0.f, static_cast<float>(i)));
    world.Frame(1.f / 60.f);
  }
  EXPECT_TRUE(looping->isPlaying());
  EXPECT_EQ(looping->particleCount(), 0);
  EXPECT_EQ(trail->positionCount(), 0);
  EXPECT_TRUE(burst->isPlaying());
  for (int i = 0; i < 60; ++i) world.Frame(1.f / 60.f);
  EXPECT_FALSE(burst->isPlaying()) << "a one-shot burst still ends by itself";
}

}  // namespace
}  // namespace stuntcar::test
