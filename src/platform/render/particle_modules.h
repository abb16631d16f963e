#pragma once
// The settings groups of a particle system, named as scenes write them:
//   {"type": "ParticleSystem", "main": {"loop": false, "startColor": {...}},
//    "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 30}]},
//    "shape": {"angle": 25}, "colorOverLifetime": {"enabled": true, "color": {...}}}

#include <vector>

#include "platform/assets/fields.h"
#include "platform/core/color.h"
#include "platform/render/gradient.h"

namespace engine {

struct ParticleMainModule {
  float duration = 5.f;  // one emission cycle, seconds
  bool loop = true;
  float startDelay = 0.f;
  float startLifetime = 5.f;
  float startSpeed = 5.f;
  float startSize = 1.f;
  Color startColor = Color::White();
  int maxParticles = 1000;
  bool playOnAwake = true;
  float simulationSpeed = 1.f;
  bool useUnscaledTime = false;
  RECORD_FIELDS(duration, loop, startDelay, startLifetime, startSpeed, startSize, startColor,
                maxParticles, playOnAwake, simulationSpeed, useUnscaledTime)
};

struct ParticleBurst {
  float time = 0.f;  // into the cycle
  int count = 30;
  RECORD_FIELDS(time, count)
};

struct ParticleEmissionModule {
  bool enabled = true;
  float rateOverTime = 10.f;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  RECORD_FIELDS(enabled, rateOverTime, bursts)
};

// Particles leave along the object's forward axis, spread over a cone.
struct ParticleShapeModule {
  float angle = 25.f;  // degrees from the axis
  RECORD_FIELDS(angle)
};

struct ParticleColorOverLifetimeModule {
  bool enabled = false;
  Gradient color;  // over the particle's life, multiplied with its start colour
  RECORD_FIELDS(enabled, color)
};

}  // namespace engine
