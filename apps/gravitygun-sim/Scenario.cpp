/*
 * Reads a scenario file and checks its whole shape before anything runs. Load takes the settings
 * one after another and throws LoadError with a JSON pointer at the first one that does not fit,
 * so a caller gets a complete Scenario or none. Reader does the type checks. A table of address
 * shapes drives the checks of expectations and watches. The frame count is read before steps and
 * expectations, because their frames are held against it.
 */
#include "apps/gravitygun-sim/Scenario.h"

#include "apps/gravitygun-sim/SettingKind.h"
#include "apps/gravitygun-sim/Steps.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadError.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace sim {
namespace {

using engine::scene::LoadError;
using nlohmann::json;

/// Reads a setting of the scenario file through one check of its type.
class Reader {
public:
    explicit Reader(const std::string& file) : _file(file) {}

    // Marked as not returning, which lets Required end in a call to it without a return statement.
    [[noreturn]] void Fail(const std::string& pointer, const std::string& reason) const {
        throw LoadError(_file, pointer, reason);
    }

    void Expect(const json& value, Kind kind, const std::string& pointer) const {
        if (!Fits(value, kind)) {
            Fail(pointer, "expected " + std::string(KindName(kind)) + ", got " + value.type_name());
        }
    }

    /// The setting `key` of `object` when present, checked to be of `kind`.
    const json* Optional(const json& object, std::string_view key, Kind kind,
                         const std::string& pointer) const {
        // Null means the key is absent. A key that is there with the wrong kind of value throws,
        // so callers need not tell the two apart. The pointer leads into the object passed in.
        const auto found = object.find(key);
        if (found == object.end()) {
            return nullptr;
        }
        // The key is escaped because a slash in it, as in an asset path, would read as one more
        // level of the pointer.
        Expect(*found, kind, pointer + "/" + engine::scene::JsonFile::EscapePointer(std::string(key)));
        return &*found;
    }

    const json& Required(const json& object, std::string_view key, Kind kind,
                         const std::string& pointer) const {
        if (const json* value = Optional(object, key, kind, pointer)) {
            return *value;
        }
        Fail(pointer, "needs \"" + std::string(key) + "\" (" + std::string(KindName(kind)) + ")");
    }

    // Takes its own wording where Expect has a fixed one, so the message can show the shape that
    // is wanted.
    void ExpectObject(const json& value, const std::string& pointer, const char* what) const {
        if (!value.is_object()) {
            Fail(pointer, std::string("expected ") + what + ", got " + value.type_name());
        }
    }

private:
    // A reference and not a copy: the file name must outlive the reader, as Load's parameter does.
    const std::string& _file;
};

/// One setting of an address whose value is an object: {"object": P, "component": T, ...}.
struct Setting {
    std::string_view Key;
    Kind Type;
    bool Required;
};

/// How an address is written: the key that names it and the shape of its value. Simulator::Read
/// resolves these; this table is what a scenario file may write.
struct AddressShape {
    std::string_view Key;
    // Plays a part just when Settings is empty and PathPair is false; CheckAddressValue looks at
    // PathPair first, then at Settings.
    Kind Type = Kind::Any;           // for a plain value
    std::vector<Setting> Settings{}; // for an object value
    bool PathPair = false;           // for [P, Q]
};

const std::vector<AddressShape>& AddressShapes() {
    // Built at the first call and kept to the end of the program, so the pointers FindShape hands
    // out stay good.
    static const std::vector<AddressShape> shapes = {
        {"field",
         Kind::Any,
         {{"object", Kind::String, true}, {"component", Kind::String, true}, {"name", Kind::String, true}}},
        {"entityField",
         Kind::Any,
         {{"object", Kind::String, true}, {"component", Kind::String, true}, {"name", Kind::String, false}}},
        {"enabled", Kind::Any, {{"object", Kind::String, true}, {"component", Kind::String, true}}},
        {"animatorParameter", Kind::Any, {{"object", Kind::String, true}, {"name", Kind::String, true}}},
        {"animatorState", Kind::Any, {{"object", Kind::String, true}, {"layer", Kind::Integer, false}}},
        {"objects",
         Kind::Any,
         {{"name", Kind::String, false},
          {"tag", Kind::String, false},
          {"includeInactive", Kind::Bool, false}}},
        {"started",
         Kind::Any,
         {{"particles", Kind::String, false},
          {"sound", Kind::String, false},
          {"haptic", Kind::String, false}}},
        {"distance", Kind::Any, {}, true},
        {"active", Kind::String},
        {"activeSelf", Kind::String},
        {"exists", Kind::String},
        {"position", Kind::String},
        {"rotation", Kind::String},
        {"forward", Kind::String},
        {"velocity", Kind::String},
        {"angularVelocity", Kind::String},
        {"layer", Kind::String},
        {"pref", Kind::String},
        {"count", Kind::String},
        {"gameState", Kind::Any},
        {"entities", Kind::Any},
        {"scene", Kind::Any},
        {"timeScale", Kind::Any},
    };
    return shapes;
}

/// The keys of an expectation that are not its address.
constexpr std::string_view CheckKeys[] = {"frame",     "frames", "equals", "atLeast", "atMost",
                                          "tolerance", "log",    "noLog",  "after"};

// True for the words an expectation may hold beside its address. CheckAddress passes over them
// there, so a word added to the list is no longer reported as an unknown address.
bool IsCheckKey(std::string_view key) {
    for (std::string_view check : CheckKeys) {
        if (check == key) {
            return true;
        }
    }
    return false;
}

// Null when the name is not in the table; the match is exact, capitals included.
const AddressShape* FindShape(std::string_view key) {
    for (const AddressShape& shape : AddressShapes()) {
        if (shape.Key == key) {
            return &shape;
        }
    }
    return nullptr;
}

void CheckAddressValue(const Reader& reader, const AddressShape& shape, const json& value,
                       const std::string& pointer) {
    // The order of these tests settles the form: a pair of paths first, then a plain value for a
    // shape without settings, then an object.
    if (shape.PathPair) {
        if (!value.is_array() || value.size() != 2 || !value[0].is_string() || !value[1].is_string()) {
            reader.Fail(pointer, "expected two object paths, [\"<path>\", \"<path>\"]");
        }
        return;
    }
    if (shape.Settings.empty()) {
        reader.Expect(value, shape.Type, pointer);
        return;
    }
    reader.ExpectObject(value, pointer, "an object");
    // Unknown keys are looked for before missing ones, so a misspelt "componet" is reported by its
    // own name and not as a missing "component".
    for (const auto& [key, item] : value.items()) {
        bool known = false;
        for (const Setting& setting : shape.Settings) {
            known = known || setting.Key == key;
        }
        if (!known) {
            reader.Fail(pointer + "/" + engine::scene::JsonFile::EscapePointer(key),
                        "'" + key + "' is no setting of \"" + std::string(shape.Key) + "\"");
        }
    }
    for (const Setting& setting : shape.Settings) {
        // The casts to void are needed because one call gives a reference and the other a pointer,
        // which have no common type for the conditional.
        setting.Required ? (void)reader.Required(value, setting.Key, setting.Type, pointer)
                         : (void)reader.Optional(value, setting.Key, setting.Type, pointer);
    }
    // Its three settings are optional in the table, so the rule of exactly one is kept here.
    // Unknown keys are gone by now, so a size of 1 means one known name, while {} and two names
    // fail. "objects" has no such rule and accepts {}.
    if (shape.Key == "started" && value.size() != 1) {
        reader.Fail(pointer, R"(names one of "particles", "sound" or "haptic")");
    }
}

/// Checks that `body` names exactly one address of the right shape; an expectation's own keys
/// (frame, equals, ...) stand beside it.
void CheckAddress(const Reader& reader, const json& body, const std::string& pointer, bool allowCheckKeys) {
    // The first address found, kept to refuse a second one. Keys come in sorted order, so a body
    // with "position" and "active" is faulted at "position", with "active" named as the one
    // already read.
    const AddressShape* named = nullptr;
    for (const auto& [key, value] : body.items()) {
        // Watches pass false here, so a "frame" in a watch is refused as no address.
        if (allowCheckKeys && IsCheckKey(key)) {
            continue;
        }
        const std::string place = pointer + "/" + engine::scene::JsonFile::EscapePointer(key);
        const AddressShape* shape = FindShape(key);
        if (!shape) {
            reader.Fail(place, "'" + key + "' is no address (docs/scenarios.md lists them)");
        }
        if (named) {
            reader.Fail(place,
                        "one address per entry; this one already reads \"" + std::string(named->Key) + "\"");
        }
        named = shape;
        CheckAddressValue(reader, *shape, value, place);
    }
    // Reached by an empty body or one with nothing but check keys, such as {"frame": 3, "equals":
    // 1}.
    if (!named) {
        reader.Fail(pointer, "names no address");
    }
}

// An expectation takes one of three forms: a log text, an "after" reading or an address. The first
// two return early, so the address check sees just the third. ReadFrames has to come first, as
// nothing here asks for a frame.
void CheckExpectation(const Reader& reader, const json& body, const std::string& pointer) {
    reader.Optional(body, "tolerance", Kind::Number, pointer);
    const json* log = reader.Optional(body, "log", Kind::String, pointer);
    const json* noLog = reader.Optional(body, "noLog", Kind::String, pointer);
    if (log || noLog) {
        // The frame key adds 1 to the size allowed: {"frame": 5, "log": "x"} has 2 keys and
        // passes. Having both "log" and "noLog", or a "tolerance" as well, makes 3 and fails.
        if (body.size() != 1u + (body.contains("frame") || body.contains("frames"))) {
            reader.Fail(pointer, R"("log" and "noLog" stand alone with their frame)");
        }
        return;
    }
    const bool equals = body.contains("equals");
    const json* atLeast = reader.Optional(body, "atLeast", Kind::Number, pointer);
    const json* atMost = reader.Optional(body, "atMost", Kind::Number, pointer);
    // Equal truth values mean neither kind of comparison or both, and each is refused. "atLeast"
    // and "atMost" may stand together as a range.
    if (equals == (atLeast || atMost)) {
        reader.Fail(pointer, R"(needs either "equals" or "atLeast"/"atMost")");
    }
    if (body.contains("after")) {
        const json& after = body["after"];
        reader.ExpectObject(after, pointer + "/after",
                            R"({"system": NAME} or {"system": NAME, "count": TYPE})");
        reader.Required(after, "system", Kind::String, pointer + "/after");
        reader.Optional(after, "count", Kind::String, pointer + "/after");
        // "system" is known to be there, so the size shows whether a key other than "count" has
        // slipped in.
        if (after.size() != 1u + after.contains("count")) {
            reader.Fail(pointer + "/after", R"(takes only "system" and "count")");
        }
        // The keys of the expectation itself are searched here, not those of "after": with "after"
        // beside it, "position" would be a second thing to read.
        for (const auto& [key, value] : body.items()) {
            if (!IsCheckKey(key)) {
                reader.Fail(pointer + "/" + engine::scene::JsonFile::EscapePointer(key),
                            R"("after" reads a count or the game state; it takes no address)");
            }
        }
        return;
    }
    CheckAddress(reader, body, pointer, true);
}

void ReadFrames(const Reader& reader, Scenario::Entry& entry, const json& body, int lastFrame) {
    if (const json* frame = reader.Optional(body, "frame", Kind::Integer, entry.Pointer)) {
        // Compared in 64 bits before the cut to int: 4294967297 would otherwise turn into frame 1.
        if (frame->get<int64_t>() < 1 || frame->get<int64_t>() > lastFrame) {
            reader.Fail(entry.Pointer + "/frame", "a frame is a whole number from 1 to the last frame (" +
                                                      std::to_string(lastFrame) + ")");
        }
        entry.Frame = entry.LastFrame = frame->get<int>();
        return;
    }
    if (body.contains("frames")) {
        const json& range = body["frames"];
        // The kinds are tested before the values are read, and the first failing test stops the
        // rest. With the first frame no later than the last, holding the last against the
        // scenario's end below covers both.
        if (!range.is_array() || range.size() != 2 || !range[0].is_number_integer() ||
            !range[1].is_number_integer() || range[0].get<int64_t>() < 1 ||
            range[1].get<int64_t>() < range[0].get<int64_t>()) {
            reader.Fail(entry.Pointer + "/frames", "frames is [first, last] with 1 <= first <= last");
        }
        if (range[1].get<int64_t>() > lastFrame) {
            reader.Fail(entry.Pointer + "/frames", "frame " + range[1].dump() + " is after the last frame (" +
                                                       std::to_string(lastFrame) + ")");
        }
        entry.Frame = range[0].get<int>();
        entry.LastFrame = range[1].get<int>();
        return;
    }
    reader.Fail(entry.Pointer, R"(needs a "frame" or a "frames" range)");
}

} // namespace

Scenario Scenario::Load(const std::string& file) {
    const json doc = engine::scene::JsonFile::Read(file);
    const Reader reader(file);
    if (!doc.is_object()) {
        reader.Fail("", std::string("a scenario is a JSON object, got ") + doc.type_name());
    }
    Scenario s;
    s.File = file;
    if (const json* description = reader.Optional(doc, "description", Kind::String, "")) {
        s.Description = description->get<std::string>();
    }
    // The two answers are equal when both names are there or both are missing, so one test refuses
    // either case.
    if (doc.contains("scene") == doc.contains("sceneFile")) {
        reader.Fail("", R"(name exactly one of "scene" (from the build list) or "sceneFile")");
    }
    if (const json* scene = reader.Optional(doc, "scene", Kind::String, "")) {
        s.Scene = scene->get<std::string>();
    } else {
        const std::string relative = reader.Required(doc, "sceneFile", Kind::String, "").get<std::string>();
        // The path counts from the scenario's folder, not the working directory: "../scenes/b" in
        // "runs/a.json" gives "scenes/b". It is tidied as text without touching the disk, so a
        // missing file does not show here.
        s.SceneFile = (std::filesystem::path(file).parent_path() / relative).lexically_normal().string();
    }
    if (const json* frames = reader.Optional(doc, "frames", Kind::Integer, "")) {
        if (frames->get<int64_t>() < 1 || frames->get<int64_t>() > INT32_MAX) {
            reader.Fail("/frames", "frames is a whole number from 1");
        }
        s.Frames = frames->get<int>();
    }
    if (const json* frameTime = reader.Optional(doc, "frameTime", Kind::Number, "")) {
        s.FrameTime = frameTime->get<float>();
        // Tested after the cut to float, where a tiny number such as 1e-60 has become 0. Writing
        // it as not above 0 also refuses a value that is not a number.
        if (!(s.FrameTime > 0.0f) || !std::isfinite(s.FrameTime)) {
            reader.Fail("/frameTime", "frameTime is a number of seconds above 0");
        }
    }
    if (const json* seed = reader.Optional(doc, "seed", Kind::Integer, "")) {
        // Read in 64 bits because seeds use the full unsigned 32-bit range, which an int cannot
        // hold.
        if (seed->get<int64_t>() < 0 || seed->get<int64_t>() > int64_t(UINT32_MAX)) {
            reader.Fail("/seed", "a seed is a whole number from 0 to 4294967295");
        }
        s.Seed = seed->get<uint32_t>();
    }
    if (doc.contains("prefs")) {
        reader.ExpectObject(doc["prefs"], "/prefs", "an object of key: integer or string");
        for (const auto& [key, value] : doc["prefs"].items()) {
            if (!value.is_string() && !(value.is_number_integer() && value.get<int64_t>() >= INT32_MIN &&
                                        value.get<int64_t>() <= INT32_MAX)) {
                reader.Fail("/prefs/" + engine::scene::JsonFile::EscapePointer(key),
                            "a preference is a 32-bit integer or a string");
            }
        }
        s.Prefs = doc["prefs"];
    }
    if (doc.contains("assets")) {
        reader.ExpectObject(doc["assets"], "/assets", R"(an object of "<asset path>": {"<Field>": value})");
        for (const auto& [path, fields] : doc["assets"].items()) {
            // Just the two levels of objects are checked; whether such an asset or field exists is
            // not tested here.
            reader.ExpectObject(fields, "/assets/" + engine::scene::JsonFile::EscapePointer(path),
                                R"(an object of the asset's "<Field>": value)");
        }
        s.Assets = doc["assets"];
    }
    for (const char* list : {"steps", "expect"}) {
        if (!doc.contains(list)) {
            continue;
        }
        const std::string listPointer = std::string("/") + list;
        if (!doc[list].is_array()) {
            reader.Fail(listPointer, std::string("expected an array, got ") + doc[list].type_name());
        }
        // Compared as a string_view, since == on two char pointers would compare addresses and not
        // text.
        const bool steps = std::string_view(list) == "steps";
        for (size_t i = 0; i < doc[list].size(); ++i) {
            Entry entry;
            // Set before the checks below, as ReadFrames and the step and expectation checks name
            // this place in their errors.
            entry.Pointer = listPointer + "/" + std::to_string(i);
            entry.Body = doc[list][i];
            reader.ExpectObject(entry.Body, entry.Pointer, steps ? "a step object" : "an expectation object");
            // Comes after the object check, as it looks up keys. The list is kept in file order
            // and not sorted by frame.
            ReadFrames(reader, entry, entry.Body, s.Frames);
            if (steps) {
                CheckStep(entry.Body, file, entry.Pointer);
                s.Steps.push_back(std::move(entry));
            } else {
                CheckExpectation(reader, entry.Body, entry.Pointer);
                s.Expectations.push_back(std::move(entry));
            }
        }
    }
    if (doc.contains("watch")) {
        if (!doc["watch"].is_array()) {
            reader.Fail("/watch",
                        std::string("expected an array of addresses, got ") + doc["watch"].type_name());
        }
        for (size_t i = 0; i < doc["watch"].size(); ++i) {
            const std::string pointer = "/watch/" + std::to_string(i);
            reader.ExpectObject(doc["watch"][i], pointer, "an address object");
            // A watch is an address and nothing else: no frame is read for it and no comparison
            // may stand beside it.
            CheckAddress(reader, doc["watch"][i], pointer, false);
            s.Watches.push_back(doc["watch"][i]);
        }
    }
    return s;
}

} // namespace sim
