#pragma once

#include "engine/prefs/PrefsStore.h"

#include <string>
#include <string_view>

namespace engine::prefs {

/// The game's player preferences: static access to one process-wide PrefsStore. Until Open() it
/// works in memory; Open() switches it to a file (flushing and closing any file open before), and
/// Close() flushes and goes back to memory. Every call behaves as the PrefsStore call of the same
/// name. Not thread-safe: use from the game thread. Do not use from static destructors.
class Prefs {
public:
    Prefs() = delete;

    static bool Open(const std::string& path);
    static void Close();
    static bool IsPersistent();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);

    static bool SetInt(std::string_view key, int value);
    static bool SetString(std::string_view key, std::string_view value);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    static bool Flush();

private:
    static PrefsStore& Store();
};

} // namespace engine::prefs
