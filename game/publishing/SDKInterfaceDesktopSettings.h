#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>

/// What the desktop stand-in answers: its readiness flags, the network, the SDK's start and login
/// results and how long its timed panels last. Read from a settings file and from "key=value"
/// options; the keys are the field names below as written in the file:
///
///     {"getIntersFlag": true, "getBigNativeFlag": true, "getVideoFlag": true,
///      "getHiddenVideoFlag": true, "network": true, "init": true, "login": true,
///      "videoSeconds": 5, "splashSeconds": 2}
struct SDKInterfaceDesktopSettings {
    bool IntersFlag = true;
    bool BigNativeFlag = true;
    bool VideoFlag = true;
    bool HiddenVideoFlag = true;
    bool Network = true;
    bool InitSucceeds = true;
    bool LoginSucceeds = true;
    float VideoSeconds = 5.0f;
    float SplashSeconds = 2.0f;

    /// Sets one key from JSON ({"network": false}). False with `error` set (naming the key and
    /// the reason) for an unknown key or a value of the wrong type; nothing changes then.
    bool Set(const std::string& key, const nlohmann::json& value, std::string& error);
    /// Sets keys from "key=value" text (`network=false`, `videoSeconds=1.5`).
    bool SetText(const std::string& assignment, std::string& error);
    /// Sets every key of a JSON object; the first bad key stops it with `error` naming the place.
    bool SetAll(const nlohmann::json& object, std::string& error);
    /// Reads a settings file over these values; false with `error` (the file and the reason).
    bool Load(const std::filesystem::path& file, std::string& error);
};
