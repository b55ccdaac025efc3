#include "apps/gravitygun-sim/Simulator.h"

#include "apps/gravitygun-sim/Steps.h"

#include "engine/core/Random.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/FieldError.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/ReadContext.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeInfo.h"
#include "game/core/ComponentCatalog.h"
#include "game/core/Game.h"
#include "game/core/RuntimeData.h"
#include "game/core/Service.h"

#include <cmath>
#include <filesystem>
#include <iostream>

namespace sim {
namespace {

using nlohmann::json;
using engine::prefs::Prefs;

std::string GameStateName(GameState state) {
    return engine::scene::FieldCodec<GameState>::Write(state).get<std::string>();
}

/// Numbers compare with a tolerance, arrays element by element, everything else exactly.
bool Matches(const json& actual, const json& expected, double tolerance) {
    if (actual.is_number() && expected.is_number()) {
        return std::abs(actual.get<double>() - expected.get<double>()) <= tolerance;
    }
    if (actual.is_array() && expected.is_array()) {
        if (actual.size() != expected.size()) {
            return false;
        }
        for (size_t i = 0; i < actual.size(); ++i) {
            if (!Matches(actual[i], expected[i], tolerance)) {
                return false;
            }
        }
        return true;
    }
    return actual == expected;
}

engine::ecs::World* CurrentWorld() { return Service<engine::ecs::World>::Get(); }

} // namespace

Simulator::Simulator(Options options) : _options(std::move(options)) {
    engine::Log::SetEcho(false);
    _logSink = engine::Log::AddSink([this](std::string_view line) { _pending.emplace_back(line); });
    engine::input::Input::Reset();
    _engine = std::make_unique<engine::Engine>(_options.Assets);
}

Simulator::~Simulator() {
    _engine.reset();
    engine::Log::RemoveSink(_logSink);
    engine::Log::SetEcho(true);
}

std::ostream& Simulator::Out() { return _options.Out ? *_options.Out : std::cout; }

void Simulator::WatchPipeline() {
    engine::ecs::Systems* systems = nullptr;
    if (Game* game = _engine->Scenes().FindObjectOfType<Game>()) {
        systems = game->GetSystems();
    }
    if (systems == _observed) {
        return;
    }
    _observed = systems;
    if (!systems) {
        return;
    }
    systems->SetObserver([this, systems](size_t index) {
        const std::string& name = systems->Timings()[index].Name;
        for (const SystemSample& wanted : _samples) {
            if (wanted.System != name) {
                continue;
            }
            SystemSample taken = wanted;
            if (wanted.Component.empty()) {
                const RuntimeData* runtime = Service<RuntimeData>::Get();
                taken.Value = runtime ? json(GameStateName(runtime->GameState)) : json(nullptr);
            } else {
                taken.Value = systems->GetWorld().CountOf(wanted.Component);
            }
            _frameSamples.push_back(std::move(taken));
        }
    });
}

void Simulator::Tick(float frameTime) {
    ++_frame;
    _frameSamples.clear();
    WatchPipeline();
    _engine->Tick(frameTime);
    // Lines written by the steps before the frame belong to it too.
    _frameLog = std::move(_pending);
    _pending.clear();
    // A scene load at the end of the frame replaces the pipeline.
    if (Game* game = _engine->Scenes().FindObjectOfType<Game>(); !game || game->GetSystems() != _observed) {
        _observed = nullptr;
    }
}

engine::scene::Component* Simulator::FindComponent(const json& address, std::string& error) {
    return FindStepComponent(_engine->Scenes(), address, error);
}

std::optional<json> Simulator::Read(const json& address, std::string& error) {
    if (!address.is_object()) {
        error = "an address is an object";
        return std::nullopt;
    }
    engine::scene::SceneManager& scenes = _engine->Scenes();
    const auto objectAt = [&](const char* key) -> engine::scene::Object* {
        if (!address[key].is_string()) {
            error = std::string("\"") + key + "\" takes an object path";
            return nullptr;
        }
        engine::scene::Object* object = scenes.FindObject(address[key].get<std::string>());
        if (!object) {
            error = "no object at '" + address[key].get<std::string>() + "'";
        }
        return object;
    };
    if (address.contains("field")) {
        engine::scene::Component* component = FindComponent(address["field"], error);
        if (!component) {
            return std::nullopt;
        }
        const json& name = address["field"].value("name", json());
        const engine::scene::FieldInfo* field =
            name.is_string() ? component->GetTypeInfo()->FindField(name.get<std::string>()) : nullptr;
        if (!field) {
            error = std::string(component->TypeName()) + " has no field " + name.dump();
            return std::nullopt;
        }
        return field->Write(*component);
    }
    if (address.contains("exists")) {
        if (!address["exists"].is_string()) {
            error = R"("exists" takes an object path)";
            return std::nullopt;
        }
        return json(scenes.FindObject(address["exists"].get<std::string>()) != nullptr);
    }
    if (address.contains("active")) {
        engine::scene::Object* object = objectAt("active");
        return object ? std::optional<json>(object->ActiveInHierarchy()) : std::nullopt;
    }
    if (address.contains("activeSelf")) {
        engine::scene::Object* object = objectAt("activeSelf");
        return object ? std::optional<json>(object->ActiveSelf()) : std::nullopt;
    }
    if (address.contains("position")) {
        engine::scene::Object* object = objectAt("position");
        if (!object) {
            return std::nullopt;
        }
        return engine::scene::FieldCodec<glm::vec3>::Write(object->GetTransform().GetPosition());
    }
    if (address.contains("layer")) {
        engine::scene::Object* object = objectAt("layer");
        return object ? std::optional<json>(object->GetLayer()) : std::nullopt;
    }
    if (address.contains("pref")) {
        if (!address["pref"].is_string()) {
            error = R"("pref" takes a key)";
            return std::nullopt;
        }
        const std::string key = address["pref"].get<std::string>();
        if (!Prefs::HasKey(key)) {
            return json(nullptr);
        }
        const std::string text = Prefs::GetString(key, "\x01");
        return text == "\x01" ? json(Prefs::GetInt(key, 0)) : json(text);
    }
    if (address.contains("gameState")) {
        const RuntimeData* runtime = Service<RuntimeData>::Get();
        return runtime ? json(GameStateName(runtime->GameState)) : json(nullptr);
    }
    if (address.contains("count")) {
        if (!address["count"].is_string()) {
            error = R"("count" takes a component type name)";
            return std::nullopt;
        }
        engine::ecs::World* world = CurrentWorld();
        return json(world ? world->CountOf(address["count"].get<std::string>()) : 0);
    }
    if (address.contains("entities")) {
        engine::ecs::World* world = CurrentWorld();
        return json(world ? world->EntityCount() : 0);
    }
    if (address.contains("scene")) {
        return json(scenes.ActiveSceneName());
    }
    if (address.contains("timeScale")) {
        return json(_engine->GetClock().TimeScale());
    }
    error = "unknown address " + address.dump();
    return std::nullopt;
}

bool Simulator::Apply(const json& step, std::string& error) { return ApplyStep(*_engine, step, error); }

bool Simulator::Check(const Scenario::Entry& entry, std::string& message) {
    const json& body = entry.Body;
    const double tolerance = body.value("tolerance", 1e-4);
    const auto inLog = [&](const std::string& fragment) {
        for (const std::string& line : _frameLog) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    if (body.contains("log")) {
        if (!inLog(body["log"].get<std::string>())) {
            message = "no log line of this frame contains " + body["log"].dump();
            return false;
        }
        return true;
    }
    if (body.contains("noLog")) {
        if (inLog(body["noLog"].get<std::string>())) {
            message = "a log line of this frame contains " + body["noLog"].dump();
            return false;
        }
        return true;
    }
    std::optional<json> actual;
    if (body.contains("after")) {
        const json& after = body["after"];
        const std::string system = after.value("system", "");
        const std::string component = after.value("count", "");
        for (const SystemSample& sample : _frameSamples) {
            if (sample.System == system && sample.Component == component) {
                actual = sample.Value;
            }
        }
        if (!actual) {
            message = "the pipeline did not run " + system + " this frame";
            return false;
        }
    } else {
        std::string error;
        actual = Read(body, error);
        if (!actual) {
            message = error;
            return false;
        }
    }
    if (body.contains("equals")) {
        if (!Matches(*actual, body["equals"], tolerance)) {
            message = "expected " + body["equals"].dump() + ", got " + actual->dump();
            return false;
        }
    } else if (body.contains("atLeast") || body.contains("atMost")) {
        if (!actual->is_number()) {
            message = "expected a number, got " + actual->dump();
            return false;
        }
        const double value = actual->get<double>();
        if (body.contains("atLeast") && value < body["atLeast"].get<double>() - tolerance) {
            message = "expected at least " + body["atLeast"].dump() + ", got " + actual->dump();
            return false;
        }
        if (body.contains("atMost") && value > body["atMost"].get<double>() + tolerance) {
            message = "expected at most " + body["atMost"].dump() + ", got " + actual->dump();
            return false;
        }
    } else {
        message = R"(an expectation needs "equals", "atLeast" or "atMost")";
        return false;
    }
    return true;
}

bool Simulator::ApplyAssets(const Scenario& scenario) {
    for (const auto& [path, fields] : scenario.Assets.items()) {
        std::string place;
        std::string error;
        if (!SetAssetFields(_engine->Assets(), path, fields, place, error)) {
            Out() << "FAIL " << scenario.File << ": /assets/" << engine::scene::JsonFile::EscapePointer(path) << place
                  << ": " << error << "\n";
            return false;
        }
    }
    return true;
}

bool Simulator::LoadFirstScene(const Scenario& scenario) {
    engine::scene::SceneManager& scenes = _engine->Scenes();
    if (scenario.SceneFile.empty()) {
        const std::filesystem::path file = _options.Assets / "scenes" / (scenario.Scene + ".json");
        // A scene off the build list still loads by name when its file is there (the demo yard).
        if (const std::string unknown = UnknownScene(scenes, scenario.Scene);
            !unknown.empty() && !std::filesystem::exists(file)) {
            Out() << "FAIL " << scenario.File << ": /scene: " << unknown << ", and there is no " << file.string()
                  << "\n";
            return false;
        }
    }
    const bool loaded =
        scenario.SceneFile.empty() ? scenes.LoadSceneNow(scenario.Scene) : scenes.LoadSceneFile(scenario.SceneFile);
    if (!loaded) {
        Out() << "FAIL " << scenario.File << ": the scene did not load: " << scenes.LoadFailure() << "\n";
    }
    return loaded;
}

int Simulator::Run(const Scenario& scenario) {
    engine::Random::Seed(scenario.Seed);
    for (const auto& [key, value] : scenario.Prefs.items()) {
        value.is_string() ? Prefs::SetString(key, value.get<std::string>()) : Prefs::SetInt(key, value.get<int>());
    }
    if (!ApplyAssets(scenario) || !LoadFirstScene(scenario)) {
        return 2;
    }
    std::vector<json> lastWatch(scenario.Watches.size());
    std::string lastState;
    int checked = 0;
    for (int frame = 1; frame <= scenario.Frames; ++frame) {
        for (const Scenario::Entry& step : scenario.Steps) {
            std::string error;
            if (step.Frame == frame && !Apply(step.Body, error)) {
                Out() << "FAIL " << scenario.File << ": step " << step.Pointer << " (frame " << frame << "): " << error << "\n";
                return 2;
            }
        }
        _samples.clear();
        for (const Scenario::Entry& expectation : scenario.Expectations) {
            if (expectation.Frame <= frame && frame <= expectation.LastFrame && expectation.Body.contains("after")) {
                const json& after = expectation.Body["after"];
                _samples.push_back({after.value("system", ""), after.value("count", ""), nullptr});
            }
        }
        Tick(scenario.FrameTime);
        // A load requested during the frame (the boot scene's level, a step) that failed leaves
        // the old scene running; the run would go on checking the wrong thing.
        if (const std::string& failure = _engine->Scenes().LoadFailure(); !failure.empty()) {
            Out() << "FAIL " << scenario.File << ": frame " << frame << ": a scene did not load: " << failure << "\n";
            return 2;
        }
        if (_options.Trace) {
            for (const std::string& line : _frameLog) {
                Out() << "[frame " << frame << "] " << line << "\n";
            }
            std::string ignored;
            const std::optional<json> state = Read(json{{"gameState", true}}, ignored);
            if (state && state->dump() != lastState) {
                Out() << "[frame " << frame << "] game state: " << state->dump() << "\n";
                lastState = state->dump();
            }
            for (size_t i = 0; i < scenario.Watches.size(); ++i) {
                std::string error;
                const std::optional<json> value = Read(scenario.Watches[i], error);
                const json shown = value ? *value : json("error: " + error);
                if (shown != lastWatch[i]) {
                    Out() << "[frame " << frame << "] " << scenario.Watches[i].dump() << " = " << shown.dump() << "\n";
                    lastWatch[i] = shown;
                }
            }
        }
        for (const Scenario::Entry& expectation : scenario.Expectations) {
            if (expectation.Frame <= frame && frame <= expectation.LastFrame) {
                std::string message;
                if (!Check(expectation, message)) {
                    Out() << "FAIL " << scenario.File << ": expectation " << expectation.Pointer << " (frame " << frame
                          << "): " << message << "\n";
                    for (const std::string& line : _frameLog) {
                        Out() << "  log: " << line << "\n";
                    }
                    return 1;
                }
                ++checked;
            }
        }
    }
    Out() << "ok " << scenario.File << ": " << scenario.Frames << " frames, " << checked << " checks held\n";
    return 0;
}

} // namespace sim
