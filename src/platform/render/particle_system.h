#pragma once
// A particle system: emits particles from its object (at a rate, in bursts, or on Emit) that fly
// along a cone and die after their lifetime. The simulation runs every frame (LateUpdate, on game
// time unless main.useUnscaledTime) with the system's own seeded random source, so a run holds the
// same live particles whenever it is drawn, and the count can be inspected.
//
// Headless (RenderSystem::IsDrawn false) a system keeps its play state and cycle but makes no
// particles: only a picture needs them.
//
// Play, Stop, Pause and Clear act on the child systems too unless told otherwise. Stop ends the
// emission and lets live particles finish (or clears them with StopEmittingAndClear). A system
// that does not loop plays one cycle and stops by itself once its last particle is gone.
// `isPlaying` is true from Play until a Stop or that natural end.

#include <glm/vec3.hpp>

#include <optional>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/render/particle_modules.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

struct Particle {
  glm::vec3 position{0.f};  // world space
  glm::vec3 velocity{0.f};
  float startSize = 1.f;
  Color startColor;
  float startLifetime = 1.f;
  float remainingLifetime = 1.f;
};

// Overrides for Emit; unset values come from the main settings and the shape.
struct ParticleEmitParams {
  std::optional<glm::vec3> position;
  std::optional<glm::vec3> velocity;
  std::optional<float> startSize;
  std::optional<Color> startColor;
  std::optional<float> startLifetime;
};

class ParticleSystem : public Component {
 public:
  ParticleMainModule main;
  ParticleEmissionModule emission;
  ParticleShapeModule shape;
  ParticleColorOverLifetimeModule colorOverLifetime;
  bool rendererEnabled = true;  // drawn at all (the emission goes on when false)
  // Drawn as a streak along its flight, this many metres long per metre a second of speed (speed
  // lines, sparks); 0 draws each particle as a round puff.
  float velocityStretch = 0.f;
  RECORD_FIELDS(main, emission, shape, colorOverLifetime, rendererEnabled, velocityStretch)

  ParticleSystem();

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits at once, whatever the state; the particles live and move unless the system is paused.
  void Emit(int count);
  void Emit(const ParticleEmitParams& params, int count);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  // Not playing and no particle left.
  bool isStopped() const { return state_ == State::Stopped && particles_.empty(); }
  // Playing and inside the emission part of the cycle.
  bool isEmitting() const;
  // Emitting or holding live particles (with the children when asked).
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const;

  const std::vector<Particle>& particles() const { return particles_; }
  // A particle's colour now: start colour, times the colour over lifetime when enabled.
  Color ColorOf(const Particle& p) const;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  enum class State { Stopped, Playing, Paused };
  std::vector<ParticleSystem*> Family(bool withChildren);
  void Simulate(float dt);
  void AdvanceUndrawn(float dt);
  void EmitBetween(double from, double to);
  // `age`: how long ago within this frame the particle left (it has flown and aged that much).
  void Spawn(const ParticleEmitParams& params, float age = 0.f);

  State state_ = State::Stopped;
  double elapsed_ = 0;  // since Play, including the start delay
  double rate_carry_ = 0;
  std::vector<Particle> particles_;
  Random random_;
};

}  // namespace engine
