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

/// Which of Update, LateUpdate and FixedUpdate a component type declares itself or through a base
/// below Component. A hook T cannot name from here was redeclared non-public: it counts too.
template <class T>
constexpr unsigned FrameHooksOf() {
    unsigned hooks = 0;
    if constexpr (!requires { &T::Update; } || !std::is_same_v<decltype(&T::Update), void (Component::*)()>) {
        hooks |= HookUpdate;
    }
    if constexpr (!requires { &T::LateUpdate; } ||
                  !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) {
        hooks |= HookLateUpdate;
    }
    if constexpr (!requires { &T::FixedUpdate; } ||
                  !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) {
        hooks |= HookFixedUpdate;
    }
    return hooks;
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
