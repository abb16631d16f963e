// Scene files: building trees with references, templates, loading by name with progress, and what
// survives a load.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/component_registry.h"
#include "platform/assets/ref_codec.h"
#include "platform/assets/resource_path.h"
#include "platform/assets/scene_builder.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {
namespace {

// Has one field of each reference kind the scene files use: an object, a component on another
// object, and a list of objects.
class Pointer : public Component {
 public:
  Ref<GameObject> Target;
  Ref<Pointer> Peer;
  std::vector<Ref<GameObject>> Items;
  float Speed = 1;
  std::string awake_saw;
  // Keeps what Target held at this moment, so a test can tell later whether references were
  // resolved before Awake ran.
  void Awake() override { awake_saw = Target ? Target->Name() : "none"; }
  RECORD_FIELDS(Target, Peer, Items, Speed)
};
REGISTER_COMPONENT(Pointer)

class Marker : public Component {};
REGISTER_COMPONENT(Marker)

class SceneFiles : public ::testing::Test {
 protected:
  SceneFiles() {
    // The test's name is part of the folder name, so tests in one run do not share files.
    // Leftovers of an earlier run are removed first.
    root = std::filesystem::temp_directory_path() /
           ("stuntcar-scenes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "Templates");
    // The root is process-wide, so the destructor puts this one back before the folder goes.
    old_root = AssetsRoot();
    SetAssetsRoot(root);
    // The position in this list is the scene's index: First is 0, Second 1 and Broken 2. Broken is
    // listed so that its load fails on the file's content and not on an unknown name.
    Write("scenes/build.json", R"(["First", "Second", "Broken"])");
    Write("scenes/First.json", R"({"objects": [
      {"name": "A", "components": [{"type": "Pointer", "Target": "B/Child", "Peer": "C", "Items": ["B", "C"],
                                    "Speed": 2.5}]},
      {"name": "B", "children": [{"name": "Child", "active": false}]},
      {"name": "C", "components": [{"type": "Pointer"}]},
      {"template": "Templates/Thing", "name": "ThingCopy", "position": [1, 2, 3]}
    ]})");
    Write("scenes/Second.json",
          R"({"objects": [{"name": "D", "components": [{"type": "Marker"}]}]})");
    // The text stops in the middle of an object, so parsing it must fail.
    Write("scenes/Broken.json", R"({"objects": [ {"name": "X", )");
    // Target is written from the template's own root name, "Thing/Part". It has to keep working
    // when a scene gives the copy another name, such as ThingCopy.
    Write("Templates/Thing.json", R"({"object": {"name": "Thing", "components": [{"type": "Pointer",
      "Target": "Thing/Part"}], "children": [{"name": "Part", "components": [{"type": "Marker"}]}]}})");
    // The world owns the manager; this plain pointer is valid as long as the world is.
    manager = &world.AddSystem(std::make_unique<SceneManager>(world));
  }
  ~SceneFiles() override {
    SetAssetsRoot(old_root);
    std::filesystem::remove_all(root);
  }
  // The folder must exist already, since ofstream does not make one. The temporary stream closes
  // at the end of the statement, so the text is on disk when Write returns.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }

  std::filesystem::path root, old_root;
  World world;
  SceneManager* manager;
};

TEST_F(SceneFiles, ReferencesResolveBeforeAwakeAndTemplatesInstantiate) {
  ASSERT_TRUE(manager->LoadSceneNow("First"));
  Pointer* a = world.Find("A")->GetComponent<Pointer>();
  ASSERT_NE(a, nullptr);
  // A comes before B in the file, so its Target points forward to an object not yet built when A
  // is read. Seeing "Child" in Awake shows that the whole tree is built and its references filled
  // in first.
  EXPECT_EQ(a->awake_saw, "Child") << "fields are read before Awake, inactive targets included";
  // The file just says "C"; as the field is a Ref<Pointer>, it resolves to the Pointer component
  // on that object.
  EXPECT_EQ(a->Peer.Get(), world.Find("C")->GetComponent<Pointer>());
  ASSERT_EQ(a->Items.size(), 2u);
  EXPECT_EQ(a->Items[1]->Name(), "C");
  EXPECT_FLOAT_EQ(a->Speed, 2.5f);

  GameObject* copy = world.Find("ThingCopy");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().Position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(copy->GetComponent<Pointer>()->Target->Name(), "Part");

  // A second instance refers to its own part, not the first one's.
  GameObject* again = Instantiate("Templates/Thing");
  ASSERT_NE(again, nullptr);
  // Compares addresses, since both copies have a child called Part and a name check could not tell
  // them apart.
  EXPECT_EQ(&again->GetComponent<Pointer>()->Target->transform(), again->transform().Find("Part"));
}

TEST_F(SceneFiles, AsyncLoadReportsProgressThenActivates) {
  ASSERT_TRUE(manager->LoadSceneNow("First"));
  std::vector<std::string> loaded;
  GameObject& listener = world.CreateObject("Listener");
  // The listener belongs to the old scene's world, so without this it would go away with A.
  world.KeepAcrossLoads(listener);
  manager->SceneLoaded.Add(&listener, [&](const std::string& name, int index) {
    loaded.push_back(name + "#" + std::to_string(index));
  });
  Ref<GameObject> old = world.Find("A");

  std::shared_ptr<AsyncOperation> op = manager->LoadSceneAsync("Second");
  ASSERT_TRUE(op);
  // Must be set before the frames below run, or the load could activate during them.
  op->allowSceneActivation = false;
  std::vector<float> progress;
  // Ten frames are more than the load needs, so the last value read is the held one.
  for (int i = 0; i < 10; ++i) {
    world.Frame(1.f / 60.f);
    progress.push_back(op->progress());
  }
  EXPECT_FALSE(op->isDone());
  EXPECT_FLOAT_EQ(progress.back(), 0.9f) << "held at 0.9 until activation is allowed";
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // The Ref turns false once its object is destroyed, which makes it a probe for when the old
  // scene goes.
  EXPECT_TRUE(old) << "the old scene stays until activation";

  op->allowSceneActivation = true;
  // One frame is enough to swap the scenes, report SceneLoaded and finish the operation.
  world.Frame(1.f / 60.f);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.f);
  EXPECT_FALSE(old);
  EXPECT_NE(world.Find("D"), nullptr);
  EXPECT_NE(world.Find("Listener"), nullptr) << "kept across the load";
  EXPECT_EQ(loaded, (std::vector<std::string>{"Second#1"}));
  EXPECT_EQ(manager->ActiveSceneName(), "Second");
}

TEST_F(SceneFiles, BadScenesAndBadFieldsAreClearErrors) {
  ASSERT_TRUE(manager->LoadSceneNow("Second"));
  LogCapture log;
  EXPECT_FALSE(manager->LoadSceneNow("Broken"));
  EXPECT_TRUE(log.Contains("Broken")) << "the error names the scene";
  EXPECT_EQ(manager->ActiveSceneName(), "Second");
  EXPECT_NE(world.Find("D"), nullptr) << "a broken scene leaves the running one alone";

  EXPECT_FALSE(manager->LoadScene("Nowhere"));
  EXPECT_TRUE(log.Contains("Nowhere"));
  // Only indices 0 to 2 exist in build.json.
  EXPECT_FALSE(manager->LoadScene(7));

  // Drops the messages of the failed loads, so the checks below see the builder's own.
  log.Clear();
  SceneBuilder builder(world, "inline");
  // Holds four mistakes: an unknown component type, a misspelt field, a reference to nothing and
  // an unknown object key. Each counts as one error and none of them stops E or F from being made.
  const Json bad = Json::parse(R"([
    {"name": "E", "components": [{"type": "NoSuchType"}, {"type": "Pointer", "Sped": 1},
                                 {"type": "Pointer", "Target": "Missing/Path"}]},
    {"name": "F", "colour": "red"}])");
  std::vector<GameObject*> made = builder.BuildList(bad, nullptr);
  EXPECT_EQ(made.size(), 2u) << "the rest of the tree still builds";
  EXPECT_TRUE(log.Contains("unknown component type 'NoSuchType'"));
  EXPECT_TRUE(log.Contains("Sped"));
  EXPECT_TRUE(log.Contains("Missing/Path"));
  EXPECT_TRUE(log.Contains("unknown key 'colour'"));
  EXPECT_EQ(builder.ErrorCount(), 4);
}

}  // namespace
}  // namespace engine
