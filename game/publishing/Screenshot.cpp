#include "game/publishing/Screenshot.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"

#include <charconv>

ENGINE_REFLECT(Screenshot);

void Screenshot::Reflect(engine::scene::TypeBuilder<Screenshot>& type) {
    type.Field("HotKey", &Screenshot::HotKey);
}

std::string Screenshot::PathFor(double gameSeconds) {
    // The shortest decimal that reads back as the same number: "12.5", not "12.500000".
    char digits[32];
    const auto [end, error] = std::to_chars(digits, digits + sizeof(digits), static_cast<float>(gameSeconds));
    const std::string stamp = error == std::errc() ? std::string(digits, end) : std::string("0");
    return "./Screenshot-" + stamp + ".png";
}

void Screenshot::Start() {
    // Joined here rather than on waking: a template instantiated from inside a module's hook (an
    // animation event) must not grow the module list while the engine walks it.
    if (engine::Engine* running = engine::Engine::Current()) {
        running->AddModule(_capture);
        _attachedTo = running;
    }
}

void Screenshot::OnDestroy() {
    engine::Engine* running = engine::Engine::Current();
    if (!_attachedTo || _attachedTo != running) {
        return;
    }
    // A destruction can come from inside a module's hook (a contact): the module leaves the list
    // at the start of the next frame, before any hook runs again. The component's memory lasts
    // until the end of this frame, and the job only compares the address.
    engine::EngineModule* capture = &_capture;
    running->Jobs().Post([running, capture] { running->RemoveModule(*capture); });
    _capture.Pending.clear();
    _attachedTo = nullptr;
}

void Screenshot::Update() {
    if (!HotKey.empty() && engine::input::Input::GetKeyDown(HotKey)) {
        _capture.Pending = PathFor(engine::Time::GameTime());
    }
}

void Screenshot::Capture::OnRenderDone() {
    if (Pending.empty()) {
        return;
    }
    const std::string path = std::move(Pending);
    Pending.clear();
    engine::render::RenderModule* render = engine::render::RenderModule::Current();
    if (!render || !render->Backend()) {
        engine::Log::Write("Screenshot " + path + " not taken: nothing is drawn without a window");
        return;
    }
    const engine::render::Image2D image = engine::render::Screenshot::ReadFramebuffer(
        engine::render::Screen::Width(), engine::render::Screen::Height());
    std::string error;
    if (engine::render::Screenshot::WritePng(image, path, error)) {
        engine::Log::Write("Screenshot saved: " + path);
    } else {
        engine::Log::Write("Screenshot not saved: " + error);
    }
}
