/*
 * Keeps one listener list per event type and walks it from the back when the event is dispatched.
 * A dispatch raises a counter on the event through a scope object; while that counter is above
 * zero, unregistering just nulls the slot, and the outermost scope compacts the list. Map entries
 * are never erased, so the scope and the dispatch loop can look their event up again without
 * testing for a miss.
 */
#include "game/util/EventManager.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

// Readable identity for log lines: the listener's dynamic type.
std::string ListenerName(const IClientEventListener& listener) {
    const char* mangled = typeid(listener).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so free is the deleter. If demangling
    // fails, the raw type name is used.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled != nullptr ? std::string(demangled.get()) : std::string(mangled);
}

} // namespace

// Marks an event as being dispatched; the last scope to end closes the gaps left by listeners that
// unregistered meanwhile (also when a handler throws).
class EventManager::DispatchScope {
public:
    // The event must already have an entry, as the lookup is dereferenced unchecked;
    // DispatchClientEvent returns early when there is none.
    DispatchScope(EventManager& events, ClientEventType type) : _events(events), _type(type) {
        ++_events._listeners.find(_type)->second.dispatching;
    }
    ~DispatchScope() {
        Listeners& entry = _events._listeners.find(_type)->second;
        // When a handler dispatches the same event again, the inner scope takes the counter from 2
        // to 1 and leaves the gaps. Compacting there would shift slots the outer loop has yet to
        // visit.
        if (--entry.dispatching == 0 && entry.hasGaps) {
            std::erase(entry.list, nullptr);
            entry.hasGaps = false;
        }
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    EventManager& _events;
    ClientEventType _type;
};

void EventManager::RegisterClientEventListener(ClientEventType type, IClientEventListener* listener) {
    if (listener == nullptr) {
        engine::Log::Write("EventManager: ignored a null listener for Client Event(" +
                           std::string(ToString(type)) + ").");
        return;
    }
    auto entry = _listeners.find(type);
    if (entry == _listeners.end()) {
        _listeners.emplace(type, Listeners{{listener}});
        return;
    }
    std::vector<IClientEventListener*>& list = entry->second.list;
    // A listener that left during the running dispatch has just a null in its old slot, so it is
    // not found here and is appended at the end, past the indices that dispatch visits.
    if (std::find(list.begin(), list.end(), listener) != list.end()) {
        engine::Log::Write("The listener(" + ListenerName(*listener) +
                           ") has been registered for Client Event(" + std::string(ToString(type)) + ").");
        return;
    }
    list.push_back(listener);
}

void EventManager::UnRegisterClientEventListener(ClientEventType type, IClientEventListener* listener) {
    auto entry = _listeners.find(type);
    if (entry == _listeners.end() || listener == nullptr) {
        return;
    }
    Listeners& listeners = entry->second;
    auto found = std::find(listeners.list.begin(), listeners.list.end(), listener);
    if (found == listeners.list.end()) {
        return;
    }
    if (listeners.dispatching > 0) {
        *found = nullptr;
        listeners.hasGaps = true;
    } else {
        listeners.list.erase(found);
    }
}

void EventManager::DispatchClientEvent(ClientEventType type, std::span<const std::any> param) {
    auto entry = _listeners.find(type);
    if (entry == _listeners.end()) {
        return;
    }
    DispatchScope scope(*this, type);
    // Handlers may register, unregister or dispatch: look the list up again before every call and
    // go by index. Unregistering only empties slots while this runs, so indices below stay put.
    for (std::size_t i = entry->second.list.size(); i > 0; --i) {
        // The size was read once, so later additions lie out of reach. With A, B and C registered,
        // the indices run 2, 1, 0; if C unregisters A, slot 0 is null and is skipped.
        const std::size_t index = i - 1;
        const std::vector<IClientEventListener*>& list = _listeners.find(type)->second.list;
        if (index < list.size() && list[index] != nullptr) {
            list[index]->OnClientEventHandler(type, param);
        }
    }
}

std::size_t EventManager::ListenerCount(ClientEventType type) const {
    auto entry = _listeners.find(type);
    if (entry == _listeners.end()) {
        return 0;
    }
    const auto& list = entry->second.list;
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [](auto* l) { return l != nullptr; }));
}
