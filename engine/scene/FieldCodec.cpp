/*
 * Puts a reference target into words, for traces and for the error messages of the reference
 * codec, by trying the known kinds in turn with dynamic_cast.
 */
#include "engine/scene/FieldCodec.h"

#include "engine/scene/Asset.h"
#include "engine/scene/Object.h"

namespace engine::scene {

nlohmann::json DescribeRef(const Handled* target) {
    if (!target) {
        return nullptr;
    }
    if (const auto* object = dynamic_cast<const Object*>(target)) {
        return object->Path();
    }
    // Tested ahead of Component so that a transform is written as its object's path, without a
    // type suffix.
    if (const auto* transform = dynamic_cast<const Transform*>(target)) {
        return transform->GetObject().Path();
    }
    if (const auto* component = dynamic_cast<const Component*>(target)) {
        return component->GetObject().Path() + ":" + std::string(component->TypeName());
    }
    if (const auto* asset = dynamic_cast<const Asset*>(target)) {
        // Same form as the codec reads; the path strings above are not, since reading expects ids.
        return nlohmann::json{{"asset", asset->AssetPath()}};
    }
    return "?";
}

std::string DescribeKind(const Handled& target) {
    if (dynamic_cast<const Object*>(&target)) {
        return "an object";
    }
    if (const auto* component = dynamic_cast<const Component*>(&target)) {
        return "a " + std::string(component->TypeName()) + " component";
    }
    if (dynamic_cast<const Asset*>(&target)) {
        return "an asset of another type";
    }
    return "something else";
}

} // namespace engine::scene
