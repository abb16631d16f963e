/*
 * Reads the current world's clocks for the awaitables; with no world each reading is zero, so a
 * timed wait made then counts from zero.
 */
#include "platform/core/routine.h"

#include "platform/core/world.h"

namespace engine::detail {

double GameTimeNow() {
  World* w = World::Current();
  return w ? w->clock().time() : 0.0;
}
double RealTimeNow() {
  World* w = World::Current();
  return w ? w->clock().unscaledTime() : 0.0;
}
long long FrameNow() {
  World* w = World::Current();
  return w ? w->clock().frameCount() : 0;
}
long long FixedStepNow() {
  World* w = World::Current();
  return w ? w->clock().fixedStepCount() : 0;
}

}  // namespace engine::detail
