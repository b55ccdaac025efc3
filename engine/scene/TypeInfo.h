#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine::scene {

class Handled;
class ReadContext;

enum class TypeKind { Component, Asset, Other };

/// Bits of TypeInfo::FrameHooks.
enum FrameHook : unsigned { HookUpdate = 1u, HookLateUpdate = 2u, HookFixedUpdate = 4u };

/// One reflected field: reads its value from JSON (throwing FieldError with a reason on bad data)
/// and writes it back as JSON.
struct FieldInfo {
    std::string Name;
    std::function<void(Handled& self, const nlohmann::json& value, ReadContext& context)> Read;
    std::function<nlohmann::json(const Handled& self)> Write;
    /// Fields made of floats (float, bool as 0/1, vec2/3/4 and colours) can also be read and
    /// written as FloatCount floats without JSON: what animation clips and tweens drive.
    int FloatCount = 0;
    std::function<void(Handled& self, const float* values)> SetFloats;
    std::function<void(const Handled& self, float* values)> GetFloats;
};

/// One reflected public method, taking no argument or one string.
struct MethodInfo {
    std::string Name;
    bool TakesString = false;
    std::function<void(Handled& self, const std::string& argument)> Invoke;
};

/// What the engine knows of a component or asset type: its name as written in data files, how to
/// make one, its fields and methods (its registered base's included) and its execution order
/// (lower runs earlier in each lifecycle pass; default 0).
class TypeInfo {
public:
    std::string Name;
    TypeKind Kind = TypeKind::Other;
    std::type_index Id = typeid(void);
    const TypeInfo* Base = nullptr;
    int ExecutionOrder = 0;
    /// The per-frame hooks (FrameHook bits) a component type overrides; the lifecycle passes
    /// skip a component whose type has none of theirs. All bits until the type is known.
    unsigned FrameHooks = ~0u;
    std::function<std::unique_ptr<Handled>()> Create;
    std::vector<FieldInfo> Fields;
    std::vector<MethodInfo> Methods;

    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    bool IsA(const TypeInfo& other) const;
};

} // namespace engine::scene
