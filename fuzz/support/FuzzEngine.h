#pragma once

#include "engine/platform/Engine.h"

#include <filesystem>

namespace fuzz {

/// One engine that serves many inputs (starting one costs more than most loads), replaced by a
/// fresh one every `Runs` inputs or when Renew() is called. It is never destroyed at exit: the
/// engine's own statics may be gone by then.
class FuzzEngine {
public:
    static constexpr int Runs = 256;

    explicit FuzzEngine(std::filesystem::path root) : _root(std::move(root)) {}

    /// The engine for the next input.
    engine::Engine& Next() {
        if (_engine == nullptr || ++_runs % Runs == 0) {
            Renew();
        }
        return *_engine;
    }
    void Renew() {
        delete _engine;
        _engine = nullptr;
        _engine = new engine::Engine(_root);
    }
    int RunsSoFar() const { return _runs; }

private:
    std::filesystem::path _root;
    engine::Engine* _engine = nullptr;
    int _runs = 0;
};

} // namespace fuzz
