#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

#include <string_view>

/// Sends an analytics event when the button on its object is clicked; which one depends on the
/// object's name (see EventFor).
class GameButtons : public engine::scene::Component {
public:
    /// The event for a button named `name`: the first of the known name parts it contains decides;
    /// nullptr when it contains none.
    static const char* EventFor(std::string_view name);

    void OnClickBtn();

    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::scene::TypeBuilder<GameButtons>& type);

private:
    int _listener = -1;
};
