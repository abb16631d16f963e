#pragma once
// Pointer callbacks on one object: the entries authored in the scene plus entries added at run
// time, each for one kind of event. A run-time entry dies with its owner.
//
//   entry_ = btn->Add(PointerEventKind::Down, this, &TutorialManager::TutorialButtonPressState);
//   ...
//   btn->Remove(entry_);

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/lifetime.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui_listener.h"

namespace engine {

struct PointerTrigger {
  PointerEventKind kind = PointerEventKind::Down;
  std::vector<UiListener> listeners;
  RECORD_FIELDS(kind, listeners)
};

class PointerEvents : public Component, public PointerHandler {
 public:
  using EntryId = std::uint64_t;
  using Callback = std::function<void(const PointerData&)>;

  std::vector<PointerTrigger> triggers;  // authored in the scene
  RECORD_FIELDS(triggers)

  EntryId Add(PointerEventKind kind, const Object* owner, Callback callback);
  template <class T>
  EntryId Add(PointerEventKind kind, T* owner, void (T::*method)()) {
    return Add(kind, owner, [owner, method](const PointerData&) { (owner->*method)(); });
  }
  template <class T>
  EntryId Add(PointerEventKind kind, T* owner, void (T::*method)(const PointerData&)) {
    return Add(kind, owner, [owner, method](const PointerData& d) { (owner->*method)(d); });
  }
  // Returns whether the entry was there.
  bool Remove(EntryId id);
  void RemoveAll(PointerEventKind kind);
  void RemoveAll();
  // Live run-time entries plus authored triggers of that kind.
  int Count(PointerEventKind kind) const;

  PointerMask HandledPointerEvents() const override;
  void OnPointerDown(const PointerData& d) override { Fire(PointerEventKind::Down, d); }
  void OnPointerUp(const PointerData& d) override { Fire(PointerEventKind::Up, d); }
  void OnPointerClick(const PointerData& d) override { Fire(PointerEventKind::Click, d); }
  void OnBeginDrag(const PointerData& d) override { Fire(PointerEventKind::BeginDrag, d); }
  void OnDrag(const PointerData& d) override { Fire(PointerEventKind::Drag, d); }
  void OnEndDrag(const PointerData& d) override { Fire(PointerEventKind::EndDrag, d); }

 private:
  struct Entry {
    EntryId id;
    PointerEventKind kind;
    LifeWatch owner;
    bool owned;
    Callback callback;
    bool Alive() const { return !owned || !owner.expired(); }
  };
  void Fire(PointerEventKind kind, const PointerData& data);
  std::vector<Entry> entries_;
};

}  // namespace engine
