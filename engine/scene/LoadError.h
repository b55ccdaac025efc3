#pragma once

#include <stdexcept>
#include <string>

namespace engine::scene {

/// A data file that does not load: the file, the JSON pointer of the offending place and why.
class LoadError : public std::runtime_error {
public:
    LoadError(std::string file, std::string pointer, std::string reason)
        : std::runtime_error(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + reason), File(std::move(file)),
          Pointer(std::move(pointer)), Reason(std::move(reason)) {}

    std::string File;
    std::string Pointer;
    std::string Reason;
};

} // namespace engine::scene
