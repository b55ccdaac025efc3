/*
 * Writes a running game to a file of JSON lines: a header, then frame lines, then an end line.
 * Open writes the header and hooks into Input, so input events gather in _events beside those
 * given to Add and AddStep, in the order they came. EndFrame numbers the frame and empties that
 * list into one line. Finish unhooks and writes the end state, so it comes after the last
 * EndFrame.
 */
#include "apps/gravitygun-sim/Recorder.h"

#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/publishing/SDKInterfaceDesktopSettings.h"
#include "game/ui/PrefsKeys.h"

namespace sim {
namespace {

using nlohmann::json;
using engine::input::Input;
using engine::input::InputEvent;

json ToJson(const InputEvent& event) {
    switch (event.Type) {
    case InputEvent::Kind::PointerDown:
        return {{"pointer", "down"}, {"at", {event.Position.x, event.Position.y}}};
    case InputEvent::Kind::PointerMove:
        return {{"pointer", "move"}, {"at", {event.Position.x, event.Position.y}}};
    case InputEvent::Kind::PointerUp:
        return {{"pointer", "up"}, {"at", {event.Position.x, event.Position.y}}};
    case InputEvent::Kind::KeyDown:
        return {{"key", event.Key}, {"press", true}};
    case InputEvent::Kind::KeyUp:
        return {{"key", event.Key}, {"press", false}};
    }
    // Reached when Type is none of the kinds above; the caller then gets JSON null.
    return nullptr;
}

} // namespace

std::unique_ptr<Recorder> Recorder::Open(const std::string& file, const Recording& start, std::string& error) {
    std::unique_ptr<Recorder> recorder(new Recorder());
    recorder->_file = file;
    recorder->_out.open(file, std::ios::binary | std::ios::trunc);
    if (!recorder->_out) {
        error = "--record: '" + file + "' cannot be written";
        return nullptr;
    }
    recorder->_frameTime = start.FrameTime;
    json header = {{"recording", "gravitygun input"}, {"version", Recording::Version}};
    if (start.SceneFile.empty()) {
        header["scene"] = start.Scene;
    } else {
        header["sceneFile"] = start.SceneFile;
    }
    // The preferences of this moment win: a key at 50 in start.Prefs and 80 now goes into the
    // header as 80.
    json prefs = start.Prefs;
    prefs.update(SavedPrefs());
    header.update({{"seed", start.Seed},
                   {"frameTime", start.FrameTime},
                   {"screen", {start.ScreenWidth, start.ScreenHeight}},
                   {"language", start.Language},
                   {"prefs", prefs},
                   {"assets", start.Assets},
                   {"sdk", start.Sdk}});
    recorder->_out << header.dump() << "\n";
    Recorder* self = recorder.get();
    // Hooked in once the file is open and its header is out. The lambda holds a bare pointer, so
    // the listener has to be gone before the recorder is.
    Input::SetListener([self](const InputEvent& event) { self->_events.push_back(ToJson(event)); });
    return recorder;
}

Recorder::~Recorder() { Input::SetListener({}); }

void Recorder::Add(Recording::Event event) { _events.push_back(std::move(event)); }

void Recorder::EndFrame(float seconds) {
    ++_frame;
    // A quiet frame is counted but not written: when frames 1 and 2 are quiet and 3 gets a touch,
    // the first frame line says 3. With a header time of 0, a frame of 0.016 seconds differs from
    // it and is written even without events.
    if (_events.empty() && seconds == _frameTime) {
        return;
    }
    json line = {{"frame", _frame}};
    if (seconds != _frameTime) {
        line["dt"] = seconds;
    }
    if (!_events.empty()) {
        line["in"] = std::move(_events);
    }
    // A moved-from vector has no promised content, so it is emptied by hand for the next frame.
    _events.clear();
    _out << line.dump() << "\n";
}

bool Recorder::Finish(const EndState& end, std::string& error) {
    Input::SetListener({});
    _out << json{{"end", true}, {"frames", _frame}, {"hash", end.HashText()}, {"coins", end.Coins},
                 {"level", end.Level}, {"scene", end.Scene}}
                .dump()
         << "\n";
    // The stream buffers and keeps its error state, so one test after the flush also catches a
    // write that failed many frames ago.
    _out.flush();
    if (!_out) {
        error = "--record: writing '" + _file + "' failed";
        return false;
    }
    return true;
}

json Recorder::SavedPrefs() {
    using engine::prefs::Prefs;
    json saved = json::object();
    for (const char* key : {PrefsKeys::Money, PrefsKeys::MassPowerLevel, PrefsKeys::ShootPowerLevel,
                            PrefsKeys::HealthLevel, PrefsKeys::CurrentLevel, PrefsKeys::Music, PrefsKeys::Vibrations,
                            PrefsKeys::SoundOn, PrefsKeys::VibroOn, PrefsKeys::CanFreeVideo}) {
        // A key without a saved value is left out, not written as 0, so the header keeps the two
        // cases apart.
        if (Prefs::HasKey(key)) {
            saved[key] = Prefs::GetInt(key, 0);
        }
    }
    return saved;
}

json Recorder::SdkSettings(const SDKInterfaceDesktopSettings& settings) {
    return {{"getIntersFlag", settings.IntersFlag},       {"getBigNativeFlag", settings.BigNativeFlag},
            {"getVideoFlag", settings.VideoFlag},         {"getHiddenVideoFlag", settings.HiddenVideoFlag},
            {"network", settings.Network},                {"init", settings.InitSucceeds},
            {"login", settings.LoginSucceeds},            {"videoSeconds", settings.VideoSeconds},
            {"splashSeconds", settings.SplashSeconds}};
}

void Recorder::AddStep(const json& step) {
    const std::string action = step.value("do", "");
    // The listener has these already as input events; adding them here would play them twice in a
    // replay.
    if (action == "pointerDown" || action == "pointerMove" || action == "pointerUp" || action == "key") {
        return;
    }
    if (action == "pause") {
        Add({{"pause", step.value("paused", false)}});
        return;
    }
    json kept = step;
    kept.erase("frame"); // when it ran is the frame line's
    Add({{"step", std::move(kept)}});
}

} // namespace sim
