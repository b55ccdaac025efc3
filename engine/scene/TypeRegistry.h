#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/TypeInfo.h"

#include <memory>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine::scene {

class Component;
class Asset;

/// Every reflected type of the process, by name and by C++ type. Types register themselves at
/// static initialisation (see Reflect.h); the registry is filled before main runs.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    /// The entry of a C++ type, made on first request (so registration order does not matter).
    TypeInfo& FindOrAdd(std::type_index id, std::string_view name, TypeKind kind);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index id) const;
    const std::vector<std::unique_ptr<TypeInfo>>& All() const { return _types; }

private:
    std::vector<std::unique_ptr<TypeInfo>> _types;
};

template <class T>
constexpr TypeKind KindOf() {
    if constexpr (std::is_base_of_v<Component, T>) {
        return TypeKind::Component;
    } else if constexpr (std::is_base_of_v<Asset, T>) {
        return TypeKind::Asset;
    } else {
        return TypeKind::Other;
    }
}

// True when T's hook is still Component's own. A hook T redeclared non-public cannot be named
// here, so the check fails and it counts as T's.
template <class T>
concept KeepsComponentUpdate = std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
concept KeepsComponentLateUpdate = std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
template <class T>
concept KeepsComponentFixedUpdate = std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;

/// Which of Update, LateUpdate and FixedUpdate a component type declares itself or through a base
/// below Component.
template <class T>
constexpr unsigned FrameHooksOf() {
    return (KeepsComponentUpdate<T> ? 0u : HookUpdate) | (KeepsComponentLateUpdate<T> ? 0u : HookLateUpdate) |
           (KeepsComponentFixedUpdate<T> ? 0u : HookFixedUpdate);
}

/// The TypeInfo of T; a type that never registered gets a bare entry (name, factory, no fields).
template <class T>
const TypeInfo* TypeInfoOf() {
    static TypeInfo* info = [] {
        TypeInfo& entry = TypeRegistry::Instance().FindOrAdd(typeid(T), TypeNameOf<T>(), KindOf<T>());
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            if (!entry.Create) {
                entry.Create = [] { return std::unique_ptr<Handled>(std::make_unique<T>()); };
            }
        }
        if constexpr (KindOf<T>() == TypeKind::Component) {
            entry.FrameHooks = FrameHooksOf<T>();
        }
        return &entry;
    }();
    return info;
}

} // namespace engine::scene
