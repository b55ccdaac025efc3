#pragma once

#include "game/util/ClientEventType.h"

#include <any>
#include <span>

/// Something that reacts to client events; registered with EventManager. The parameters belong to
/// the sender and live only for the duration of the call.
class IClientEventListener {
public:
    virtual ~IClientEventListener() = default;

    virtual void OnClientEventHandler(ClientEventType type, std::span<const std::any> param) = 0;
};
