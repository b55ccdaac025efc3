#pragma once

#include "tools/synth/Signal.h"

#include <filesystem>
#include <string>

namespace synth {

/// Writes a mono 16-bit PCM WAV file; samples beyond full scale are held at it. Returns false
/// and sets `error` when the file cannot be written.
bool WriteWav(const std::filesystem::path& file, const Signal& signal, std::string& error);

} // namespace synth
