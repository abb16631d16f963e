#pragma once
// Timeline signals call hooks by name on the components of their track's object: a method listed
// with INVOKABLE (invoke_table.h) for a plain hook, or this interface for hooks that take the
// signal's number (ShowTutorialStep(1)):
//
//   class IntroCamModel : public engine::Component, public engine::SignalReceiver {
//     INVOKABLE(IntroCamModel, StopCarCam, StopCarCam_Chase, PlayFireParticle)
//     bool OnTimelineSignal(std::string_view hook, std::optional<int> arg) override {
//       if (hook == "ShowTutorialStep" && arg) { ShowTutorialStep(*arg); return true; }
//       return false;
//     }
//   };

#include <optional>
#include <string_view>

namespace engine {

class SignalReceiver {
 public:
  virtual ~SignalReceiver() = default;
  // True when the hook was handled.
  virtual bool OnTimelineSignal(std::string_view hook, std::optional<int> arg) = 0;
};

}  // namespace engine
