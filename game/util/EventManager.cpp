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
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled != nullptr ? std::string(demangled.get()) : std::string(mangled);
}

} // namespace

void EventManager::RegisterClientEventListener(ClientEventType type, IClientEventListener* listener) {
    if (listener == nullptr) {
        engine::Log::Write("EventManager: ignored a null listener for Client Event(" +
                           std::string(ToString(type)) + ").");
        return;
    }
    auto entry = _listeners.find(type);
    if (entry == _listeners.end()) {
        _listeners.emplace(type, std::vector<IClientEventListener*>{listener});
        return;
    }
    std::vector<IClientEventListener*>& list = entry->second;
    if (std::find(list.begin(), list.end(), listener) != list.end()) {
        engine::Log::Write("The listener(" + ListenerName(*listener) +
                           ") has been registered for Client Event(" + std::string(ToString(type)) + ").");
        return;
    }
    list.push_back(listener);
}

void EventManager::UnRegisterClientEventListener(ClientEventType type, IClientEventListener* listener) {
    auto entry = _listeners.find(type);
    if (entry == _listeners.end()) {
        return;
    }
    std::vector<IClientEventListener*>& list = entry->second;
    auto found = std::find(list.begin(), list.end(), listener);
    if (found != list.end()) {
        list.erase(found);
    }
}

void EventManager::DispatchClientEvent(ClientEventType type, std::span<const std::any> param) {
    auto entry = _listeners.find(type);
    if (entry == _listeners.end()) {
        return;
    }
    // Handlers may register, unregister or dispatch, which can move the map's nodes and the
    // list's storage: look both up again before every call and go by index.
    for (std::size_t i = entry->second.size(); i > 0; --i) {
        const std::size_t index = i - 1;
        entry = _listeners.find(type);
        if (index < entry->second.size()) {
            entry->second[index]->OnClientEventHandler(type, param);
        }
    }
}

std::size_t EventManager::ListenerCount(ClientEventType type) const {
    auto entry = _listeners.find(type);
    return entry == _listeners.end() ? 0 : entry->second.size();
}
