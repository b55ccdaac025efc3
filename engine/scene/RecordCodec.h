#pragma once

#include "engine/scene/FieldCodec.h"

#include <string>
#include <string_view>
#include <tuple>

namespace engine::scene {

/// One field of a plain record: its key in data files and its member.
template <class T, class V>
struct RecordField {
    std::string_view Name;
    V T::*Member;
};

// Aggregates deduce their template arguments only from C++20 compilers that implement it fully;
// clang 14 needs the guide spelt out.
template <class T, class V>
RecordField(std::string_view, V T::*) -> RecordField<T, V>;

/// A plain struct (not a scene object) that data files write as a JSON object, for instance as an
/// element of a std::vector field. It lists its fields in a static function:
///
///   struct Wave {
///       std::string Name;
///       int Count = 0;
///       static constexpr auto RecordFields() {
///           return std::tuple{RecordField{"Name", &Wave::Name}, RecordField{"Count", &Wave::Count}};
///       }
///   };
///
/// Each field takes the JSON of its own type; a key left out keeps the struct's default and a key
/// that is no field is an error. A record that limits its values has `void Validate() const`,
/// called once its fields are read; it throws FieldError to reject the record, as an asset's does.
template <class T>
concept Record = requires { T::RecordFields(); };

template <Record T>
struct FieldCodec<T> {
    static void Read(T& out, const nlohmann::json& v, ReadContext& context) {
        T value{};
        ReadKeys(value, v, context);
        out = std::move(value);
    }

    /// Like Read, but the keys left out keep the values `out` has (a script setting some fields of
    /// a live record). On a bad key or value `out` is left as it was.
    static void ReadOver(T& out, const nlohmann::json& v, ReadContext& context) {
        T value = out;
        ReadKeys(value, v, context);
        out = std::move(value);
    }

    static nlohmann::json Write(const T& value) {
        nlohmann::json object = nlohmann::json::object();
        std::apply(
            [&](const auto&... field) {
                ((object[std::string(field.Name)] = FieldCodec<std::remove_cvref_t<decltype(value.*(field.Member))>>::Write(
                      value.*(field.Member))),
                 ...);
            },
            T::RecordFields());
        return object;
    }

private:
    static void ReadKeys(T& value, const nlohmann::json& v, ReadContext& context) {
        if (!v.is_object()) {
            throw FieldError("expected an object with the keys " + Keys() + ", got " + v.type_name());
        }
        for (const auto& entry : v.items()) {
            const std::string& key = entry.key();
            const nlohmann::json& item = entry.value();
            bool found = false;
            std::apply([&](const auto&... field) { (ReadOne(field, key, item, value, context, found), ...); },
                       T::RecordFields());
            if (!found) {
                throw FieldError(Quoted(key) + " is no field here (" + Keys() + ")");
            }
        }
        if constexpr (requires { value.Validate(); }) {
            value.Validate();
        }
    }

    template <class V>
    static void ReadOne(const RecordField<T, V>& field, const std::string& key, const nlohmann::json& item,
                        T& value, ReadContext& context, bool& found) {
        if (found || field.Name != key) {
            return;
        }
        found = true;
        try {
            FieldCodec<V>::Read(value.*(field.Member), item, context);
        } catch (const FieldError& e) {
            throw FieldError(key + ": " + e.what());
        }
    }

    static std::string Keys() {
        std::string keys;
        std::apply(
            [&](const auto&... field) { ((keys += (keys.empty() ? "" : ", ") + std::string(field.Name)), ...); },
            T::RecordFields());
        return keys;
    }
};

} // namespace engine::scene
