/*
 * Forwards each call to one shared PrefsStore; only Open and Close add a step, flushing first.
 */
#include "engine/prefs/Prefs.h"

namespace engine::prefs {

// Built on first use, so it already works in memory before Open.
PrefsStore& Prefs::Store() {
    static PrefsStore store;
    return store;
}

// The store's own Open closes the previous file without flushing. Values set in memory are not
// carried into the new file.
bool Prefs::Open(const std::string& path) {
    Flush();
    return Store().Open(path);
}

void Prefs::Close() {
    Flush();
    Store().Close();
}

bool Prefs::IsPersistent() {
    return Store().IsPersistent();
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

bool Prefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}

// Returns false for a value held only in memory, though it can still be read back.
bool Prefs::SetInt(std::string_view key, int value) {
    return Store().SetInt(key, value);
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    return Store().SetString(key, value);
}

bool Prefs::DeleteKey(std::string_view key) {
    return Store().DeleteKey(key);
}

bool Prefs::DeleteAll() {
    return Store().DeleteAll();
}

bool Prefs::Flush() {
    return Store().Flush();
}

} // namespace engine::prefs
