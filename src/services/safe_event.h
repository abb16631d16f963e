#pragma once
// A multicast list of listeners that any thread may add to or remove from: each change copies
// the list and swaps it in under a lock, and a raise walks the list it started with. A listener
// bound to an engine object is skipped once that object is gone; the same (owner, method) pair
// is added at most once.
//
//   AdsManager::rewardUser.Add(this, &GarageManager::OnReward);
//   AdsManager::rewardUser.Remove(this, &GarageManager::OnReward);

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"

template <class... Args>
class SafeEvent {
 public:
  using Handler = std::function<void(Args...)>;

  template <class T, class... P>
  void Add(T* owner, void (T::*method)(P...)) {
    const engine::detail::MethodKey key = engine::detail::KeyOf(method);
    const void* address = static_cast<const engine::Object*>(owner);
    Change([&](std::vector<Entry>& list) {
      for (const Entry& e : list)
        if (e.Alive() && e.has_method && e.owner_address == address && e.method == key) return;
      Entry e = Owned(owner);
      e.method = key;
      e.has_method = true;
      e.handler = [owner, method](Args... args) { (owner->*method)(args...); };
      list.push_back(std::move(e));
    });
  }
  // Any callable, skipped once `owner` is gone (no owner: kept until removed by its id).
  template <class F>
  engine::SubscriptionId Add(const engine::Object* owner, F&& handler) {
    Entry e = Owned(owner);
    e.handler = Handler(std::forward<F>(handler));
    const engine::SubscriptionId id = e.id;
    Change([&](std::vector<Entry>& list) { list.push_back(std::move(e)); });
    return id;
  }
  template <class T, class... P>
  void Remove(T* owner, void (T::*method)(P...)) {
    const engine::detail::MethodKey key = engine::detail::KeyOf(method);
    const void* address = static_cast<const engine::Object*>(owner);
    RemoveWhere([&](const Entry& e) {
      return e.has_method && e.owner_address == address && e.method == key;
    });
  }
  void Remove(engine::SubscriptionId id) {
    RemoveWhere([&](const Entry& e) { return e.id == id; });
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    list_.reset();
  }
  bool HasListeners() const {
    const auto snapshot = Snapshot();
    if (snapshot)
      for (const Entry& e : *snapshot)
        if (e.Alive()) return true;
    return false;
  }
  explicit operator bool() const { return HasListeners(); }
  int Count() const {
    int n = 0;
    if (const auto snapshot = Snapshot())
      for (const Entry& e : *snapshot) n += e.Alive() ? 1 : 0;
    return n;
  }
  void Invoke(Args... args) const {
    const auto snapshot = Snapshot();
    if (!snapshot) return;
    for (const Entry& e : *snapshot)
      if (e.Alive()) e.handler(args...);
  }

 private:
  struct Entry {
    engine::LifeWatch owner;
    bool owned = false;
    const void* owner_address = nullptr;
    engine::detail::MethodKey method{};
    bool has_method = false;
    engine::SubscriptionId id = 0;
    Handler handler;
    bool Alive() const { return !owned || !owner.expired(); }
  };
  using List = std::vector<Entry>;

  static Entry Owned(const engine::Object* owner) {
    Entry e;
    if (owner) {
      e.owner = owner->Life();
      e.owned = true;
      e.owner_address = owner;
    }
    e.id = engine::detail::NextSubscriptionId();
    return e;
  }
  std::shared_ptr<const List> Snapshot() const {
    std::lock_guard lock(mutex_);
    return list_;
  }
  template <class F>
  void Change(F&& change) {
    std::lock_guard lock(mutex_);
    auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
    change(*next);
    list_ = std::move(next);
  }
  // Removes the last matching live entry, as engine events do.
  template <class P>
  void RemoveWhere(P&& match) {
    Change([&](List& list) {
      for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (match(*it)) {
          list.erase(std::next(it).base());
          return;
        }
    });
  }

  mutable std::mutex mutex_;
  std::shared_ptr<const List> list_;
};
