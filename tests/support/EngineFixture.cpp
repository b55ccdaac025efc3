/*
 * Gives each test a private assets folder under the system's temporary directory, with real assets
 * linked or copied in, and runs an engine on it. The constructor only prepares files. The engine
 * is built by the first call that needs it, and Find counts as one since it goes through Scenes().
 */
#include "tests/support/EngineFixture.h"

#include "engine/core/Log.h"

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace test_support {

namespace {
const std::filesystem::path RealAssets = std::filesystem::path(GG_SOURCE_DIR) / "assets";
}

EngineFixture::EngineFixture(const Options& options) {
    static std::atomic<int> counter{0};
    // Tests run in parallel processes, several fixtures one after another in each.
    _root = std::filesystem::temp_directory_path() /
            ("gg-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids get reused, so an earlier run that died may have left a folder of this name.
    std::filesystem::remove_all(_root);
    std::filesystem::create_directories(_root);
    if (options.LinkRealAssets) {
        for (const auto& entry : std::filesystem::directory_iterator(RealAssets)) {
            if (entry.is_directory()) {
                std::filesystem::create_directory_symlink(entry.path(), _root / entry.path().filename());
            }
        }
        std::filesystem::create_directories(_root / "test");
    }
    // With the real folders linked in, scenes/ can already be there as a link, and then this
    // changes nothing.
    std::filesystem::create_directories(_root / "scenes");
    for (const std::string& file : options.CopiedFiles) {
        std::filesystem::create_directories((_root / file).parent_path());
        // Throws if the target exists, so a file listed twice fails the constructor.
        std::filesystem::copy_file(RealAssets / file, _root / file);
    }
    engine::Log::SetEcho(false);
}

EngineFixture::~EngineFixture() {
    // The engine goes before its folder does, and before the echo returns, so nothing it logs
    // while ending reaches stderr.
    _engine.reset();
    engine::Log::SetEcho(true);
    std::error_code error;
    std::filesystem::remove_all(_root, error); // links are removed, not what they point at
}

engine::Engine& EngineFixture::Engine() {
    if (!_engine) {
        _engine = std::make_unique<engine::Engine>(_root);
    }
    return *_engine;
}

void EngineFixture::RestartEngine() {
    // Reset first, so that the old engine is gone before the new one is built.
    _engine.reset();
    Engine();
}

void EngineFixture::Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path path = _root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

engine::scene::Object& EngineFixture::Find(const std::string& path) {
    engine::scene::Object* object = Scenes().FindObject(path);
    if (!object) {
        throw std::runtime_error("no object at '" + path + "'");
    }
    return *object;
}

} // namespace test_support
