#pragma once

// What each fuzzer does with one input, shared with the regression tests that replay its
// findings (tests/reliability). `root` is an assets folder with the game's folders linked in and
// a folder fuzz/ of its own, where the input is written. Header-only, so the tests need no part
// of the fuzzers' build.

#include "apps/gravitygun-sim/Scenario.h"
#include "engine/core/Log.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/platform/Engine.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneManager.h"
#include "game/publishing/KilnSDKCallback.h"
#include "game/publishing/KilnSDKInterface.h"
#include "game/publishing/NoSDKInterface.h"
#include "game/ui/localization/CsvLineSplitter.h"
#include "game/ui/localization/Localization.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

/// Stops with a crash the fuzzer reports (and keeps the input) when `holds` is false: an
/// invariant of the loaders that a sanitizer cannot see.
inline void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
        std::abort();
    }
}

/// Every line the engine logs while it lives must be one line: an error that spans lines (an
/// echoed input with a line break in it) is a finding too.
class OneLineLog {
public:
    OneLineLog()
        : _sink(engine::Log::AddSink([](std::string_view line) {
              Require(line.find_first_of("\r\n") == std::string_view::npos, "a log line spans several lines");
          })) {}
    ~OneLineLog() { engine::Log::RemoveSink(_sink); }
    OneLineLog(const OneLineLog&) = delete;
    OneLineLog& operator=(const OneLineLog&) = delete;

private:
    int _sink;
};

inline std::string WriteInput(const std::filesystem::path& root, const std::string& relative, std::string_view bytes) {
    const std::filesystem::path path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

/// The input as a data asset or template (a fresh asset database), then as a scene file in
/// `engine`, which plays three frames of it and unloads it again (an empty scene). A scene that does
/// not load leaves nothing behind. Returns false when objects kept alive across scene loads remain:
/// the caller then starts a fresh engine for the next input, so inputs stay independent.
inline bool RunSceneInput(engine::Engine& engine, const std::filesystem::path& root, std::string_view bytes) {
    const std::string file = WriteInput(root, "fuzz/Input.json", bytes);
    {
        engine::scene::AssetDatabase database(root);
        database.TryLoad("fuzz/Input.json");
    }
    engine::scene::SceneManager& scenes = engine.Scenes();
    const size_t before = scenes.AllObjects().size();
    if (scenes.LoadSceneFile(file)) {
        Require(scenes.LoadFailure().empty(), "a scene that loads keeps a failure line");
        for (int frame = 0; frame < 3; ++frame) {
            engine.Tick(1.0f / 60.0f);
        }
    } else {
        Require(!scenes.LoadFailure().empty(), "a scene that fails has no failure line");
        Require(scenes.AllObjects().size() == before, "a scene that fails leaves objects behind");
    }
    const std::string empty = WriteInput(root, "fuzz/Empty.json", R"({"objects": []})");
    Require(scenes.LoadSceneFile(empty), "the empty scene does not load");
    engine.Tick(1.0f / 60.0f);
    return scenes.AllObjects().empty();
}

/// The input as an animator controller or clip, in `engine`; a controller that loads drives an
/// animator for eight frames over an object with the children its curves may name, every
/// parameter set from the input's bytes, and is unloaded again. `run` numbers the input: the
/// engine keeps every asset it loaded, so each input has a file name of its own.
inline void RunAnimInput(engine::Engine& engine, const std::filesystem::path& root, std::string_view bytes, int run) {
    const std::string controllerPath = "fuzz/Controller" + std::to_string(run) + ".json";
    WriteInput(root, controllerPath, bytes);
    const std::string sceneFile =
        WriteInput(root, "fuzz/Hero.json",
                   R"({"objects": [{"name": "Hero", "components": [{"type": "Animator", "Controller": {"asset": ")" +
                       controllerPath +
                       R"("}}], "children": [{"name": "Body", "children": [{"name": "Arm"}]}, {"name": "Light"}]}]})");

    using engine::anim::AnimatorParameterType;
    auto* controller = dynamic_cast<engine::anim::AnimatorController*>(engine.Assets().TryLoad(controllerPath));
    std::filesystem::remove(root / controllerPath);
    if (!controller || !engine.Scenes().LoadSceneFile(sceneFile)) {
        return;
    }
    engine::scene::Object* hero = engine.Scenes().FindObject("Hero");
    Require(hero != nullptr, "the animated object is missing");
    auto* animator = hero->GetComponent<engine::anim::Animator>();
    Require(animator != nullptr, "the animator is missing");
    for (size_t frame = 0; frame < 8; ++frame) {
        const auto byte = static_cast<uint8_t>(bytes.empty() ? 0 : bytes[(frame * 131) % bytes.size()]);
        for (const auto& parameter : controller->Parameters) {
            switch (parameter.Type) {
            case AnimatorParameterType::Float:
                animator->SetFloat(parameter.Name, static_cast<float>(byte) / 64.0f - 1.0f);
                break;
            case AnimatorParameterType::Int:
                animator->SetInteger(parameter.Name, byte % 4);
                break;
            case AnimatorParameterType::Bool:
                animator->SetBool(parameter.Name, byte & 1);
                break;
            case AnimatorParameterType::Trigger:
                if (byte & 2) {
                    animator->SetTrigger(parameter.Name);
                }
                break;
            }
        }
        engine.Tick(0.125f);
    }
    Require(engine.Scenes().LoadSceneFile(WriteInput(root, "fuzz/Empty.json", R"({"objects": []})")),
            "the empty scene does not load");
    engine.Tick(0.125f);
}

/// The input as a scenario file: it loads or gives one LoadError naming it.
inline void RunScenarioInput(const std::filesystem::path& root, std::string_view bytes) {
    const std::string file = WriteInput(root, "fuzz/Input.scenario.json", bytes);
    try {
        sim::Scenario::Load(file);
    } catch (const engine::scene::LoadError& e) {
        Require(e.File == file, "a scenario error names another file");
        Require(!e.Reason.empty(), "a scenario error gives no reason");
    }
}

/// The lines of a table text at LF, CR LF or CR, as the language table reads them.
inline std::vector<std::string_view> TableLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            i += text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
            start = i + 1;
        }
    }
    lines.push_back(text.substr(start));
    return lines;
}

/// The input as the language table of `engine`'s assets folder. Each line splits into cells that
/// join back into it with commas; the first lookup loads the table; then every language of it, one
/// of a family it may have and one it lacks are switched to, and the first cells of the input's
/// lines are looked up in each: a lookup always ends in a language of the table or in "zh-cn".
inline void RunLocalizationInput(engine::Engine& engine, const std::filesystem::path& root, std::string_view bytes) {
    Require(engine::Engine::Current() == &engine, "the table is read from another engine's assets");
    WriteInput(root, std::string(Localization::TableFile), bytes);
    std::vector<std::string> keys;
    for (const std::string_view line : TableLines(bytes)) {
        const std::vector<std::string_view> cells = CsvLineSplitter::Split(line);
        std::string joined;
        for (size_t i = 0; i < cells.size(); ++i) {
            joined.append(i ? "," : "").append(cells[i]);
        }
        Require(joined == line, "the cells of a line do not join back into it");
        if (keys.size() < 8) {
            keys.emplace_back(cells[0]);
        }
    }

    Localization::Reset();
    const auto lookUp = [&] {
        for (const std::string& key : keys) {
            Localization::GetString(key);
            Localization::GetSprite(key);
        }
        Localization::GetFont("");
        const std::vector<std::string> languages = Localization::Languages();
        const std::string& current = Localization::CurrentLanguage();
        Require(current == Localization::DefaultLanguage ||
                    std::find(languages.begin(), languages.end(), current) != languages.end(),
                "a lookup ends in a language the table lacks");
    };
    lookUp();
    Require(Localization::IsLoaded(), "the first lookup leaves the table unloaded");
    std::vector<std::string> languages = Localization::Languages();
    languages.insert(languages.end(), {"EN-GB", "xx-yy"});
    for (const std::string& language : languages) {
        Localization::ChangeLanguage(language);
        lookUp();
    }
    Localization::Reset();
}

/// The input as one result text from the native SDK, handed to the receiver "MarReceive" of
/// `engine` the way the native side sends it. Either it is dropped with exactly one line, or it
/// reaches at most one handler slot (none for the codes that change nothing), never both.
inline void RunReceiverInput(engine::Engine& engine, std::string_view bytes) {
    Require(engine::Engine::Current() == &engine, "the result goes to another engine");
    KilnSDKInterface::SetInstance(std::make_unique<NoSDKInterface>());
    Require(KilnSDKCallback::InitCallback() != nullptr, "there is no receiver");
    int handled = 0;
    KilnSDKInterface& sdk = KilnSDKInterface::Instance();
    const auto count = [&handled] { ++handled; };
    sdk.OnInitSDKSuccessful = count;
    sdk.OnInitSDKFail = count;
    sdk.OnLoginSuccess = count;
    sdk.OnLoginFail = count;
    sdk.OnLoginOut = count;
    sdk.OnSwitchAccount = count;
    sdk.OnRewardVideo = [&](const std::string&) { ++handled; };
    sdk.OnResourceResult = [&](const std::string&) { ++handled; };
    sdk.OnGetGameArchive = [&](int, const std::string&) { ++handled; };

    int dropped = 0;
    const int sink = engine::Log::AddSink([&dropped](std::string_view line) {
        dropped += line.starts_with("SDK result dropped: ");
    });
    KilnSDKCallback::Deliver(std::string(bytes));
    engine::Log::RemoveSink(sink);
    Require(dropped <= 1, "a result is dropped with more than one line");
    Require(handled <= 1, "a result reaches more than one handler");
    Require(!(dropped && handled), "a dropped result reaches a handler");
    KilnSDKInterface::SetInstance(nullptr);
}

} // namespace fuzz
