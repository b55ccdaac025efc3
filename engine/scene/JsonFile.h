#pragma once

#include "engine/scene/FieldError.h"
#include "engine/scene/LoadError.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <utility>

namespace engine::scene {

/// The one reader of the JSON files the game loads: scene files, templates, data assets,
/// animator controllers and clips, the build list and scenario files. A file that is not sound
/// JSON gives one LoadError and no document:
///   - not valid JSON: "(whole file)", "not valid JSON at line 3, column 1: the file ends inside
///     an object" (the line and column of the fault);
///   - a number beyond the range of a double: its place, "the number 1e400 is outside the range
///     of a double";
///   - nesting deeper than MaxDepth: the place of the array or object that goes too deep, "nested
///     deeper than 128 levels";
///   - a key given twice in one object: the place of the second one, "the key 'name' appears
///     twice in this object".
class JsonFile {
public:
    /// Deepest nesting of arrays and objects any file may have (the outermost value is level 1).
    /// The deepest authored file nests 16 levels; the limit keeps every recursive walk over a
    /// document (the scene loader's, the library's copies, comparisons and dumps) far from the end
    /// of the stack.
    static constexpr int MaxDepth = 128;

    /// Reads and parses the file at `path`. Throws LoadError when it cannot be opened or its text
    /// is not sound JSON (see above).
    static nlohmann::json Read(const std::string& path);
    /// Parses `text` as the contents of `file` (named in the error).
    static nlohmann::json Parse(std::string_view text, const std::string& file);

    /// Escapes a key for use in a JSON pointer ("~" -> "~0", "/" -> "~1").
    static std::string EscapePointer(std::string_view key);

    /// The reason of a library exception in our words, without its "[json.exception...]" prefix.
    static std::string Describe(const nlohmann::json::exception& e);

    /// Runs `read`, which reads the value at `pointer` of `file`: a FieldError or a library
    /// exception it throws becomes a LoadError at that place.
    template <class F> static void ReadAt(const std::string& file, const std::string& pointer, F&& read) {
        try {
            std::forward<F>(read)();
        } catch (const FieldError& e) {
            throw LoadError(file, pointer, e.what());
        } catch (const nlohmann::json::exception& e) {
            throw LoadError(file, pointer, Describe(e));
        }
    }
};

} // namespace engine::scene
