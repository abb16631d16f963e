// GetComponent keeps its last answers per object: they must stay those of a walk over the
// object's components through adds, destruction and more types asked for than it keeps.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.h"

namespace engine {
namespace {

class Base : public Component {};
class Derived : public Base {};
class Other : public Component {};
template <int N>
class Numbered : public Component {};

// What the walk over the components finds first.
template <class T>
T* Walk(const GameObject& g) {
  for (const auto& c : g.Components())
    if (T* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

TEST(ComponentLookupTest, AnswersFollowTheComponentListThroughAddsAndDestruction) {
  World world;
  world.MakeCurrent();
  GameObject& g = world.CreateObject("Car");
  auto check = [&](const std::string& when) {
    // Asked twice, so the second answer comes from what was kept; more types than it keeps.
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(g.GetComponent<Base>(), Walk<Base>(g)) << when;
      EXPECT_EQ(g.GetComponent<Derived>(), Walk<Derived>(g)) << when;
      EXPECT_EQ(g.GetComponent<Other>(), Walk<Other>(g)) << when;
      EXPECT_EQ(g.GetComponent<Numbered<1>>(), Walk<Numbered<1>>(g)) << when;
      EXPECT_EQ(g.GetComponent<Numbered<2>>(), Walk<Numbered<2>>(g)) << when;
      EXPECT_EQ(g.GetComponent<const Other>(), Walk<const Other>(g)) << when;
    }
  };
  check("empty");
  Derived* derived = g.AddComponent<Derived>();
  check("one derived");
  EXPECT_EQ(g.GetComponent<Base>(), derived);
  g.AddComponent<Base>();
  g.AddComponent<Other>();
  g.AddComponent<Numbered<2>>();
  check("four");
  EXPECT_EQ(g.GetComponent<Base>(), derived);  // the first in the list, still
  Object::Destroy(*derived);
  world.Frame(0.02f);  // destruction takes effect at the end of the frame
  check("derived destroyed");
  EXPECT_EQ(g.GetComponent<Derived>(), nullptr);
  EXPECT_NE(g.GetComponent<Base>(), nullptr);
  g.AddComponent<Numbered<1>>();
  check("added after a destruction");
}

}  // namespace
}  // namespace engine
