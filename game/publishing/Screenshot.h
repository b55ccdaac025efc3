#pragma once

#include "engine/platform/EngineModule.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

#include <string>

/// A development shortcut: pressing HotKey saves what the screen shows to
/// "./Screenshot-<game seconds>.png" in the working folder, once the frame is drawn. Headless
/// nothing is drawn, so the press is only logged.
class Screenshot : public engine::scene::Component {
public:
    /// The key by name, as the input knows keys ("T", "F5").
    std::string HotKey = "T";

    /// The file a capture at `gameSeconds` goes to.
    static std::string PathFor(double gameSeconds);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::scene::TypeBuilder<Screenshot>& type);

private:
    /// Reads the frame once every module has drawn it (a component's hooks all come before).
    class Capture : public engine::EngineModule {
    public:
        std::string Pending;
        void OnRenderDone() override;
    };

    Capture _capture;
    engine::Engine* _attachedTo = nullptr;
};
