/*
 * Builds and searches the process-wide list of reflected types, and answers field, method and
 * inheritance queries by walking a type's Base chain. Entries are heap-allocated, so references
 * handed out by FindOrAdd stay valid while the list grows. Lookups are linear and give null when
 * nothing matches.
 */
#include "engine/scene/TypeRegistry.h"

namespace engine::scene {

TypeRegistry& TypeRegistry::Instance() {
    // Built on the first call, so registration from another file's static initialiser finds it
    // ready.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::FindOrAdd(std::type_index id, std::string_view name, TypeKind kind) {
    // An existing entry comes back unchanged; name and kind count only on creation.
    for (auto& type : _types) {
        if (type->Id == id) {
            return *type;
        }
    }
    auto& type = _types.emplace_back(std::make_unique<TypeInfo>());
    type->Id = id;
    type->Name = std::string(name);
    type->Kind = kind;
    return *type;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    for (const auto& type : _types) {
        if (type->Name == name) {
            return type.get();
        }
    }
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index id) const {
    for (const auto& type : _types) {
        if (type->Id == id) {
            return type.get();
        }
    }
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    // The most derived type is searched first, so its field hides a base field of the same name.
    for (const TypeInfo* t = this; t; t = t->Base) {
        for (const FieldInfo& field : t->Fields) {
            if (field.Name == name) {
                return &field;
            }
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->Base) {
        for (const MethodInfo& method : t->Methods) {
            if (method.Name == name) {
                return &method;
            }
        }
    }
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base) {
        // Comparing addresses is enough because FindOrAdd keeps one entry per type id.
        if (t == &other) {
            return true;
        }
    }
    return false;
}

} // namespace engine::scene
