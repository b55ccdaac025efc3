#include "engine/scene/JsonFile.h"

#include "engine/scene/Quoted.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine::scene {
namespace {

using Json = nlohmann::json;

/// Builds the document from the parser's events, checking depth and duplicate keys as it goes, and
/// knows at each moment the JSON pointer of the value being read, for the error.
class Builder {
public:
    Builder(std::string_view text, const std::string& file) : _text(text), _file(file) {}

    Json Take() { return std::move(_root); }

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(Json::number_integer_t value) { return Put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(value); }
    bool number_float(Json::number_float_t value, const std::string&) { return Put(value); }
    bool string(std::string& value) { return Put(std::move(value)); }
    bool binary(Json::binary_t& value) { return Put(std::move(value)); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& key) {
        Frame& top = _stack.back();
        if (top.Value->contains(key)) {
            throw LoadError(_file, Pointer() + "/" + JsonFile::EscapePointer(key),
                            "the key " + Quoted(key) + " appears twice in this object");
        }
        top.Key = std::move(key);
        return true;
    }

    bool parse_error(std::size_t position, const std::string& token, const nlohmann::json::exception& e) {
        if (e.id == 406) { // the one out_of_range the parser raises: a number a double cannot hold
            throw LoadError(_file, Pointer() + Slot(),
                            "the number " + Quoted(token) + " is outside the range of a double");
        }
        throw LoadError(_file, "",
                        "not valid JSON at " + LineAndColumn(position) + ": " + Syntax(token, e.what()));
    }

private:
    struct Frame {
        Json* Value;
        std::string Key; // the key whose value comes next, in an object
    };

    /// Where the next value goes: its key or index under the innermost open container.
    Json& Place(Json value) {
        if (_stack.empty()) {
            _root = std::move(value);
            return _root;
        }
        Frame& top = _stack.back();
        if (top.Value->is_array()) {
            top.Value->push_back(std::move(value));
            return top.Value->back();
        }
        return (*top.Value)[top.Key] = std::move(value);
    }

    bool Put(Json value) {
        Place(std::move(value));
        return true;
    }

    bool Open(Json container) {
        if (static_cast<int>(_stack.size()) >= JsonFile::MaxDepth) {
            throw LoadError(_file, Pointer() + Slot(),
                            "nested deeper than " + std::to_string(JsonFile::MaxDepth) + " levels");
        }
        Json& placed = Place(std::move(container));
        _stack.push_back({&placed, {}});
        return true;
    }

    bool Close() {
        _stack.pop_back();
        return true;
    }

    /// The pointer of the innermost open container.
    std::string Pointer() const {
        std::string pointer;
        for (size_t i = 0; i + 1 < _stack.size(); ++i) {
            pointer += Step(_stack[i], _stack[i].Value->size() - 1); // an open child is its container's last
        }
        return pointer;
    }

    /// The step from the innermost open container to the value about to be placed ("" at the top).
    std::string Slot() const {
        return _stack.empty() ? "" : Step(_stack.back(), _stack.back().Value->size());
    }

    static std::string Step(const Frame& frame, size_t index) {
        return "/" + (frame.Value->is_array() ? std::to_string(index) : JsonFile::EscapePointer(frame.Key));
    }

    std::string LineAndColumn(std::size_t position) const {
        // `position` counts the characters read, the one at fault included (one past the end at the
        // end of the file).
        const size_t read = std::min(position, _text.size());
        const std::string_view before = _text.substr(0, read);
        const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
        const size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
        return "line " + std::to_string(line) + ", column " + std::to_string(position - lineStart);
    }

    /// The parser's "syntax error while parsing <context> - <detail>" in our words.
    std::string Syntax(const std::string& token, const std::string& message) const {
        const auto between = [&](std::string_view from, std::string_view to) {
            const size_t start = message.find(from);
            if (start == std::string::npos) {
                return std::string();
            }
            const size_t end = message.find(to, start + from.size());
            return message.substr(start + from.size(),
                                  end == std::string::npos ? std::string::npos : end - start - from.size());
        };
        const bool lexical = message.find("; last read: '") != std::string::npos;
        const std::string context = between("while parsing ", " -");
        const std::string detail = between("- ", lexical ? "; last read: '" : "; ");
        if (detail == "unexpected end of input") {
            if (_stack.empty()) {
                return "the file holds no value";
            }
            return std::string("the file ends inside ") +
                   (_stack.back().Value->is_array() ? "an array" : "an object");
        }
        if (lexical) {
            // The lexer could not make a token of the text ("invalid string: missing closing quote").
            if (detail == "invalid literal") {
                return Quoted(token) +
                       " is not a value (a value is a string in double quotes, a number, true, "
                       "false, null, an array or an object)";
            }
            const std::string what = detail.rfind("invalid ", 0) == 0 ? detail.substr(8) : detail;
            return "malformed " + what + " at " + Quoted(token);
        }
        // The parser names the token it found: "'}'", "number literal" and so on.
        std::string found = between("unexpected ", "; ");
        static constexpr std::pair<std::string_view, std::string_view> names[] = {
            {"string literal", "a string"},
            {"number literal", "a number"},
            {"true literal", "true"},
            {"false literal", "false"},
            {"null literal", "null"}};
        for (const auto& [library, ours] : names) {
            if (found == library) {
                found = ours;
            }
        }
        std::string expected = "a value";
        if (context == "object key") {
            expected = "a key in double quotes";
        } else if (context == "object separator") {
            expected = "':' after the key";
        } else if (context == "array") {
            expected = "',' or ']'";
        } else if (context == "object") {
            expected = "',' or '}'";
        } else if (message.find("expected end of input") != std::string::npos) {
            expected = "the end of the file after the value";
        }
        return "expected " + expected + ", found " + found;
    }

    std::string_view _text;
    const std::string& _file;
    Json _root;
    std::vector<Frame> _stack;
};

} // namespace

Json JsonFile::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw LoadError(path, "", "cannot open the file");
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str(), path);
}

Json JsonFile::Parse(std::string_view text, const std::string& file) {
    Builder builder(text, file);
    Json::sax_parse(text, &builder);
    return builder.Take();
}

std::string JsonFile::EscapePointer(std::string_view key) {
    std::string escaped;
    for (char c : key) {
        if (c == '~') {
            escaped += "~0";
        } else if (c == '/') {
            escaped += "~1";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string JsonFile::Describe(const nlohmann::json::exception& e) {
    const std::string message = e.what();
    const size_t prefix = message.rfind("[json.exception.", 0) == 0 ? message.find("] ") : std::string::npos;
    return prefix == std::string::npos ? message : message.substr(prefix + 2);
}

} // namespace engine::scene
