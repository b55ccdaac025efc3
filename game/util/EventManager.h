#pragma once

#include "game/util/ClientEventType.h"
#include "game/util/GlobalObject.h"
#include "game/util/IClientEventListener.h"

#include <any>
#include <span>
#include <unordered_map>
#include <vector>

/// In-process publish/subscribe bus between screens and the advertising layer. Listeners are kept
/// per event in registration order and are not owned: a listener unregisters itself before it dies.
/// Not thread-safe: use from the game thread.
class EventManager : public GlobalObject<EventManager> {
public:
    /// Appends the listener to the event's list. Registering the same object twice for one event
    /// leaves the list unchanged and writes one log line saying so; a null listener is ignored with
    /// a log line.
    void RegisterClientEventListener(ClientEventType type, IClientEventListener* listener);

    /// Removes the earliest registration of this object for the event; does nothing if there is
    /// none. During a dispatch of that event the slot is only emptied (and skipped), so the
    /// listeners still to be called keep their places; the list is compacted when the dispatch ends.
    void UnRegisterClientEventListener(ClientEventType type, IClientEventListener* listener);

    /// Calls every listener of the event, the most recently registered first. The list is read
    /// afresh before each call, so a handler may unregister itself or others, or register new
    /// listeners: each listener registered when the dispatch began and still registered when its
    /// turn comes is called exactly once, and listeners added (or re-added) during the dispatch
    /// wait for the next one. A handler may dispatch further events (they run at once). An
    /// exception from a handler propagates and the remaining listeners are not called. Does not
    /// allocate.
    void DispatchClientEvent(ClientEventType type, std::span<const std::any> param = {});

    /// Number of registrations for the event (0 when it has none).
    std::size_t ListenerCount(ClientEventType type) const;

private:
    struct Listeners {
        std::vector<IClientEventListener*> list; // null where a listener left during a dispatch
        int dispatching = 0;                     // nested dispatches of this event in progress
        bool hasGaps = false;
    };

    class DispatchScope;

    std::unordered_map<ClientEventType, Listeners> _listeners;
};
