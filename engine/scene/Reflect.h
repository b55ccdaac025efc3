#pragma once

#include "engine/scene/FieldCodec.h"
#include "engine/scene/TypeRegistry.h"

#include <string>
#include <type_traits>

namespace engine::scene {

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
        _info.Fields.push_back(FieldInfo{
            std::move(name),
            [member](Handled& self, const nlohmann::json& value, ReadContext& context) {
                FieldCodec<V>::Read(static_cast<T&>(self).*member, value, context);
            },
            [member](const Handled& self) { return FieldCodec<V>::Write(static_cast<const T&>(self).*member); }});
        return *this;
    }

    /// A property read and written through accessors (for values that must react to a change).
    template <class V>
    TypeBuilder& Property(std::string name, V (T::*getter)() const, void (T::*setter)(V)) {
        using Value = std::remove_cvref_t<V>;
        _info.Fields.push_back(FieldInfo{
            std::move(name),
            [setter](Handled& self, const nlohmann::json& value, ReadContext& context) {
                Value parsed{};
                FieldCodec<Value>::Read(parsed, value, context);
                (static_cast<T&>(self).*setter)(parsed);
            },
            [getter](const Handled& self) { return FieldCodec<Value>::Write((static_cast<const T&>(self).*getter)()); }});
        return *this;
    }

    TypeBuilder& Method(std::string name, void (T::*method)()) {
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
