#pragma once

#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace test_support {

/// An engine on a fresh assets folder of its own, for tests: the folder is made (with an empty
/// scenes/) when the fixture is, and removed with all in it when the fixture goes; tests write
/// small files into it. The engine starts on first use, so files that change how it starts
/// (data/Physics.json) can be written before. The log is kept off stderr while the fixture lives;
/// capture it with engine::LogCapture.
///
/// Test contexts that name their helpers Engine(), Scenes(), Root(), Write() and Find() derive
/// from it; others hold one as a member.
class EngineFixture {
public:
    struct Options {
        /// Files of the real assets copied in, by their path under assets/ ("data/Physics.json").
        std::vector<std::string> CopiedFiles;
        /// Links every folder of the real assets in (and makes an empty test/), so tests can add
        /// files of their own next to the game's. Only the links are removed at the end.
        bool LinkRealAssets = false;
    };

    EngineFixture() : EngineFixture(Options{}) {}
    explicit EngineFixture(const Options& options);
    ~EngineFixture();
    EngineFixture(const EngineFixture&) = delete;
    EngineFixture& operator=(const EngineFixture&) = delete;

    /// The engine, started on first use.
    engine::Engine& Engine();
    engine::scene::SceneManager& Scenes() { return Engine().Scenes(); }
    /// Ends the running engine and starts a fresh one on the same folder (a second run).
    void RestartEngine();
    /// Ends the engine before the test does (its scenes are destroyed with it).
    void DestroyEngine() { _engine.reset(); }

    const std::filesystem::path& Root() const { return _root; }
    /// Writes a file under the assets folder (folders are made as needed).
    void Write(const std::string& relative, const std::string& text) const;
    /// The object at a path of names; throws (failing the test) when there is none.
    engine::scene::Object& Find(const std::string& path);

private:
    std::filesystem::path _root;
    std::unique_ptr<engine::Engine> _engine;
};

} // namespace test_support
