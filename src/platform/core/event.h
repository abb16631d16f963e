#pragma once
// Multicast event: a list of (owner, handler) pairs with copy-on-write semantics.
// - Add appends; Remove takes out the last equal pair (same owner and same method).
// - Invoke walks the list it started with: handlers added or removed during a raise take effect
//   from the next raise.
// - A handler whose owner has been destroyed is skipped, never called.
//
//   EventManager::instance->OnGameStart.Add(this, &GamePlayManager::OnGameStart);
//   EventManager::instance->OnGameStart.Remove(this, &GamePlayManager::OnGameStart);
//   if (hub->OnGameStart) hub->OnGameStart.Invoke();

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"

namespace engine {

using SubscriptionId = std::uint64_t;

namespace detail {
SubscriptionId NextSubscriptionId();

// A member-function pointer's bytes, so pairs can be compared for removal.
using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
template <class M>
MethodKey KeyOf(M method) {
  static_assert(sizeof(M) <= sizeof(MethodKey));
  MethodKey key{};
  std::memcpy(key.data(), &method, sizeof(M));
  return key;
}
}  // namespace detail

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // A method of an engine object: removable by the same (owner, method) pair.
  template <class T, class... P>
  void Add(T* owner, void (T::*method)(P...)) {
    static_assert(std::is_base_of_v<Object, T>, "event owners are engine objects");
    Entry e;
    e.owner = owner->Life();
    e.owned = true;
    e.owner_address = static_cast<const Object*>(owner);
    e.method = detail::KeyOf(method);
    e.has_method = true;
    e.id = detail::NextSubscriptionId();
    e.handler = [owner, method](Args... args) { (owner->*method)(args...); };
    Append(std::move(e));
  }

  // Any callable, owned by an engine object (skipped once the owner is gone).
  template <class F>
  SubscriptionId Add(const Object* owner, F&& handler) {
    Entry e;
    if (owner) {
      e.owner = owner->Life();
      e.owned = true;
      e.owner_address = owner;
    }
    e.id = detail::NextSubscriptionId();
    e.handler = Handler(std::forward<F>(handler));
    SubscriptionId id = e.id;
    Append(std::move(e));
    return id;
  }

  // A callable with no owner: stays until removed by its id.
  template <class F, class = std::enable_if_t<std::is_invocable_v<F, Args...>>>
  SubscriptionId Add(F&& handler) {
    return Add(static_cast<const Object*>(nullptr), std::forward<F>(handler));
  }

  template <class T, class... P>
  void Remove(T* owner, void (T::*method)(P...)) {
    const detail::MethodKey key = detail::KeyOf(method);
    const Object* address = static_cast<const Object*>(owner);
    RemoveLastWhere([&](const Entry& e) {
      return e.has_method && e.owner_address == address && e.method == key && e.Alive();
    });
  }
  void Remove(SubscriptionId id) {
    RemoveLastWhere([&](const Entry& e) { return e.id == id; });
  }
  // Add when `on`, else Remove: for components that subscribe when enabled and leave when not.
  template <class T, class... P>
  void Bind(bool on, T* owner, void (T::*method)(P...)) {
    if (on)
      Add(owner, method);
    else
      Remove(owner, method);
  }
  void RemoveAll(const Object* owner) {
    if (!list_) return;
    auto next = std::make_shared<std::vector<Entry>>();
    for (const Entry& e : *list_)
      if (e.owner_address != owner) next->push_back(e);
    list_ = std::move(next);
  }
  void Clear() { list_.reset(); }

  // True when a live listener is subscribed (raisers invoke only then).
  bool HasListeners() const {
    if (!list_) return false;
    for (const Entry& e : *list_)
      if (e.Alive()) return true;
    return false;
  }
  explicit operator bool() const { return HasListeners(); }
  int Count() const {
    int n = 0;
    if (list_)
      for (const Entry& e : *list_) n += e.Alive() ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) const {
    if (!list_) return;
    const std::shared_ptr<const std::vector<Entry>> snapshot = list_;
    for (const Entry& e : *snapshot)
      if (e.Alive()) e.handler(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    LifeWatch owner;
    bool owned = false;
    const Object* owner_address = nullptr;
    detail::MethodKey method{};
    bool has_method = false;
    SubscriptionId id = 0;
    Handler handler;
    bool Alive() const { return !owned || !owner.expired(); }
  };

  void Append(Entry e) {
    auto next = list_ ? std::make_shared<std::vector<Entry>>(*list_)
                      : std::make_shared<std::vector<Entry>>();
    // Entries of destroyed owners are dropped while copying anyway.
    std::erase_if(*next, [](const Entry& x) { return !x.Alive(); });
    next->push_back(std::move(e));
    list_ = std::move(next);
  }

  template <class Pred>
  void RemoveLastWhere(Pred pred) {
    if (!list_) return;
    for (size_t i = list_->size(); i-- > 0;) {
      if (pred((*list_)[i])) {
        auto next = std::make_shared<std::vector<Entry>>(*list_);
        next->erase(next->begin() + static_cast<long>(i));
        list_ = std::move(next);
        return;
      }
    }
  }

  std::shared_ptr<const std::vector<Entry>> list_;
};

}  // namespace engine
