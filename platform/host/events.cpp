// Event handlers attached by host code, and "GetEventInstance": a C function pointer (a libffi
// closure) that calls the handler with the instance first, or null when none is attached.
#include "calls.h"
#include "runtime.h"

namespace qzxhost {

EventInfo* FindEvent(const ClassInfo* cls, const std::string& name) {
  for (const ClassInfo* c = cls; c; c = c->super)
    for (const EventInfo& e : c->events)
      if (SameName(e.sig.name, name)) return const_cast<EventInfo*>(&e);
  return nullptr;
}

int AttachHandler(REALobject o, EventInfo* e, Host::EventFunction fn, std::string* error) {
  Host::Impl* live = Live();
  auto h = std::make_unique<Handler>();
  h->id = live->nextHandlerId++;
  h->object = o;
  h->event = e;
  h->function = std::move(fn);
  if (!MakeEventClosure(h.get(), error)) return 0;
  for (auto it = live->handlers.begin(); it != live->handlers.end(); ++it)
    if ((*it)->object == o && (*it)->event == e) {  // one handler per event of an instance
      FreeEventClosure(it->get());
      live->handlers.erase(it);
      break;
    }
  int id = h->id;
  live->handlers.push_back(std::move(h));
  return id;
}

void DetachHandler(int id) {
  Host::Impl* live = Live();
  for (auto it = live->handlers.begin(); it != live->handlers.end(); ++it)
    if ((*it)->id == id) {
      FreeEventClosure(it->get());
      live->handlers.erase(it);
      return;
    }
}

void DropHandlersOf(REALobject o) {
  Host::Impl* live = Live();
  for (auto it = live->handlers.begin(); it != live->handlers.end();) {
    if ((*it)->object == o) {
      FreeEventClosure(it->get());
      it = live->handlers.erase(it);
    } else {
      ++it;
    }
  }
}

void DropAllHandlers() {
  Host::Impl* live = Live();
  for (auto& h : live->handlers) FreeEventClosure(h.get());
  live->handlers.clear();
}

// The handler of the event that the host's word names (the word it wrote into the event
// record it received), or null. Any other word, such as a record's address, names no event.
void* EventInstance(REALobject o, uint32_t word) {
  Host::Impl* live = Live();
  if (!HeaderOf(o)) return nullptr;
  for (auto& h : live->handlers)
    if (h->object == o && h->event->token == word) return h->code;
  return nullptr;
}

}  // namespace qzxhost
