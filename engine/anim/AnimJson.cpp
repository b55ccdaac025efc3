/*
 * Typed reads of single keys from a JSON object, plus a check that rejects keys nobody expects.
 * The typed readers go through Find, so an absent key gives the fallback, or an error where the
 * key is required, while a present value of the wrong type throws a FieldError naming the key.
 * Callers run CheckObject first, so that a misspelt optional key is reported instead of quietly
 * becoming its fallback.
 */
#include "engine/anim/AnimJson.h"

namespace engine::anim::json {

using scene::FieldError;

void CheckObject(const Json& value, std::initializer_list<std::string_view> allowed) {
    if (!value.is_object()) {
        throw FieldError(std::string("expected an object, got ") + value.type_name());
    }
    for (const auto& [key, item] : value.items()) {
        bool known = false;
        for (std::string_view name : allowed) {
            known = known || name == key;
        }
        if (!known) {
            std::string list;
            for (std::string_view name : allowed) {
                list += (list.empty() ? "" : ", ") + std::string(name);
            }
            throw FieldError("unknown key " + Quote(key) + " (expected " + list + ")");
        }
    }
}

// The pointer leads into `object` and is valid only while that object lives unchanged. A key
// holding null counts as present, so the typed readers reject it rather than use the fallback.
const Json* Find(const Json& object, std::string_view key) {
    const auto it = object.find(std::string(key));
    return it == object.end() ? nullptr : &*it;
}

// `fallback` matters only when `required` is false. An empty string counts as present, so callers
// that need text must check for it.
std::string String(const Json& object, std::string_view key, bool required, std::string fallback) {
    const Json* value = Find(object, key);
    if (!value) {
        if (required) {
            throw FieldError(Quote(key) + " is missing");
        }
        return fallback;
    }
    if (!value->is_string()) {
        throw FieldError(Quote(key) + ": expected a string, got " + value->type_name());
    }
    return value->get<std::string>();
}

float Number(const Json& object, std::string_view key, float fallback) {
    const Json* value = Find(object, key);
    if (!value) {
        return fallback;
    }
    // Integers pass too: 2 reads as 2.0f.
    if (!value->is_number()) {
        throw FieldError(Quote(key) + ": expected a number, got " + value->type_name());
    }
    return value->get<float>();
}

int Integer(const Json& object, std::string_view key, int fallback) {
    const Json* value = Find(object, key);
    if (!value) {
        return fallback;
    }
    // Goes by how the number was written: 2 passes, 2.0 is a float and throws.
    if (!value->is_number_integer()) {
        throw FieldError(Quote(key) + ": expected an integer, got " + value->type_name());
    }
    return value->get<int>();
}

bool Bool(const Json& object, std::string_view key, bool fallback) {
    const Json* value = Find(object, key);
    if (!value) {
        return fallback;
    }
    if (!value->is_boolean()) {
        throw FieldError(Quote(key) + ": expected true or false, got " + value->type_name());
    }
    return value->get<bool>();
}

const Json& Array(const Json& object, std::string_view key) {
    // Static so that the returned reference stays valid when the key is absent; a found array is
    // returned by reference into `object` instead.
    static const Json empty = Json::array();
    const Json* value = Find(object, key);
    if (!value) {
        return empty;
    }
    if (!value->is_array()) {
        throw FieldError(Quote(key) + ": expected an array, got " + value->type_name());
    }
    return *value;
}

} // namespace engine::anim::json
