#pragma once

#include "engine/scene/Quoted.h"

#include <stdexcept>
#include <string>

namespace engine::scene {

/// A data file that does not load: the file, the JSON pointer of the offending place and why. The
/// line reads "<file>: <pointer>: <reason>"; an empty pointer (the file as a whole: it cannot be
/// read, is not valid JSON, or is not the right kind of document) reads "(whole file)", and keys
/// in the pointer are shortened as echoed input is.
class LoadError : public std::runtime_error {
public:
    LoadError(std::string file, std::string pointer, std::string reason)
        : std::runtime_error(file + ": " + (pointer.empty() ? "(whole file)" : ShortenedPointer(pointer)) +
                             ": " + reason),
          File(std::move(file)), Pointer(std::move(pointer)), Reason(std::move(reason)) {}

    std::string File;
    std::string Pointer;
    std::string Reason;
};

} // namespace engine::scene
