/*
 * Keeps the run-time callbacks of one object and fires them, after the scene's authored listeners,
 * when the matching pointer event arrives. The handled-event mask is built from both sources, so
 * an object takes just the kinds it has something for. Entries whose owner has died are skipped
 * wherever they are read and erased on the next Add.
 */
#include "platform/ui/pointer_events.h"

#include <algorithm>
#include <string>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"

namespace engine {

REGISTER_COMPONENT(PointerEvents)

namespace {
PointerEvents::EntryId NextEntryId() {
  // One counter serves all objects, so an id is not repeated between them; the first is 1, which
  // leaves 0 free to mean no entry.
  static PointerEvents::EntryId next = 0;
  return ++next;
}

const char* KindName(PointerEventKind kind) {
  switch (kind) {
    case PointerEventKind::Down:
      return "down";
    case PointerEventKind::Up:
      return "up";
    case PointerEventKind::Click:
      return "click";
    case PointerEventKind::BeginDrag:
      return "begin drag";
    case PointerEventKind::Drag:
      return "drag";
    case PointerEventKind::EndDrag:
      return "end drag";
  }
  return "?";
}
}  // namespace

PointerEvents::EntryId PointerEvents::Add(PointerEventKind kind, const Object* owner,
                                          Callback callback) {
  // The owned flag tells an entry added without an owner, which stays until removed, from one
  // whose owner has expired.
  Entry e{NextEntryId(), kind, {}, owner != nullptr, std::move(callback)};
  if (owner) e.owner = owner->Life();
  std::erase_if(entries_, [](const Entry& x) { return !x.Alive(); });
  entries_.push_back(std::move(e));
  return entries_.back().id;
}

bool PointerEvents::Remove(EntryId id) {
  const auto before = entries_.size();
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  return entries_.size() != before;
}

void PointerEvents::RemoveAll(PointerEventKind kind) {
  std::erase_if(entries_, [kind](const Entry& e) { return e.kind == kind; });
}

void PointerEvents::RemoveAll() {
  entries_.clear();
}

int PointerEvents::Count(PointerEventKind kind) const {
  int n = 0;
  for (const Entry& e : entries_) n += e.kind == kind && e.Alive();
  for (const PointerTrigger& t : triggers) n += t.kind == kind ? 1 : 0;
  return n;
}

PointerMask PointerEvents::HandledPointerEvents() const {
  PointerMask mask = 0;
  for (const Entry& e : entries_)
    if (e.Alive()) mask |= PointerBit(e.kind);
  for (const PointerTrigger& t : triggers) mask |= PointerBit(t.kind);
  return mask;
}

void PointerEvents::Fire(PointerEventKind kind, const PointerData& data) {
  // Copies: a callback may add or remove entries (a tutorial step removes its own).
  const std::vector<PointerTrigger> authored = triggers;
  // Entries added during the event wait for the next one; an entry removed during it still runs
  // from this copy while its owner lives.
  const std::vector<Entry> entries = entries_;
  const std::string where = gameObject().transform().Path() + " PointerEvents." + KindName(kind);
  for (const PointerTrigger& t : authored)
    if (t.kind == kind)
      for (const UiListener& l : t.listeners) l.Invoke(nullptr, where);
  // Checked before each call, because an earlier callback may have destroyed the entry's owner or
  // this component.
  for (const Entry& e : entries)
    if (e.kind == kind && e.Alive() && IsAlive()) e.callback(data);
}

}  // namespace engine
