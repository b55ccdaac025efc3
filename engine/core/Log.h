#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The engine's debug log: plain lines without levels or prefixes. Lines go to stderr unless muted,
/// and to every installed sink (the simulator records them per frame, tests capture them).
class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    static void Write(std::string_view line);

    /// Installs a sink and returns its id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    /// Stops (or restarts) the copy to stderr; sinks still receive every line.
    static void SetEcho(bool echo);
};

/// Collects the log lines written while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return _lines; }
    bool Contains(std::string_view fragment) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
    int _sink;
};

} // namespace engine
