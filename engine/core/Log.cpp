/*
 * Sends each log line to stderr, unless echo is off, then to the sinks in the order they were
 * added; a capture is itself a sink, installed for its object's lifetime.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

} // namespace

void Log::Write(std::string_view line) {
    LogState& state = State();
    if (state.echo) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
    // Index loop: a sink may install or remove sinks while it runs.
    for (size_t i = 0; i < state.sinks.size(); ++i) {
        // Called through a copy: a sink that adds or removes sinks can move or destroy the stored
        // one while it runs.
        Sink sink = state.sinks[i].second;
        sink(line);
    }
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    // Ids count up and are not handed out again, so removing an id twice cannot hit a later sink.
    const int id = state.nextId++;
    state.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetEcho(bool echo) { State().echo = echo; }

// The sink holds this object's address, so it must be removed before the object goes.
LogCapture::LogCapture()
    : _sink(Log::AddSink([this](std::string_view line) { _lines.emplace_back(line); })) {}

LogCapture::~LogCapture() { Log::RemoveSink(_sink); }

bool LogCapture::Contains(std::string_view fragment) const {
    for (const std::string& line : _lines) {
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace engine
