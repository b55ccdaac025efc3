/*
 * Reads a recorded run back from its JSON lines and feeds its events to a running engine. Load
 * goes through the file once, header first, then frames, then the end line, and throws LoadError
 * at the first thing that does not fit. LineReader carries the current line number into those
 * errors. CheckEvent vets events while loading, which is why ApplyRecordedEvent can read their
 * fields without checks of its own, and the rising frame numbers Load insists on are what Find
 * searches by.
 */
#include "apps/gravitygun-sim/Recording.h"

#include "apps/gravitygun-sim/Steps.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/render/Screen.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadError.h"
#include "engine/ui/UiModule.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

namespace sim {
namespace {

using nlohmann::json;
using engine::scene::LoadError;

// Recorder::Open writes this same text into the header; if the two differ, new recordings no
// longer load.
constexpr const char* Magic = "gravitygun input";
// Also far below 2147483647, so frame numbers and counts up to it fit an int.
constexpr int64_t MaxFrames = 100000000; // over 19 days at 60 frames a second

// Checks values of one line and reports them by its number. File is a reference, so the string
// given must outlive the reader.
struct LineReader {
    const std::string& File;
    int Line = 0;

    [[noreturn]] void Fail(const std::string& reason, const std::string& within = {}) const {
        throw LoadError(File, "line " + std::to_string(Line) + within, reason);
    }
    // Gives a reference into the object passed in, good for as long as that object lives. A
    // missing key and a value of the wrong kind get different messages.
    const json& Need(const json& object, const char* key, json::value_t kind, const char* what,
                     const std::string& within = {}) const {
        const auto found = object.find(key);
        if (found == object.end()) {
            Fail(std::string("\"") + key + "\" is missing (" + what + ")", within);
        }
        // The number kinds are wider than their names: number_float takes any number, so a
        // frameTime written as 0 passes, and number_integer takes signed and unsigned ones.
        // number_unsigned refuses -1 and 1.5.
        const bool fits = kind == json::value_t::number_float      ? found->is_number()
                          : kind == json::value_t::number_integer  ? found->is_number_integer()
                          : kind == json::value_t::number_unsigned ? found->is_number_unsigned()
                                                                   : found->type() == kind;
        if (!fits) {
            Fail(std::string("\"") + key + "\" must be " + what, within);
        }
        return *found;
    }
    /// A whole number within [low, high].
    int64_t Whole(const json& value, const char* key, int64_t low, int64_t high) const {
        // Unsigned values are compared as unsigned, because 18446744073709551615 read as int64_t
        // would turn into -1 and slip under the upper limit. This needs a high of 0 or more.
        const bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= static_cast<uint64_t>(high)
                                                     : value.is_number_integer() && value.get<int64_t>() >= low &&
                                                           value.get<int64_t>() <= high;
        if (!fits) {
            Fail(std::string("\"") + key + "\" must be a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high));
        }
        return value.is_number_unsigned() ? static_cast<int64_t>(value.get<uint64_t>()) : value.get<int64_t>();
    }
    // The value must already be known to be a number. The recorder widened a float to write it, so
    // narrowing here gives that same float back and a replay steps by the same time.
    float Seconds(const json& value, const char* key, bool zeroAllowed) const {
        const double seconds = value.get<double>();
        if (!std::isfinite(seconds) || seconds < 0.0 || seconds > 1.0 || (!zeroAllowed && seconds == 0.0)) {
            Fail(std::string("\"") + key + "\" must be seconds above 0 and up to 1" +
                 (zeroAllowed ? " (or 0 for real time)" : ""));
        }
        return static_cast<float>(seconds);
    }
    void Pair(const json& value, const std::string& within, const char* what) const {
        // Pixels far past any screen are refused before they become floats.
        const auto fits = [](const json& v) { return v.is_number() && std::abs(v.get<double>()) <= 1e6; };
        // The array and size tests have to come first, as indexing a const JSON array past its end
        // is undefined.
        if (!value.is_array() || value.size() != 2 || !fits(value[0]) || !fits(value[1])) {
            Fail(std::string("must be two numbers (") + what + ")", within);
        }
    }
};

// Accepts exactly one well-formed event. ApplyRecordedEvent reads the fields unchecked, so a new
// kind of event or a looser rule here has to be matched there.
void CheckEvent(const LineReader& reader, const json& event, const std::string& within, const std::string& file) {
    // Counting the keys refuses mixtures: {"pause", "screen"} has two keys where one is allowed.
    // {"pointer", "key"} passes the count but fails below for want of "at".
    if (!event.is_object() || event.size() != (event.contains("pointer") || event.contains("key") ? 2u : 1u)) {
        reader.Fail("an event is one of {\"pointer\", \"at\"}, {\"key\", \"press\"}, {\"pause\"}, {\"screen\"} "
                    "or {\"step\"}",
                    within);
    }
    if (event.contains("pointer")) {
        const json& kind = event["pointer"];
        if (!kind.is_string() || (kind != "down" && kind != "move" && kind != "up")) {
            reader.Fail("\"pointer\" is \"down\", \"move\" or \"up\"", within);
        }
        if (!event.contains("at")) {
            reader.Fail("a pointer event needs \"at\"", within);
        }
        reader.Pair(event["at"], within + "/at", "the pointer's place in pixels");
    } else if (event.contains("key")) {
        if (!event["key"].is_string() || event["key"].get<std::string>().empty()) {
            reader.Fail("\"key\" names a key", within);
        }
        if (!event.contains("press") || !event["press"].is_boolean()) {
            reader.Fail("a key event needs \"press\": true or false", within);
        }
    } else if (event.contains("pause")) {
        if (!event["pause"].is_boolean()) {
            reader.Fail("\"pause\" is true or false", within);
        }
    } else if (event.contains("screen")) {
        reader.Pair(event["screen"], within + "/screen", "the screen's width and height");
        // Pair lets through negatives and values up to 1000000, so the screen has its own tighter
        // limits. They are tested before any cut to whole pixels: 0.9 is refused here, not turned
        // into a width of 0.
        if (event["screen"][0].get<double>() < 1 || event["screen"][1].get<double>() < 1 ||
            event["screen"][0].get<double>() > 16384 || event["screen"][1].get<double>() > 16384) {
            reader.Fail("a screen is 1 to 16384 pixels each way", within + "/screen");
        }
    } else if (event.contains("step")) {
        CheckStep(event["step"], file, "line " + std::to_string(reader.Line) + within + "/step");
    } else {
        // An object with a single unknown key gets this far, since the count above accepts it.
        reader.Fail("an event is one of pointer, key, pause, screen or step", within);
    }
}

} // namespace

// A binary search, so Frames must be sorted by Number. With frames 3 and 7 listed, asking for 5
// lands on 7, which is not 5, and gives null; asking for 8 runs off the end and gives null too.
// Null means a frame without events that ran for the header's frame time. The pointer holds until
// Frames changes.
const Recording::Frame* Recording::Find(int number) const {
    const auto found = std::lower_bound(Frames.begin(), Frames.end(), number,
                                        [](const Frame& frame, int wanted) { return frame.Number < wanted; });
    return found != Frames.end() && found->Number == number ? &*found : nullptr;
}

Recording Recording::Load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw LoadError(file, "", "the file cannot be read");
    }
    Recording recording;
    recording.File = file;
    LineReader reader{file};
    bool ended = false;
    std::string text;
    while (std::getline(in, text)) {
        // Counted before blank lines are skipped, so the number in an error is the one a text
        // editor shows.
        ++reader.Line;
        // The file is opened in binary and getline takes off just the newline, so a file with
        // Windows line ends leaves a carriage return here.
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        if (text.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        // Tested after the blank-line skip, so empty lines at the end of the file do no harm.
        if (ended) {
            reader.Fail("nothing may follow the end line");
        }
        json line;
        try {
            // The game's own reader: its limits on depth, numbers and repeated keys hold here too.
            line = engine::scene::JsonFile::Parse(text, file);
        } catch (const LoadError& e) {
            // The parser knows nothing of lines, so its error is thrown again with the line number
            // put in front of its pointer.
            reader.Fail("not JSON: " + e.Reason, e.Pointer.empty() ? "" : e.Pointer);
        }
        if (!line.is_object()) {
            reader.Fail("each line is a JSON object");
        }
        // Both names being empty is the sign that no header has been read yet.
        if (recording.Scene.empty() && recording.SceneFile.empty()) {
            // The header comes first.
            if (!line.contains("recording") || line["recording"] != Magic) {
                reader.Fail("the first line is the header, {\"recording\": \"gravitygun input\", \"version\": 1, ...}");
            }
            const json& version = reader.Need(line, "version", json::value_t::number_unsigned, "a whole number");
            // Tested before the other fields, so a file of another version is refused for its
            // version and not for some field it lacks.
            if (version.get<int>() != Version) {
                reader.Fail("version " + version.dump() + " is not one this build reads (" + std::to_string(Version) + ")");
            }
            // A header with both names is read as one with a scene file.
            if (line.contains("sceneFile")) {
                recording.SceneFile = reader.Need(line, "sceneFile", json::value_t::string, "a file").get<std::string>();
            } else {
                recording.Scene = reader.Need(line, "scene", json::value_t::string, "a scene's name").get<std::string>();
            }
            // An empty name must stop here: with both names still empty, the next line would be
            // taken for a second header.
            if (recording.Scene.empty() && recording.SceneFile.empty()) {
                reader.Fail("\"scene\" names the scene the run started in");
            }
            recording.Seed = static_cast<uint32_t>(reader.Whole(
                reader.Need(line, "seed", json::value_t::number_unsigned, "a whole number of 0 or more"), "seed", 0,
                std::numeric_limits<uint32_t>::max()));
            recording.FrameTime = reader.Seconds(
                reader.Need(line, "frameTime", json::value_t::number_float, "seconds, or 0 for real time"), "frameTime",
                true);
            const json& screen = reader.Need(line, "screen", json::value_t::array, "[width, height]");
            // Wrapped as a screen event to put the header's size under the same limits as a size
            // change in mid-run.
            CheckEvent(reader, json{{"screen", screen}}, "", file);
            // A fraction is cut off: 540.9 passes the check and becomes 540. The lower limit of 1
            // keeps the result from being 0.
            recording.ScreenWidth = screen[0].get<int>();
            recording.ScreenHeight = screen[1].get<int>();
            if (line.contains("language")) {
                recording.Language = reader.Need(line, "language", json::value_t::string, "a language code").get<std::string>();
            }
            for (const char* key : {"prefs", "assets", "sdk"}) {
                if (line.contains(key)) {
                    // Chosen by first letter, which works while the keys in this list start with
                    // different ones.
                    json& into = key[0] == 'p' ? recording.Prefs : key[0] == 'a' ? recording.Assets : recording.Sdk;
                    into = reader.Need(line, key, json::value_t::object, "an object");
                }
            }
            // Whole numbers must fit an int. The unsigned case is compared on its own, because
            // 18446744073709551615 read as int64_t is -1 and would pass both signed limits.
            for (const auto& [key, value] : recording.Prefs.items()) {
                if (!value.is_string() &&
                    !(value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                      (value.is_number_unsigned() ? value.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                                                  : value.get<int64_t>() <= std::numeric_limits<int>::max()))) {
                    reader.Fail("a saved value is a whole number or a text", "/prefs/" + key);
                }
            }
            continue;
        }
        // The key alone marks the end line; its value is not looked at, and neither is the "scene"
        // the recorder writes there.
        if (line.contains("end")) {
            recording.FrameCount = static_cast<int>(
                reader.Whole(reader.Need(line, "frames", json::value_t::number_unsigned, "a whole number"), "frames", 0,
                             MaxFrames));
            recording.Hash = reader.Need(line, "hash", json::value_t::string, "16 hex digits").get<std::string>();
            // Capital letters are refused, so one hash has one spelling and can be compared as
            // text.
            if (recording.Hash.size() != 16 ||
                recording.Hash.find_first_not_of("0123456789abcdef") != std::string::npos) {
                reader.Fail("\"hash\" must be 16 hex digits");
            }
            // Limits of -2147483647 and 2147483647 let coins and level go into an int without
            // loss, debts included.
            constexpr int64_t Most = std::numeric_limits<int>::max();
            recording.Coins = static_cast<int>(reader.Whole(
                reader.Need(line, "coins", json::value_t::number_integer, "a whole number"), "coins", -Most, Most));
            recording.Level = static_cast<int>(reader.Whole(
                reader.Need(line, "level", json::value_t::number_integer, "a whole number"), "level", -Most, Most));
            // Frame numbers rise, so the last one listed is the highest. A larger count is fine:
            // 600 frames with 412 as the last one listed means that the rest were quiet.
            if (!recording.Frames.empty() && recording.Frames.back().Number > recording.FrameCount) {
                reader.Fail("the run had " + std::to_string(recording.FrameCount) + " frames, but frame " +
                            std::to_string(recording.Frames.back().Number) + " is listed");
            }
            ended = true;
            continue;
        }
        Frame frame;
        const json& number = reader.Need(line, "frame", json::value_t::number_unsigned, "a frame number from 1");
        frame.Number = static_cast<int>(reader.Whole(number, "frame", 1, MaxFrames));
        // Equal numbers are refused along with falling ones; a frame number listed twice would
        // leave Find with two candidates.
        if (!recording.Frames.empty() && frame.Number <= recording.Frames.back().Number) {
            reader.Fail("frame " + number.dump() + " is out of order (frames count up from 1)");
        }
        // A frame without "dt" ran for the header's time. On real time that is 0, which says
        // nothing about the frame, so there the key is required.
        if (line.contains("dt")) {
            frame.Seconds = reader.Seconds(reader.Need(line, "dt", json::value_t::number_float, "seconds"), "dt", false);
        } else if (recording.FrameTime > 0.0f) {
            frame.Seconds = recording.FrameTime;
        } else {
            reader.Fail("a run on real time gives every frame its \"dt\"");
        }
        if (line.contains("in")) {
            const json& events = reader.Need(line, "in", json::value_t::array, "a list of events");
            // Events are checked one by one before the list is copied, and each error names its
            // place, such as "/in/2" for the third.
            for (size_t i = 0; i < events.size(); ++i) {
                CheckEvent(reader, events[i], "/in/" + std::to_string(i), file);
            }
            frame.Events = events.get<std::vector<Event>>();
        }
        recording.Frames.push_back(std::move(frame));
    }
    // A file of blank lines has a line count but no scene name, so both tests are needed to call
    // it empty.
    if (reader.Line == 0 || (recording.Scene.empty() && recording.SceneFile.empty())) {
        throw LoadError(file, "", "the file is empty; a recording starts with its header line");
    }
    // The recorder writes the end line last, so a run that broke off has none, and then there is
    // no frame count or hash to hold a replay to.
    if (!ended) {
        throw LoadError(file, "line " + std::to_string(reader.Line),
                        "the recording stops here without its end line (cut off while it was written?)");
    }
    // Quiet frames may be left out when the frame time is fixed. On real time a frame that is not
    // listed has no known length, so the numbers must agree.
    if (recording.FrameTime == 0.0f && static_cast<int>(recording.Frames.size()) != recording.FrameCount) {
        throw LoadError(file, "line " + std::to_string(reader.Line),
                        "a run on real time lists every frame, but " + std::to_string(recording.Frames.size()) +
                            " of " + std::to_string(recording.FrameCount) + " are there");
    }
    return recording;
}

// Sets the size in both places, so drawing and UI layout agree. An engine without a UI module gets
// just the drawing size.
void SetScreenSize(engine::Engine& engine, int width, int height) {
    engine::render::Screen::SetSize(width, height);
    if (auto* ui = engine.GetModule<engine::ui::UiModule>()) {
        ui->SetScreenSize(width, height);
    }
}

// Expects an event that CheckEvent has passed; reading a missing key of a const JSON object is
// undefined. A step is the one kind that can fail here, and the others leave error untouched.
bool ApplyRecordedEvent(engine::Engine& engine, const Recording::Event& event, std::string& error) {
    using engine::input::Input;
    if (event.contains("pointer")) {
        const glm::vec2 at(event["at"][0].get<float>(), event["at"][1].get<float>());
        const std::string kind = event["pointer"].get<std::string>();
        if (kind == "down") {
            Input::PointerPressed(at);
        } else if (kind == "up") {
            Input::PointerReleased(at);
        } else {
            // What is left is "move", as CheckEvent lets through just the three kinds.
            Input::PointerMoved(at);
        }
    } else if (event.contains("key")) {
        const std::string key = event["key"].get<std::string>();
        event["press"].get<bool>() ? Input::KeyPressed(key) : Input::KeyReleased(key);
    } else if (event.contains("pause")) {
        engine.SetPaused(event["pause"].get<bool>());
    } else if (event.contains("screen")) {
        SetScreenSize(engine, event["screen"][0].get<int>(), event["screen"][1].get<int>());
    } else {
        return ApplyStep(engine, event["step"], error);
    }
    return true;
}

} // namespace sim
