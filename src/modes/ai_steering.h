#pragma once
// How the opponents' driver (and the autopilot) turns the route's wish into a steering input at
// speed. Below `kGripSteerFrom` the driver snaps to full lock once the route turns away, which
// is what makes a slow car round a hairpin; at race speed full lock turns the car far faster than
// the tyres hold and it spins. There the driver steers in proportion to how far off its aim it
// is, no harder than the tyres hold at that speed, and steers into a slide to catch it.

namespace ai_steering {

// From this speed (km/h) the steering is held within the tyres' grip.
inline constexpr float kGripSteerFrom = 50.f;
// The largest steering input the tyres hold is this over the speed in m/s: the sideways grip of
// the race cars (about 22 m/s^2) over the yaw one unit of input gives them (about 1.1 rad/s).
inline constexpr float kGripPerSteer = 20.f;
// How quickly the driver wants its heading error gone (1/s).
inline constexpr float kAimRate = 3.f;
// Yaw rate (rad/s) per unit of steering input the cars turn with at speed.
inline constexpr float kYawPerSteer = 1.1f;
// The car's velocity this far (radians) off its heading is a slide the driver steers into.
inline constexpr float kSlideAngle = 0.07f;

struct SteerCase {
  float snapped = 0.f;      // the route's own steering: -1, +1 or a small value in between
  float aim_angle = 0.f;    // radians from the car's heading to where the route wants it (right +)
  float slide_angle = 0.f;  // radians from the car's heading to its velocity (right +)
  float speed = 0.f;        // km/h
  float full_lock = 15.f;   // degrees the front wheels turn at full input
};

// The steering input in [-1, 1].
float Steer(const SteerCase& c);

// The slide angle to put in a SteerCase for a car travelling (side, ahead) in its own frame:
// atan2(side, ahead), or 0 when the travel lies plainly within kSlideAngle of the heading (Steer
// treats any angle within it as no slide, and an arctangent a step is worth sparing).
float SlideAngle(float side, float ahead);
// The tangent of an angle plainly below kSlideAngle: atan(0.069) = 0.06889 rad.
inline constexpr float kNoSlideRatio = 0.069f;

// Whether the direction (side, ahead) lies more than `angle` (0 to pi/2) off straight ahead:
// atan2(|side|, ahead) > angle. `within` is the tangent of an angle plainly below `angle` (by far
// more than the arctangent's rounding): directions inside it are told without the arctangent.
bool OffMoreThan(float side, float ahead, float angle, float within);
// The largest steering input the tyres hold at `speed` (km/h), 1 at low speed.
float SteerLimit(float speed);

}  // namespace ai_steering
