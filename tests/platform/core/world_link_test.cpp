// A typed link lives in one World, reads empty once its owner is destroyed, and is not cleared by
// an owner that did not make it; GetOrAdopt finds a component that has not registered yet.

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/core/world_link.h"

namespace engine {
namespace {

class Greeter {
 public:
  virtual ~Greeter() = default;
  virtual int Id() const = 0;
};

class GreeterComponent : public Component, public Greeter {
 public:
  int id = 0;
  int Id() const override { return id; }
};

TEST(WorldLinkTest, ARegistrationBelongsToItsWorldAndDiesWithItsOwner) {
  World a, b;
  a.MakeCurrent();
  EXPECT_EQ(WorldLink<Greeter>::Get(), nullptr);
  auto* first = a.CreateObject("First").AddComponent<GreeterComponent>();
  first->id = 1;
  WorldLink<Greeter>::Set(*first, first);
  EXPECT_EQ(WorldLink<Greeter>::Get(&a), first);
  EXPECT_EQ(WorldLink<Greeter>::Get(&b), nullptr) << "another world has its own links";

  // A newer owner replaces the link; the older one leaving does not clear it.
  auto* second = a.CreateObject("Second").AddComponent<GreeterComponent>();
  second->id = 2;
  WorldLink<Greeter>::Set(*second, second);
  WorldLink<Greeter>::Clear(*first);
  ASSERT_NE(WorldLink<Greeter>::Get(&a), nullptr);
  EXPECT_EQ(WorldLink<Greeter>::Get(&a)->Id(), 2);

  a.Destroy(second->gameObject());
  a.Frame(1.f / 60.f);
  EXPECT_EQ(WorldLink<Greeter>::Get(&a), nullptr) << "the link empties with its owner";
}

TEST(WorldLinkTest, GetOrAdoptFindsTheFirstActiveImplementerAndRemembersAMiss) {
  World world;
  world.MakeCurrent();
  EXPECT_EQ(WorldLink<Greeter>::GetOrAdopt(), nullptr);
  GameObject& hidden = world.CreateObject("Hidden");
  hidden.SetActive(false);
  hidden.AddComponent<GreeterComponent>()->id = 1;
  EXPECT_EQ(WorldLink<Greeter>::GetOrAdopt(), nullptr) << "inactive objects are not adopted";

  // An object added since the miss is seen at once.
  auto* shown = world.CreateObject("Shown").AddComponent<GreeterComponent>();
  shown->id = 2;
  auto* later = world.CreateObject("Later").AddComponent<GreeterComponent>();
  later->id = 3;
  Greeter* found = WorldLink<Greeter>::GetOrAdopt();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Id(), 2) << "the first in creation order";
  EXPECT_EQ(WorldLink<Greeter>::Get(), found) << "adopted: registered from now on";
}

}  // namespace
}  // namespace engine
