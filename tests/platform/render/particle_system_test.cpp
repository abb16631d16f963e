// Particle systems: play, stop, pause and emit with a live particle count, bursts and one-shot
// systems ending by themselves, children played with their parent, and game versus real time.

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/particle_system.h"

namespace engine {
namespace {

// Drives particle systems through a World in fixed frames of 1/16 s and checks state and live
// count after each stretch. Make builds a system that stays stopped until a test acts on it, Run
// advances the shared clock, and the tests then read counts, flags and single particles. The
// expected counts follow from rate, lifetime and elapsed frames, so changing kFrame, the rate of
// ten a second or the one-second life means working the numbers out again.
constexpr float kFrame = 1.f / 16;  // exact in binary, so emission counts are exact

class ParticleTest : public ::testing::Test {
 protected:
  // The object is inactive while the component is added and set up, so playOnAwake is already
  // false when activation would act on it; the system starts stopped and empty.
  ParticleSystem& Make(const char* name, Transform* parent = nullptr) {
    GameObject& g = world.CreateObject(name, parent);
    g.SetActive(false);
    auto* ps = g.AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 1.f;
    ps->emission.rateOverTime = 10.f;
    g.SetActive(true);
    return *ps;
  }
  void Run(float seconds) {
    // The added half rounds to the nearest whole frame before the cast truncates: 0.5625 / 0.0625
    // gives 9 frames.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world.Frame(kFrame);
  }
  World world;
};

TEST_F(ParticleTest, PlayEmitsAtItsRateAndStopLetsParticlesDie) {
  ParticleSystem& ps = Make("Speedlines");
  Run(1.f);
  EXPECT_EQ(ps.particleCount(), 0) << "nothing before Play";
  EXPECT_TRUE(ps.isStopped());

  ps.Play();
  EXPECT_TRUE(ps.isPlaying());
  Run(0.5625f);
  EXPECT_EQ(ps.particleCount(), 5) << "one every 0.1 s";
  EXPECT_TRUE(ps.isEmitting());
  // 2.0625 s have passed after this and twenty particles were born; those from 1.1 s to 2.0 s are
  // younger than a second, which leaves ten.
  Run(1.5f);
  EXPECT_EQ(ps.particleCount(), 10) << "one second of lifetime at ten a second";

  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_FALSE(ps.isStopped()) << "live particles finish their lives";
  EXPECT_GT(ps.particleCount(), 0);
  Run(1.f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isStopped());

  ps.Play();
  Run(0.5f);
  ps.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleTest, AnIdleSystemLeavesTheFrameUntilPlayOrAParticle) {
  ParticleSystem& ps = Make("Dust");
  world.Frame(kFrame);
  EXPECT_TRUE(ps.HasLeftPhase(Component::kLateUpdate)) << "stopped and empty";

  ps.Emit(2);
  EXPECT_FALSE(ps.HasLeftPhase(Component::kLateUpdate));
  Run(0.5f);
  ASSERT_EQ(ps.particleCount(), 2);
  EXPECT_FLOAT_EQ(ps.particles()[0].remainingLifetime, 0.5f) << "aged every frame";
  Run(0.5f);
  EXPECT_EQ(ps.particleCount(), 0);
  world.Frame(kFrame);
  EXPECT_TRUE(ps.HasLeftPhase(Component::kLateUpdate));

  ps.Play();
  EXPECT_FALSE(ps.HasLeftPhase(Component::kLateUpdate));
  Run(0.5625f);
  EXPECT_EQ(ps.particleCount(), 5) << "the same emission as a system that never left";
}

TEST_F(ParticleTest, EmitWorksInAnyStateAndPauseFreezes) {
  ParticleSystem& ps = Make("Coins");
  ParticleEmitParams params;
  params.position = glm::vec3(5, 1, 0);
  params.startSize = 2.f;
  ps.Emit(params, 3);
  ASSERT_EQ(ps.particleCount(), 3);
  EXPECT_EQ(ps.particles()[0].position, glm::vec3(5, 1, 0));
  EXPECT_EQ(ps.particles()[0].startSize, 2.f);
  EXPECT_FALSE(ps.isPlaying()) << "emitting by hand does not start the system";

  ps.Pause();
  // Pause does not hold a system that is not playing: the three particles age 0.5 s here and
  // another 0.5625 s after the resume, past their one-second life. Had they been frozen, the count
  // at the end would be 8, not 5.
  Run(0.5f);
  ps.Play();
  ps.Pause();
  EXPECT_TRUE(ps.isPaused());
  const float t = ps.time();
  Run(2.f);
  EXPECT_EQ(ps.particleCount(), 3) << "a paused system neither ages nor emits";
  EXPECT_EQ(ps.time(), t);
  ps.Play();
  EXPECT_TRUE(ps.isPlaying());
  Run(0.5625f);
  EXPECT_EQ(ps.particleCount(), 5) << "resumed: the hand-emitted ones died, five new";

  ps.Clear();
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isPlaying());
}

TEST_F(ParticleTest, OneShotBurstPlaysOnceAndEndsByItself) {
  ParticleSystem& debris = Make("Debris");
  debris.main.loop = false;
  debris.main.duration = 0.5f;
  debris.emission.rateOverTime = 0;
  debris.emission.bursts = {{0.f, 30}, {0.2f, 5}};
  debris.Play();
  world.Frame(kFrame);
  EXPECT_EQ(debris.particleCount(), 30);
  Run(0.25f);
  EXPECT_EQ(debris.particleCount(), 35) << "the second burst at 0.2 s";
  EXPECT_TRUE(debris.isPlaying()) << "still playing while its particles live";
  // 1.3125 s in total: the second burst, born by 0.25 s, is past its one-second life, and the 0.5
  // s duration is over, so nothing keeps the system playing.
  Run(1.f);
  EXPECT_EQ(debris.particleCount(), 0);
  EXPECT_FALSE(debris.isPlaying());
  EXPECT_TRUE(debris.isStopped());

  // A looping system fires its bursts once per cycle.
  ParticleSystem& fountain = Make("Fountain");
  fountain.main.duration = 0.5f;
  // Lives far longer than the run keep each burst in the count, so three bursts of 4 add up to 12.
  fountain.main.startLifetime = 10.f;
  fountain.emission.rateOverTime = 0;
  fountain.emission.bursts = {{0.f, 4}};
  fountain.Play();
  Run(1.25f);
  EXPECT_EQ(fountain.particleCount(), 12) << "cycles starting at 0, 0.5 and 1.0";
}

TEST_F(ParticleTest, ChildrenPlayAndStopWithTheirParent) {
  ParticleSystem& nitro = Make("Nitro");
  ParticleSystem& flame = Make("Flame", &nitro.transform());
  ParticleSystem& smoke = Make("Smoke", &flame.transform());
  ParticleSystem& spare = Make("Spare", &nitro.transform());
  spare.gameObject().SetActive(false);

  nitro.Play();
  EXPECT_TRUE(flame.isPlaying());
  EXPECT_TRUE(smoke.isPlaying());
  EXPECT_FALSE(spare.isPlaying()) << "inactive children stay out";
  nitro.Stop();
  EXPECT_FALSE(flame.isPlaying());
  EXPECT_FALSE(smoke.isPlaying());

  nitro.Play(false);
  EXPECT_TRUE(nitro.isPlaying());
  EXPECT_FALSE(flame.isPlaying());
  Run(0.5f);
  EXPECT_TRUE(nitro.IsAlive());
  // Both children were stopped before a frame ran and hold no particles, so clearing the parent
  // alone is enough.
  nitro.Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(nitro.IsAlive());
}

TEST_F(ParticleTest, PlayOnAwakeGameTimeAndColourOverLifetime) {
  GameObject& g = world.CreateObject("Splash");
  // Make is not used because it turns playOnAwake off; here the default must last until
  // activation.
  g.SetActive(false);
  auto* ps = g.AddComponent<ParticleSystem>();
  ps->main.startLifetime = 2.f;
  ps->main.startColor = Color(1, 0.5f, 0.5f, 1);
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = Gradient::TwoKey(Color::White(), Color(0, 0, 1, 0));
  EXPECT_FALSE(ps->isPlaying());
  g.SetActive(true);
  EXPECT_TRUE(ps->isPlaying()) << "plays when its object is shown";

  world.clock().SetTimeScale(0);
  Run(1.f);
  EXPECT_EQ(ps->particleCount(), 0) << "game time stands still at scale 0";
  ps->main.useUnscaledTime = true;
  Run(1.f);
  ASSERT_EQ(ps->particleCount(), 10);
  // The first left at 0.1 s: 0.9 s into its 2 s life, 45 % of the way down the gradient.
  const Particle& oldest = ps->particles().front();
  EXPECT_NEAR(oldest.remainingLifetime, 1.1f, 1e-4f);
  // The gradient colour multiplies the start colour. At 0.45, red and alpha fall to 0.55 and green
  // to 0.5 * 0.55 = 0.275, while blue stays 1 in the gradient and so keeps the start's 0.5.
  const Color c = ps->ColorOf(oldest);
  EXPECT_NEAR(c.r, 0.55f, 1e-4f);
  EXPECT_NEAR(c.g, 0.275f, 1e-4f);
  EXPECT_NEAR(c.b, 0.5f, 1e-4f);
  EXPECT_NEAR(c.a, 0.55f, 1e-4f);

  g.SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0) << "hiding the object clears it";
  EXPECT_FALSE(ps->isPlaying());
}

}  // namespace
}  // namespace engine
