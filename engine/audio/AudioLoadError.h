#pragma once

#include <stdexcept>
#include <string>

namespace engine::audio {

/// A sound file that does not load: the file, where in it (a byte offset, or -1 for the whole
/// file) and why.
class AudioLoadError : public std::runtime_error {
public:
    AudioLoadError(std::string file, long long offset, std::string reason)
        : std::runtime_error(file + ": " + (offset >= 0 ? "byte " + std::to_string(offset) + ": " : "") +
                             reason),
          File(std::move(file)), Offset(offset), Reason(std::move(reason)) {}

    std::string File;
    long long Offset;
    std::string Reason;
};

} // namespace engine::audio
