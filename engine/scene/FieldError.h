#pragma once

#include <stdexcept>
#include <string>

namespace engine::scene {

/// Thrown by field readers on bad data; the loader adds the file and the JSON pointer.
class FieldError : public std::runtime_error {
public:
    explicit FieldError(const std::string& reason) : std::runtime_error(reason) {}
};

} // namespace engine::scene
