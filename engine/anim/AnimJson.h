#pragma once

#include "engine/scene/FieldError.h"
#include "engine/scene/Quoted.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// Small readers for the nested objects of controllers and clips. Every fault is a FieldError
// whose message starts with the place ("state 'Run': transition 0: 'Duration': ...").
namespace engine::anim::json {

using Json = nlohmann::json;

inline std::string Quote(std::string_view text) {
    return scene::Quoted(text);
}

/// Runs `read`, prefixing the place to any FieldError it throws.
template <class F> void Within(const std::string& place, F&& read) {
    try {
        std::forward<F>(read)();
    } catch (const scene::FieldError& e) {
        throw scene::FieldError(place + ": " + e.what());
    }
}

/// Throws unless `value` is an object whose keys are all in `allowed`.
void CheckObject(const Json& value, std::initializer_list<std::string_view> allowed);

/// The value of `key`, or nullptr when absent.
const Json* Find(const Json& object, std::string_view key);

std::string String(const Json& object, std::string_view key, bool required, std::string fallback = {});
float Number(const Json& object, std::string_view key, float fallback);
int Integer(const Json& object, std::string_view key, int fallback);
bool Bool(const Json& object, std::string_view key, bool fallback);
/// An array under `key` (empty when absent).
const Json& Array(const Json& object, std::string_view key);

/// Looks `name` up in a table of names; throws naming the choices when it is not there.
template <class E, size_t N>
E Choice(const Json& object, std::string_view key, const std::pair<E, std::string_view> (&choices)[N]) {
    const std::string name = String(object, key, true);
    std::string list;
    for (const auto& [value, candidate] : choices) {
        if (candidate == name) {
            return value;
        }
        list += (list.empty() ? "" : ", ") + std::string(candidate);
    }
    throw scene::FieldError(Quote(key) + ": " + Quote(name) + " is not one of " + list);
}

template <class E, size_t N>
std::string_view NameOf(E value, const std::pair<E, std::string_view> (&choices)[N]) {
    for (const auto& [candidate, name] : choices) {
        if (candidate == value) {
            return name;
        }
    }
    return "?";
}

} // namespace engine::anim::json
