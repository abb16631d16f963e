/*
 * Runs a particle effect: each late update ages and moves the live particles, drops the expired
 * ones, then makes those due in the time just passed. elapsed_ is the shared clock; less the start
 * delay it gives the cycle time that emission, isEmitting and time() work from. Timed emission and
 * Emit both end in Spawn, which applies the particle limit. An idle system leaves the late update
 * phase, so whatever gives it work, Play or a new particle, must join it again.
 */
#include "platform/render/particle_system.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace engine {

REGISTER_COMPONENT(ParticleSystem)

namespace {

// Bounds the work of one very long frame: a looping system emits at most this many cycles' bursts.
constexpr double kMaxBurstCycles = 64;

}  // namespace

// Seeded from the instance, not the world's source: effects never shift the game's random draws.
ParticleSystem::ParticleSystem() : random_(InstanceId() * 0x9E3779B97F4A7C15ull + 1) {}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
  if (!withChildren) return {this};
  std::vector<ParticleSystem*> out = gameObject().GetComponentsInChildren<ParticleSystem>();
  if (std::find(out.begin(), out.end(), this) == out.end()) out.insert(out.begin(), this);
  return out;
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* ps : Family(withChildren)) {
    if (ps->state_ == State::Playing) continue;
    // Only a stopped system starts over, delay included; a paused one goes on from its elapsed
    // time and carried fraction.
    if (ps->state_ == State::Stopped) {
      ps->elapsed_ = 0;
      ps->rate_carry_ = 0;
    }
    ps->state_ = State::Playing;
    ps->RejoinPhase(kLateUpdate);
  }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  for (ParticleSystem* ps : Family(withChildren)) {
    ps->state_ = State::Stopped;
    // Without the clear, live particles keep moving until they expire, since Simulate ages them in
    // the stopped state too.
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps->particles_.clear();
  }
}

void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* ps : Family(withChildren))
    if (ps->state_ == State::Playing) ps->state_ = State::Paused;
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* ps : Family(withChildren)) ps->particles_.clear();
}

void ParticleSystem::Emit(int count) {
  Emit(ParticleEmitParams{}, count);
}

void ParticleSystem::Emit(const ParticleEmitParams& params, int count) {
  for (int i = 0; i < count; ++i) Spawn(params);
}

bool ParticleSystem::isEmitting() const {
  if (state_ != State::Playing || !emission.enabled) return false;
  const double local = elapsed_ - main.startDelay;
  return local >= 0 && (main.loop || local < main.duration);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (!particles_.empty() || state_ == State::Playing) return true;
  if (!withChildren) return false;
  for (const ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>())
    if (ps != this && (!ps->particles_.empty() || ps->state_ == State::Playing)) return true;
  return false;
}

float ParticleSystem::time() const {
  const double local = std::max(0.0, elapsed_ - main.startDelay);
  // The lower limit keeps a zero duration out of fmod. With duration 5 and local time 12, a loop
  // reports 2 and a one-shot 5.
  const double d = std::max(static_cast<double>(main.duration), 1e-3);
  return static_cast<float>(main.loop ? std::fmod(local, d) : std::min(local, d));
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  Color c = p.startColor;
  if (colorOverLifetime.enabled) {
    // Runs from 0 at birth to 1 at death: a life of 4 seconds with 1 left gives 0.75.
    const float age = p.startLifetime > 0 ? 1.f - p.remainingLifetime / p.startLifetime : 1.f;
    const Color g = colorOverLifetime.color.Evaluate(age);
    c = Color(c.r * g.r, c.g * g.g, c.b * g.b, c.a * g.a);
  }
  return c;
}

void ParticleSystem::OnEnable() {
  if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  state_ = State::Stopped;
  particles_.clear();
}

void ParticleSystem::LateUpdate() {
  // Neither playing nor holding particles, drawn or not, a frame changes nothing (most effects
  // wait like this between their moments): the frames pass it over until Play or a particle.
  if (state_ != State::Playing && particles_.empty()) {
    LeavePhase(kLateUpdate);
    return;
  }
  const Clock& clock = gameObject().world().clock();
  const float dt = (main.useUnscaledTime ? clock.unscaledDeltaTime() : clock.deltaTime()) *
                   std::max(main.simulationSpeed, 0.f);
  if (RenderSystem::IsDrawn(gameObject().world()))
    Simulate(dt);
  else
    AdvanceUndrawn(dt);
}

// Nothing draws the particles: the cycle runs on (so a one-shot system still ends once its
// last particle would be gone) without making any.
void ParticleSystem::AdvanceUndrawn(float dt) {
  particles_.clear();
  if (state_ != State::Playing) return;
  elapsed_ += dt;
  // With no particles to wait for, a full lifetime is added instead: delay 1, duration 5 and
  // lifetime 5 end it at 11 elapsed seconds.
  if (!main.loop && elapsed_ - main.startDelay >= main.duration + main.startLifetime)
    state_ = State::Stopped;
}

void ParticleSystem::Simulate(float dt) {
  if (state_ == State::Paused) return;
  // Done before emission, because Spawn places new particles where they belong at the end of this
  // frame; moving them here as well would count the time twice.
  for (Particle& p : particles_) {
    p.remainingLifetime -= dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
  if (state_ != State::Playing) return;

  const double before = elapsed_;
  elapsed_ += dt;
  if (emission.enabled) EmitBetween(before - main.startDelay, elapsed_ - main.startDelay);
  if (!main.loop && elapsed_ - main.startDelay >= main.duration && particles_.empty())
    state_ = State::Stopped;
}

// Emission over local cycle time [from, to).
void ParticleSystem::EmitBetween(double from, double to) {
  if (to <= from) return;
  const double d = std::max(static_cast<double>(main.duration), 1e-3);
  const double end = main.loop ? std::numeric_limits<double>::infinity() : d;
  const double lo = std::max(from, 0.0), hi = std::min(to, end);
  if (hi > lo && emission.rateOverTime > 0) {
    const double rate = emission.rateOverTime;
    // Kept from before the update, as the times below need it. Rate 10, carry 0.5 and 0.1 seconds
    // make 1.5: one particle, with 0.5 carried on. It left (1 - 0.5) / 10 = 0.05 seconds in, so
    // its age is 0.05.
    const double carry = rate_carry_;
    rate_carry_ += rate * (hi - lo);
    const double n = std::floor(rate_carry_);
    rate_carry_ -= n;
    // The k-th particle leaves when the running count reaches k.
    for (int k = 1; k <= static_cast<int>(n); ++k)
      Spawn({}, static_cast<float>(to - (lo + (k - carry) / rate)));
  }
  for (const ParticleBurst& burst : emission.bursts) {
    if (burst.time < 0 || burst.time > d) continue;
    // A frame can touch several cycles. With d = 5 and a frame from 4.9 to 5.1, cycles 0 and 1 are
    // tried; a burst at time 0 fires for cycle 1, at t = 5, with age 0.1.
    const double first = main.loop ? std::floor(lo / d) : 0;
    const double last = main.loop ? std::min(std::floor(to / d), first + kMaxBurstCycles) : 0;
    for (double c = first; c <= last; ++c) {
      const double t = c * d + burst.time;
      // The upper bound is open and the next frame starts on it, so a burst right on the border
      // fires once.
      if (t >= from && t < to && t >= 0 && t <= end)
        for (int i = 0; i < burst.count; ++i) Spawn({}, static_cast<float>(to - t));
    }
  }
}

void ParticleSystem::Spawn(const ParticleEmitParams& params, float age) {
  if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
  Particle p;
  p.startLifetime = params.startLifetime.value_or(main.startLifetime);
  age = std::max(age, 0.f);
  p.remainingLifetime = p.startLifetime - age;
  if (p.remainingLifetime <= 0) return;
  const Transform& t = transform();
  p.position = params.position.value_or(t.Position());
  if (params.velocity) {
    p.velocity = *params.velocity;
  } else {
    const float spread = glm::radians(std::clamp(shape.angle, 0.f, 180.f));
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone's cap. At
    // 25 degrees the cosine runs from 1 on the axis to about 0.906 at the edge.
    const float cos_theta = 1.f - random_.Value() * (1.f - std::cos(spread));
    const float sin_theta = std::sqrt(std::max(0.f, 1.f - cos_theta * cos_theta));
    const float phi = random_.Value() * glm::two_pi<float>();
    const glm::vec3 local(sin_theta * std::cos(phi), sin_theta * std::sin(phi), cos_theta);
    p.velocity = t.Rotation() * local * main.startSpeed;
  }
  // Makes up the time since it left: at speed 5 and age 0.05 it starts 0.25 along its path, so one
  // long frame gives a trail instead of a clump.
  p.position += p.velocity * age;
  p.startSize = params.startSize.value_or(main.startSize);
  p.startColor = params.startColor.value_or(main.startColor);
  particles_.push_back(p);
  // Emit may reach an idle system that has left the phase; without this its particles would hang
  // still.
  RejoinPhase(kLateUpdate);
}

}  // namespace engine
