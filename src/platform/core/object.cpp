/*
 * Objects get a fresh life token and a rising id at construction; destroy requests go to the
 * current world, or nowhere without one.
 */
#include "platform/core/object.h"

#include "platform/core/world.h"

namespace engine {
namespace {
std::uint64_t next_instance_id = 1;
}

Object::Object() : life_(std::make_shared<LifeToken>()), id_(next_instance_id++) {}

Object::~Object() = default;

void Object::Destroy(Object* object, float delay) {
  if (object == nullptr || !object->IsAlive()) return;
  if (World* world = World::Current()) world->Destroy(*object, delay);
}

}  // namespace engine
