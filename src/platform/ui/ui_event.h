#pragma once
// A UI event slot (a button's onClick, a slider's onValueChanged): the listeners authored in the
// scene, then the listeners added at run time. RemoveAllListeners removes the run-time ones only;
// the scene's bindings stay unless ClearAuthoredListeners is called.
//
//   NextButton->onClick.RemoveAllListeners();
//   NextButton->onClick.AddListener(this, &GarageManager::SelectCar);
//   slider->onValueChanged.AddListener(this, [this](float v) { OnSoundChange(v); });

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_handlers.h"
#include "platform/ui/ui_listener.h"

namespace engine {

template <class... Args>
class UiEvent {
 public:
  // `owner` and `slot` name the event in error messages ("Canvas/Play Button.onClick").
  explicit UiEvent(const Component* owner = nullptr, const char* slot = "event")
      : owner_(owner), slot_(slot) {}
  UiEvent(const UiEvent&) = delete;
  UiEvent& operator=(const UiEvent&) = delete;

  template <class T, class... P>
  void AddListener(T* owner, void (T::*method)(P...)) {
    runtime_.Add(owner, method);
  }
  template <class F>
  SubscriptionId AddListener(const Object* owner, F&& handler) {
    return runtime_.Add(owner, std::forward<F>(handler));
  }
  template <class T, class... P>
  void RemoveListener(T* owner, void (T::*method)(P...)) {
    runtime_.Remove(owner, method);
  }
  void RemoveListener(SubscriptionId id) { runtime_.Remove(id); }
  void RemoveAllListeners() { runtime_.Clear(); }

  std::vector<UiListener>& AuthoredListeners() { return authored_; }
  const std::vector<UiListener>& AuthoredListeners() const { return authored_; }
  void ClearAuthoredListeners() { authored_.clear(); }

  int RuntimeListenerCount() const { return runtime_.Count(); }
  int ListenerCount() const { return static_cast<int>(authored_.size()) + runtime_.Count(); }

  // Authored listeners first, in scene order, then run-time ones in the order added.
  void Invoke(Args... args) const {
    if (!authored_.empty()) {
      // Copied: a listener may rebind this event while it runs.
      const std::vector<UiListener> listeners = authored_;
      const Json value = EventValue(args...);
      const std::string where = Where();
      for (const UiListener& l : listeners) l.Invoke(value.is_null() ? nullptr : &value, where);
    }
    runtime_.Invoke(args...);
  }

 private:
  static Json EventValue() { return nullptr; }
  template <class A>
  static Json EventValue(const A& a) {
    using U = std::remove_cvref_t<A>;
    if constexpr (std::is_arithmetic_v<U> || std::is_same_v<U, std::string>)
      return Json(a);
    else
      return nullptr;
  }
  template <class A, class B, class... Rest>
  static Json EventValue(const A&, const B&, const Rest&...) {
    return nullptr;
  }

  std::string Where() const {
    std::string w = owner_ && owner_->IsAlive() ? owner_->gameObject().transform().Path() + " " +
                                                      std::string(UiHandlers::SceneName(*owner_))
                                                : std::string("UI event");
    return w + "." + slot_;
  }

  const Component* owner_;
  const char* slot_;
  std::vector<UiListener> authored_;
  Event<Args...> runtime_;
};

// A UI event field in a scene file is its list of authored listeners.
template <class... Args>
struct FieldCodec<UiEvent<Args...>> {
  static void Write(const UiEvent<Args...>& v, Json& j) {
    FieldCodec<std::vector<UiListener>>::Write(v.AuthoredListeners(), j);
  }
  static bool Read(const Json& j, UiEvent<Args...>& v, ReadContext& ctx) {
    return FieldCodec<std::vector<UiListener>>::Read(j, v.AuthoredListeners(), ctx);
  }
};

}  // namespace engine
