// Event handlers attached by host code, and "GetEventInstance": a C function pointer (a libffi
// closure) that calls the handler with the instance first, or null when none is attached.
//
// The handler lists are bookkeeping: changed and searched under the bookkeeping lock, while the
// handlers themselves, and the freeing of what a handler captured, run outside it. A handler
// detached while one of its calls runs (it removed itself, or it dropped the last reference to
// its own object) stays until that call has left.
#include "calls.h"
#include "runtime.h"

namespace qzx_host {
namespace {

using HandlerList = std::vector<std::unique_ptr<Handler>>;

// Takes handler `it` out of `list`, the handlers of one object: into `free` to be freed, or,
// while a call of it runs, among the dying ones. Needs the bookkeeping lock.
HandlerList::iterator Retire(Host::Impl *live, HandlerList *list, HandlerList::iterator it, HandlerList *free) {
  live->handlerObjects.erase((*it)->id);
  if ((*it)->inFlight > 0) {
    (*it)->dead = true;
    live->dyingHandlers.push_back(std::move(*it));
  } else {
    free->push_back(std::move(*it));
  }
  return list->erase(it);
}

// Forgets the entry of an object whose last handler went. Needs the bookkeeping lock.
void ForgetIfEmpty(Host::Impl *live, REALobject o) {
  auto it = live->handlers.find(o);
  if (it != live->handlers.end() && it->second.empty()) live->handlers.erase(it);
}

// How many retired handlers keep their closures.
constexpr size_t kRetiredClosures = 1024;

// Retires detached handlers: what their functions captured is freed (it may give references
// back, so never under the lock), while their closures stay a while, so that a late call
// through one (for a destroyed instance, say) is recorded instead of running freed code.
void Free(HandlerList *list) {
  Host::Impl *live = Live();
  if (list->empty()) return;
  {
    BookkeepingLock lock;
    for (auto &h : *list) h->retired = true;
  }
  for (auto &h : *list) h->function = nullptr;
  HandlerList leaving;
  {
    BookkeepingLock lock;
    for (auto &h : *list) live->retiredHandlers.push_back(std::move(h));
    while (live->retiredHandlers.size() > kRetiredClosures) {
      leaving.push_back(std::move(live->retiredHandlers.front()));
      live->retiredHandlers.pop_front();
    }
  }
  for (auto &h : leaving) FreeEventClosure(h.get());
  list->clear();
}

}  // namespace

EventInfo *FindEvent(const ClassInfo *cls, const std::string &name) {
  for (const ClassInfo *c = cls; c; c = c->super)
    for (const EventInfo &e : c->events)
      if (SameName(e.sig.name, name)) return const_cast<EventInfo *>(&e);
  return nullptr;
}

int AttachHandler(REALobject o, EventInfo *e, Host::EventFunction fn, std::string *error) {
  Host::Impl *live = Live();
  auto h = std::make_unique<Handler>();
  h->object = o;
  h->event = e;
  h->function = std::move(fn);
  if (!MakeEventClosure(h.get(), error)) return 0;
  HandlerList free;
  int id;
  {
    BookkeepingLock lock;
    id = h->id = live->nextHandlerId++;
    HandlerList &list = live->handlers[o];
    for (auto it = list.begin(); it != list.end(); ++it)
      if ((*it)->event == e) {  // one handler per event of an instance
        Retire(live, &list, it, &free);
        break;
      }
    list.push_back(std::move(h));
    live->handlerObjects[id] = o;
  }
  Free(&free);
  return id;
}

void DetachHandler(int id) {
  Host::Impl *live = Live();
  HandlerList free;
  {
    BookkeepingLock lock;
    auto owner = live->handlerObjects.find(id);
    if (owner != live->handlerObjects.end()) {
      REALobject o = owner->second;
      HandlerList &list = live->handlers[o];
      for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)->id == id) {
          Retire(live, &list, it, &free);
          break;
        }
      ForgetIfEmpty(live, o);
    }
  }
  Free(&free);
}

void DropHandlersOf(REALobject o) {
  Host::Impl *live = Live();
  HandlerList free;
  {
    BookkeepingLock lock;
    auto entry = live->handlers.find(o);
    if (entry != live->handlers.end()) {
      HandlerList &list = entry->second;
      for (auto it = list.begin(); it != list.end();) {
        (*it)->instanceGone = true;
        it = Retire(live, &list, it, &free);
      }
      live->handlers.erase(entry);
    }
  }
  Free(&free);
}

// At shutdown, when no call runs any more.
void DropAllHandlers() {
  Host::Impl *live = Live();
  HandlerList free;
  {
    BookkeepingLock lock;
    for (auto &entry : live->handlers)
      for (auto &h : entry.second) free.push_back(std::move(h));
    for (auto &h : live->dyingHandlers) free.push_back(std::move(h));
    for (auto &h : live->retiredHandlers) free.push_back(std::move(h));
    live->handlers.clear();
    live->handlerObjects.clear();
    live->dyingHandlers.clear();
    live->retiredHandlers.clear();
  }
  for (auto &h : free) FreeEventClosure(h.get());
}

// The handler of the event that the host's word names (the word it wrote into the event
// record it received), or null. Any other word, such as a record's address, names no event.
void *EventInstance(REALobject o, uint32_t word) {
  Host::Impl *live = Live();
  if (!o || !live) return nullptr;
  BookkeepingLock lock;
  if (!HeaderOfLocked(o)) return nullptr;
  auto entry = live->handlers.find(o);
  if (entry == live->handlers.end()) return nullptr;
  for (auto &h : entry->second)
    if (h->event->token == word) return h->code;
  return nullptr;
}

bool EnterHandler(Handler *h) {
  BookkeepingLock lock;
  if (h->retired) return false;
  ++h->inFlight;
  return true;
}

void LeaveHandler(Handler *h) {
  Host::Impl *live = Live();
  HandlerList free;
  {
    BookkeepingLock lock;
    if (--h->inFlight > 0 || !h->dead) return;
    for (auto it = live->dyingHandlers.begin(); it != live->dyingHandlers.end(); ++it)
      if (it->get() == h) {
        free.push_back(std::move(*it));
        live->dyingHandlers.erase(it);
        break;
      }
  }
  Free(&free);
}

// The embedding API.
int Host::AddHandler(const Value &obj, const std::string &event, EventHandler handler) {
  return AddHandlerWithResult(obj, event, [handler](std::vector<Value> &args) {
    handler(args);
    return Value();
  });
}

int Host::AddHandlerWithResult(const Value &obj, const std::string &event, EventFunction handler) {
  ClassInfo *cls = ClassOfObject(obj.Object());
  EventInfo *e = cls ? FindEvent(cls, event) : nullptr;
  std::string error;
  if (!e) {
    qzx_host::Log("AddHandler: no event " + event + (cls ? " on " + cls->name : std::string(" (Nil object)")));
    return 0;
  }
  int id = AttachHandler(obj.Object(), e, std::move(handler), &error);
  if (!id) qzx_host::Log("AddHandler: " + error);
  return id;
}

void Host::RemoveHandler(int id) { DetachHandler(id); }

}  // namespace qzx_host
