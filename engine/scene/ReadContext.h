#pragma once

#include <string>
#include <string_view>

namespace engine::scene {

class Handled;
class TypeInfo;

/// What a field reader needs from the loader: objects and components of the same file by id, and
/// assets by path. Both throw FieldError when the target is missing or fails to load.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual Handled& ResolveId(std::string_view id) = 0;
    virtual Handled& LoadAsset(std::string_view path) = 0;
};

} // namespace engine::scene
