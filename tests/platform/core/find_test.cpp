// Searches by tag answer from the world's index: the same objects, in creation order, as a walk
// over every object, through tag changes, deactivation and destruction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"

namespace engine {
namespace {

// What a walk over the world's objects finds, as FindAllWithTag promises.
std::vector<GameObject*> Walk(const std::vector<GameObject*>& created, std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* g : created)
    if (g->IsAlive() && g->ActiveInHierarchy() && g->Tag() == tag) out.push_back(g);
  return out;
}

TEST(FindTest, TagSearchesFollowTagsActivityAndDestruction) {
  World world;
  std::vector<GameObject*> created;
  for (int i = 0; i < 8; ++i) created.push_back(&world.CreateObject("O" + std::to_string(i)));
  created.push_back(&world.CreateObject("Child", &created[0]->transform()));

  auto check = [&](const char* when) {
    for (std::string_view tag : {"Player", "Enemy", "Untagged", "None"}) {
      const std::vector<GameObject*> expect = Walk(created, tag);
      EXPECT_EQ(world.FindAllWithTag(tag), expect) << when << ", tag " << tag;
      EXPECT_EQ(world.FindWithTag(tag), expect.empty() ? nullptr : expect.front())
          << when << ", tag " << tag;
    }
  };
  check("fresh");

  // Tagged out of creation order: the answer still comes in creation order.
  created[5]->SetTag("Enemy");
  created[1]->SetTag("Enemy");
  created[8]->SetTag("Enemy");
  created[3]->SetTag("Player");
  created[6]->SetTag("Enemy");
  check("tagged");

  created[6]->SetTag("Player");  // moves between tags
  created[1]->SetTag("Untagged");
  created[5]->SetTag("Enemy");  // same tag again
  check("retagged");

  created[0]->SetActive(false);  // hides its child too
  check("deactivated");
  created[0]->SetActive(true);

  world.Destroy(*created[3]);
  check("destroy pending");
  world.Frame(1.f / 60);
  created.erase(created.begin() + 3);
  check("destroyed");

  // An object made after the destruction joins at the end.
  created.push_back(&world.CreateObject("Late"));
  created.back()->SetTag("Player");
  check("late");
}

}  // namespace
}  // namespace engine
