#pragma once
// A world with the input, UI and tween systems, UI trees built from scene JSON, and a way to run
// an automation command to its end the way the script runner does (one call per frame).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/scene_builder.h"
#include "platform/automation/script_command.h"
#include "platform/core/world.h"
#include "platform/tween/ui_setup.h"

namespace engine::test {

class UiWorld : public ::testing::Test {
 public:
  UiWorld() : systems(AddUiSystems(world)) {}

  std::vector<GameObject*> Build(const std::string& objects_json) {
    SceneBuilder builder(world, "test scene");
    auto roots = builder.BuildList(Json::parse(objects_json), nullptr);
    EXPECT_EQ(builder.ErrorCount(), 0) << "the test scene has errors";
    return roots;
  }

  GameObject& At(const std::string& path) {
    GameObject* g = world.Find(path, true);
    if (!g) ADD_FAILURE() << "no object at " << path;
    return g ? *g : world.CreateObject("missing");
  }

  template <class T>
  T& Get(const std::string& path) {
    T* c = At(path).GetComponent<T>();
    if (!c) {
      ADD_FAILURE() << path << " lacks the component";
      return *At(path).AddComponent<T>();
    }
    return *c;
  }

  void Frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }

  // Calls the command once per frame until it is no longer pending.
  ScriptStatus Run(std::vector<std::string> words, int max_frames = 60) {
    const ScriptCommands::Entry* entry = ScriptCommands::Find(words.at(0));
    if (!entry) return ScriptStatus::Fail("unknown command " + words[0]);
    ScriptArgs args{std::move(words)};
    ScriptContext ctx{world};
    for (ctx.calls = 0; ctx.calls < max_frames; ++ctx.calls) {
      ScriptStatus s = entry->run(args, ctx);
      if (s.kind != ScriptStatus::kPending) return s;
      world.Frame(1.f / 60.f);
    }
    return ScriptStatus::Fail("still pending");
  }

  World world;
  UiSystems systems;
};

// A screen-filling panel with a centred 200x100 button and its label, and an overlay canvas
// above it with a full-screen blocker that starts hidden.
inline const char* kButtonScene = R"([
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [
       {"type": "RectTransform", "anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1},
        "sizeDelta": {"x": 0, "y": 0}},
       {"type": "Image"}],
     "children": [
       {"name": "Button", "components": [
          {"type": "RectTransform", "sizeDelta": {"x": 200, "y": 100}},
          {"type": "Image"}, {"type": "Button"}],
        "children": [
          {"name": "Label", "components": [
             {"type": "RectTransform", "anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1},
              "sizeDelta": {"x": 0, "y": 0}},
             {"type": "Text", "text": "<color=#FEC301>PLAY</color>"}]}]}]}]},
  {"name": "Overlay", "components": [{"type": "Canvas", "sortingOrder": 10}], "children": [
    {"name": "Blocker", "active": false, "components": [
       {"type": "RectTransform", "anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1},
        "sizeDelta": {"x": 0, "y": 0}},
       {"type": "Image"}]}]}
])";

}  // namespace engine::test
