#pragma once
// Small value types shared by the physics components and queries.

#include <cstdint>

namespace engine {

// How AddForce and AddTorque read their vector.
enum class ForceMode {
  Force,           // continuous, mass-dependent (N): dv = F / m * dt
  Acceleration,    // continuous, mass-independent (m/s^2): dv = a * dt
  Impulse,         // instant, mass-dependent (N*s): dv = J / m
  VelocityChange,  // instant, mass-independent (m/s): dv = v
};

// Axes a body may not move or turn along (world axes), combined as bits.
struct RigidbodyConstraints {
  enum : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
  };
};

// Continuous modes sweep fast bodies so they do not tunnel through thin geometry.
enum class CollisionDetectionMode {
  Discrete,
  Continuous,
  ContinuousDynamic,
  ContinuousSpeculative
};

// Kept for the game's calls; the fixed step is not interpolated between frames.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

// Whether a query reports trigger colliders. UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Where the last CharacterController::Move touched something.
struct CollisionFlags {
  enum : int { None = 0, Sides = 1, Above = 2, Below = 4 };
};

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kAllLayers = -1;
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

}  // namespace engine
