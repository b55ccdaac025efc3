#include "game/publishing/SDKInterfaceDesktopSettings.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using Settings = SDKInterfaceDesktopSettings;

struct Switch {
    const char* Key;
    bool Settings::*Member;
};
// The size is written out, so a new row must raise it too. A size larger than the rows would leave
// a null Key for the loops to compare with.
constexpr std::array<Switch, 7> Switches = {{
    {"getIntersFlag", &Settings::IntersFlag},
    {"getBigNativeFlag", &Settings::BigNativeFlag},
    {"getVideoFlag", &Settings::VideoFlag},
    {"getHiddenVideoFlag", &Settings::HiddenVideoFlag},
    {"network", &Settings::Network},
    {"init", &Settings::InitSucceeds},
    {"login", &Settings::LoginSucceeds},
}};

struct Duration {
    const char* Key;
    float Settings::*Member;
};
constexpr std::array<Duration, 2> Durations = {{
    {"videoSeconds", &Settings::VideoSeconds},
    {"splashSeconds", &Settings::SplashSeconds},
}};

// A panel that never ends would hold the game forever.
constexpr double MaxSeconds = 600.0;

std::string Keys() {
    std::string keys;
    for (const Switch& s : Switches) {
        keys += (keys.empty() ? "" : ", ") + std::string(s.Key);
    }
    for (const Duration& d : Durations) {
        // The comma can go in front without a check because Switches is not empty.
        keys += ", " + std::string(d.Key);
    }
    return keys;
}

} // namespace

bool SDKInterfaceDesktopSettings::Set(const std::string& key, const nlohmann::json& value, std::string& error) {
    for (const Switch& s : Switches) {
        if (key == s.Key) {
            if (!value.is_boolean()) {
                error = "'" + key + "' takes true or false, got " + value.dump().substr(0, 40);
                return false;
            }
            this->*s.Member = value.get<bool>();
            return true;
        }
    }
    for (const Duration& d : Durations) {
        if (key == d.Key) {
            // Written as a negated >= so that NaN is refused as well; 0 and 600 themselves pass.
            if (!value.is_number() || !(value.get<double>() >= 0.0) || value.get<double>() > MaxSeconds) {
                error = "'" + key + "' takes seconds from 0 to 600, got " + value.dump().substr(0, 40);
                return false;
            }
            this->*d.Member = value.get<float>();
            return true;
        }
    }
    error = "'" + key.substr(0, 40) + "' is no SDK setting (" + Keys() + ")";
    return false;
}

bool SDKInterfaceDesktopSettings::SetText(const std::string& assignment, std::string& error) {
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
        error = "expected key=value, got '" + assignment.substr(0, 40) + "'";
        return false;
    }
    const std::string key = assignment.substr(0, equals);
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    // `network=false` parses to a boolean, `network=yes` is discarded here, and `network=1` parses
    // but is refused by Set.
    const nlohmann::json value = nlohmann::json::parse(assignment.substr(equals + 1), nullptr, false);
    if (value.is_discarded()) {
        error = "'" + key.substr(0, 40) + "' takes true, false or a number, got '" +
                assignment.substr(equals + 1, 40) + "'";
        return false;
    }
    return Set(key, value, error);
}

bool SDKInterfaceDesktopSettings::SetAll(const nlohmann::json& object, std::string& error) {
    if (!object.is_object()) {
        error = "expected an object of SDK settings, got " + std::string(object.type_name());
        return false;
    }
    // The keys go into a copy, so a failure leaves these settings whole: with {"init": false,
    // "network": 3} init is accepted, network fails, and InitSucceeds keeps its old value.
    Settings changed = *this;
    for (const auto& [key, value] : object.items()) {
        if (!changed.Set(key, value, error)) {
            error = "/" + key.substr(0, 40) + ": " + error;
            return false;
        }
    }
    *this = changed;
    return true;
}

bool SDKInterfaceDesktopSettings::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json object;
    try {
        object = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        error = file.string() + ": not JSON (byte " + std::to_string(e.byte) + ")";
        return false;
    }
    if (!SetAll(object, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}
