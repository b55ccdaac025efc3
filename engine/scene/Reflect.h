/*
 * Turns what the compiler knows about a class into runtime tables, so that code holding just a
 * Handled reference and a name can read, write, animate or call its members. A static Registrar,
 * placed by ENGINE_REFLECT, fetches the TypeInfo of T, names it and passes a TypeBuilder to
 * T::Reflect, which appends the entries. The entries are lambdas around a member pointer that cast
 * the Handled back to T without a check, so they must be given an object that really is a T.
 */
#pragma once

#include "engine/scene/FieldCodec.h"
#include "engine/scene/TypeRegistry.h"

#include <string>
#include <type_traits>

namespace engine::scene {

namespace detail {
/// How many floats a field type is made of, for animation; 0 when it is not float-like.
template <class V>
struct FloatLayout {
    // Zero makes TypeBuilder leave out the float accessors at compile time, which is why Set and
    // Get need not exist here; int and glm::quat have no specialization below and end up in this
    // case.
    static constexpr int Count = 0;
};
template <>
struct FloatLayout<float> {
    static constexpr int Count = 1;
    static void Set(float& v, const float* f) { v = f[0]; }
    static void Get(const float& v, float* f) { f[0] = v; }
};
template <>
struct FloatLayout<bool> {
    static constexpr int Count = 1;
    // Animated values may lie between the two states: 0.5 gives false and 0.51 gives true, while
    // Get writes back exactly 0 or 1.
    static void Set(bool& v, const float* f) { v = f[0] > 0.5f; }
    static void Get(const bool& v, float* f) { f[0] = v ? 1.0f : 0.0f; }
};
// Shared by the vector types below, which inherit Count, Set and Get; the caller's array must hold
// at least N floats.
template <int N, class Vec>
struct VecLayout {
    static constexpr int Count = N;
    static void Set(Vec& v, const float* f) {
        for (int i = 0; i < N; ++i) {
            v[i] = f[i];
        }
    }
    static void Get(const Vec& v, float* f) {
        for (int i = 0; i < N; ++i) {
            f[i] = v[i];
        }
    }
};
template <>
struct FloatLayout<glm::vec2> : VecLayout<2, glm::vec2> {};
template <>
struct FloatLayout<glm::vec3> : VecLayout<3, glm::vec3> {};
template <>
struct FloatLayout<glm::vec4> : VecLayout<4, glm::vec4> {};
} // namespace detail

/// Registers the fields and methods of T, named exactly as data files and bindings spell them.
/// Each reflected type has `static void Reflect(TypeBuilder<T>&)` next to it and one
/// `ENGINE_REFLECT(T)` line in its .cpp.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    /// Includes the fields and methods of a reflected base type (registered first).
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        _info.Base = TypeInfoOf<B>();
        return *this;
    }

    template <class V>
    TypeBuilder& Field(std::string name, V T::*member) {
        // The reference stays valid because nothing else is appended to Fields before this method
        // returns.
        FieldInfo& field = _info.Fields.emplace_back();
        field.Name = std::move(name);
        // The member pointer is captured by value and applied to the object at call time, so one
        // entry serves all instances of T.
        field.Read = [member](Handled& self, const nlohmann::json& value, ReadContext& context) {
            FieldCodec<V>::Read(static_cast<T&>(self).*member, value, context);
        };
        field.Write = [member](const Handled& self) { return FieldCodec<V>::Write(static_cast<const T&>(self).*member); };
        using Layout = detail::FloatLayout<V>;
        if constexpr (Layout::Count > 0) {
            field.FloatCount = Layout::Count;
            field.SetFloats = [member](Handled& self, const float* values) { Layout::Set(static_cast<T&>(self).*member, values); };
            field.GetFloats = [member](const Handled& self, float* values) {
                Layout::Get(static_cast<const T&>(self).*member, values);
            };
        }
        return *this;
    }

    /// A property read and written through accessors (for values that must react to a change).
    template <class V>
    TypeBuilder& Property(std::string name, V (T::*getter)() const, void (T::*setter)(V)) {
        using Value = std::remove_cvref_t<V>;
        FieldInfo& field = _info.Fields.emplace_back();
        field.Name = std::move(name);
        field.Read = [setter](Handled& self, const nlohmann::json& value, ReadContext& context) {
            // Parsed into a local first: if the codec throws, the setter has not run and the
            // object keeps its old value.
            Value parsed{};
            FieldCodec<Value>::Read(parsed, value, context);
            (static_cast<T&>(self).*setter)(parsed);
        };
        field.Write = [getter](const Handled& self) {
            return FieldCodec<Value>::Write((static_cast<const T&>(self).*getter)());
        };
        using Layout = detail::FloatLayout<Value>;
        if constexpr (Layout::Count > 0) {
            field.FloatCount = Layout::Count;
            field.SetFloats = [setter](Handled& self, const float* values) {
                // The setter gets the whole value in one call, so animating a vec3 property reacts
                // once for the three floats, not once per component.
                Value value{};
                Layout::Set(value, values);
                (static_cast<T&>(self).*setter)(value);
            };
            field.GetFloats = [getter](const Handled& self, float* values) {
                Layout::Get((static_cast<const T&>(self).*getter)(), values);
            };
        }
        return *this;
    }

    TypeBuilder& Method(std::string name, void (T::*method)()) {
        // The flag false records that the method takes no argument; the string passed by the
        // caller is dropped.
        _info.Methods.push_back(
            MethodInfo{std::move(name), false, [method](Handled& self, const std::string&) { (static_cast<T&>(self).*method)(); }});
        return *this;
    }

    TypeBuilder& Method(std::string name, void (T::*method)(const std::string&)) {
        _info.Methods.push_back(MethodInfo{std::move(name), true, [method](Handled& self, const std::string& argument) {
                                               (static_cast<T&>(self).*method)(argument);
                                           }});
        return *this;
    }

    TypeBuilder& Method(std::string name, void (T::*method)(std::string)) {
        // A separate overload, because a pointer to a by-value method does not convert to the
        // const-reference form; the argument is copied for the call.
        _info.Methods.push_back(MethodInfo{std::move(name), true, [method](Handled& self, const std::string& argument) {
                                               (static_cast<T&>(self).*method)(argument);
                                           }});
        return *this;
    }

    /// Lower orders run earlier in every lifecycle pass (awake, enable, start, update).
    TypeBuilder& ExecutionOrder(int order) {
        _info.ExecutionOrder = order;
        return *this;
    }

private:
    TypeInfo& _info;
};

namespace detail {
template <class T>
struct Registrar {
    explicit Registrar(std::string_view name) {
        // Registration fills in the entry that TypeInfoOf hands out as const, hence the cast.
        auto& info = const_cast<TypeInfo&>(*TypeInfoOf<T>());
        info.Name = std::string(name);
        TypeBuilder<T> builder(info);
        T::Reflect(builder);
    }
};
} // namespace detail

} // namespace engine::scene

#define ENGINE_REFLECT_CONCAT2(a, b) a##b
#define ENGINE_REFLECT_CONCAT(a, b) ENGINE_REFLECT_CONCAT2(a, b)
/// Registers T under its own name. Put it in T's .cpp, at namespace scope.
#define ENGINE_REFLECT(T)                                                                          \
    static const ::engine::scene::detail::Registrar<T> ENGINE_REFLECT_CONCAT(engineRegistrar_, __LINE__){#T}
