// The systems' frame hooks: called by Order (ties in adding order), each only on the systems that
// have it, and a system added during a hook waits for the next one.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace engine {
namespace {

std::vector<std::string>* g_trace = nullptr;

void Note(const std::string& what) {
  if (g_trace) g_trace->push_back(what);
}

// Steps and draws (the physics and the picture).
class Stepper : public System {
 public:
  int Order() const override { return 10; }
  void FixedStep(float) override { Note("stepper.FixedStep"); }
  void LateFrame() override { Note("stepper.LateFrame"); }
};

// Samples, draws and loads, first; runs `late` from its LateFrame.
class Sampler : public System {
 public:
  std::function<void()> late;
  void BeginUpdate() override { Note("sampler.BeginUpdate"); }
  void LateFrame() override {
    Note("sampler.LateFrame");
    if (late) late();
  }
  void EndOfFrame() override { Note("sampler.EndOfFrame"); }
};

// Added as a type with no hooks of its own; what it is overrides one.
class Quiet : public System {
 public:
  int Order() const override { return 5; }
};
class LoudQuiet : public Quiet {
 public:
  void LateFrame() override { Note("loud.LateFrame"); }
};

TEST(SystemHooks, EachHookCallsItsSystemsByOrderAndANewOneWaitsForTheNext) {
  std::vector<std::string> trace;
  g_trace = &trace;
  World world;
  world.AddSystem(std::make_unique<Stepper>());
  Sampler& sampler = world.AddSystem(std::make_unique<Sampler>());
  world.AddSystem(std::unique_ptr<Quiet>(std::make_unique<LoudQuiet>()));
  world.Frame(0.02f);
  EXPECT_EQ(trace, (std::vector<std::string>{"stepper.FixedStep", "sampler.BeginUpdate",
                                             "sampler.LateFrame", "loud.LateFrame",
                                             "stepper.LateFrame", "sampler.EndOfFrame"}));

  struct Second : Sampler {
    int Order() const override { return 7; }
    void LateFrame() override { Note("second.LateFrame"); }
  };
  bool added = false;
  sampler.late = [&] {
    if (!added) world.AddSystem(std::make_unique<Second>());
    added = true;
  };
  trace.clear();
  world.Frame(0.001f);
  EXPECT_EQ(trace, (std::vector<std::string>{"sampler.BeginUpdate", "sampler.LateFrame",
                                             "loud.LateFrame", "stepper.LateFrame",
                                             "sampler.EndOfFrame", "sampler.EndOfFrame"}))
      << "the LateFrame pass it was added in goes on without it; the next hook has it";
  trace.clear();
  world.Frame(0.001f);
  EXPECT_EQ(trace, (std::vector<std::string>{"sampler.BeginUpdate", "sampler.BeginUpdate",
                                             "sampler.LateFrame", "loud.LateFrame",
                                             "second.LateFrame", "stepper.LateFrame",
                                             "sampler.EndOfFrame", "sampler.EndOfFrame"}))
      << "in its place by Order, with the hooks it inherits";
  g_trace = nullptr;
}

}  // namespace
}  // namespace engine
