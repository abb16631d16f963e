/*
 * Public face of the physics scene: it finds or creates the system for a world, checks arguments
 * and registration state, and hands the work to Impl. Components register here, and their State()
 * records link them to the Bullet objects. Bodies keep their solid colliders as children, while
 * colliders with an object of their own are in the singles list, so operations on the whole scene
 * have to visit both.
 */
#include "platform/physics/physics_system.h"

#include "platform/physics/physics_system_impl.h"

namespace engine {

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>(this)) {}

PhysicsSystem::~PhysicsSystem() {
  // Components outliving the system (never in practice: objects go first) must not point here.
  for (Rigidbody* rb : std::vector<Rigidbody*>(impl_->bodies)) RemoveBody(*rb);
  // Both loops walk copies, since removal may edit the lists being walked.
  for (Collider* c : std::vector<Collider*>(impl_->singles)) RemoveCollider(*c);
}

PhysicsSystem& PhysicsSystem::Of(World& world) {
  if (auto* s = world.GetSystem<PhysicsSystem>()) return *s;
  return world.AddSystem(std::make_unique<PhysicsSystem>());
}

PhysicsSystem* PhysicsSystem::Current() {
  World* w = World::Current();
  return w ? w->GetSystem<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::FixedStep(float dt) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0.f)) return;
  impl_->Step(dt);
}

void PhysicsSystem::BeginUpdate() {
  // Game code may move transforms between steps and frames; the flag makes the next query push
  // those changes before it looks at the scene.
  impl_->sync_needed = true;
}
void PhysicsSystem::LateFrame() {
  impl_->sync_needed = true;
}

glm::vec3 PhysicsSystem::Gravity() const {
  return impl_->gravity;
}

void PhysicsSystem::SetGravity(const glm::vec3& g) {
  impl_->gravity = g;
  // Bullet does not integrate sleeping bodies, so a resting one would not respond to the new
  // gravity until something else woke it.
  for (Rigidbody* rb : impl_->bodies) rb->WakeUp();
}

void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    Log::Errorf("IgnoreLayerCollision: layers must be 0..31, got {} and {}", a, b);
    return;
  }
  // Sets one direction of the pair; calling it both ways keeps the matrix symmetric, so
  // LayersIgnored can test a single row. Ignoring layers 3 and 5 sets bit 5 (32) in row 3 and bit
  // 3 (8) in row 5.
  auto set = [&](int x, int y) {
    if (ignore)
      impl_->ignore[x] |= 1u << y;
    else
      impl_->ignore[x] &= ~(1u << y);
  };
  set(a, b);
  set(b, a);
  // Existing pairs are filtered again.
  for (Rigidbody* rb : impl_->bodies) impl_->Refilter(rb->State()->rb.get());
  for (Collider* c : impl_->singles) impl_->Refilter(c->State()->object.get());
}

int PhysicsSystem::CollisionMask(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return kAllLayers;
  // The row holds ignored layers, so its complement is the layers met: with only layer 5 ignored,
  // 32 becomes -33, every bit set but bit 5.
  return ~static_cast<int>(impl_->ignore[layer]);
}

bool PhysicsSystem::LayersIgnored(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (impl_->ignore[a] >> b) & 1u;
}

void PhysicsSystem::SyncTransforms() {
  impl_->Sync();
}

void PhysicsSystem::AddBody(Rigidbody& body) {
  if (body.State()->rb) return;
  impl_->AddBody(body);
}

void PhysicsSystem::RemoveBody(Rigidbody& body) {
  impl_->RemoveBody(body);
}

void PhysicsSystem::AddCollider(Collider& collider) {
  // A non-null system marks a collider as registered, which makes a repeated add harmless.
  if (collider.State()->system) return;
  impl_->AttachCollider(collider);
}

void PhysicsSystem::RemoveCollider(Collider& collider) {
  ColliderState& s = *collider.State();
  if (!s.system) return;
  impl_->DetachCollider(collider);
  // Cleared after detaching. Contacts also reads this null to drop the exit events of a collider
  // that has left the scene.
  s.system = nullptr;
}

void PhysicsSystem::RebuildCollider(Collider& collider) {
  impl_->Rebuild(collider);
}

void PhysicsSystem::BodyChanged(Rigidbody& body) {
  BodyState& s = *body.State();
  if (!s.rb) return;
  // A mesh on a body turns into its hull while the body moves, and back when it stops.
  std::vector<Collider*> children = s.children;
  // Walks the copy because detaching and attaching can change the body's own child list. The
  // layout and flags follow once the new shapes are in place.
  for (Collider* c : children) {
    impl_->DetachCollider(*c);
    impl_->AttachCollider(*c);
  }
  impl_->LayoutBody(body);
  impl_->ApplyBodyFlags(body);
  impl_->Refilter(s.rb.get());
  // Triggers that follow the body are not among its children, so their pairs are filtered again
  // here.
  for (Collider* c : impl_->singles)
    if (c->State()->body == &body) impl_->Refilter(c->State()->object.get());
}

void PhysicsSystem::BodyMassChanged(Rigidbody& body) {
  if (body.State()->rb) impl_->UpdateMass(body);
}

void PhysicsSystem::ColliderMaterialChanged(Collider&) {
  // Materials are read per contact by the contact callback; nothing to rebuild.
}

void PhysicsSystem::AddWheel(WheelCollider& wheel) {
  // Keeps a wheel from being listed twice when it is added again.
  if (std::find(impl_->wheels.begin(), impl_->wheels.end(), &wheel) == impl_->wheels.end())
    impl_->wheels.push_back(&wheel);
}

void PhysicsSystem::RemoveWheel(WheelCollider& wheel) {
  std::erase(impl_->wheels, &wheel);
}

std::size_t PhysicsSystem::BodyCount() const {
  return impl_->bodies.size();
}
std::size_t PhysicsSystem::ColliderCount() const {
  // A collider is either a single or a body's child: 3 singles and two bodies with 2 and 4
  // children give 9.
  std::size_t n = impl_->singles.size();
  for (Rigidbody* rb : impl_->bodies) n += rb->State()->children.size();
  return n;
}

}  // namespace engine
