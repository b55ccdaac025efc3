#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

namespace engine::audio {

/// Decoded, resampled clips shared by every engine of the process, so that loading a level again
/// (or in a new engine, as tests and benchmarks do) neither decodes nor resamples a clip twice.
/// An entry is keyed by the file's path, its size and modification time (its content stamp) and
/// the target rate: a file rewritten on disk is loaded and resampled again, and its old entry is
/// dropped. Clips are immutable, so sharing them between engines and the device thread is safe;
/// the cache keeps them until Clear (they are the game's own sounds, a bounded set).
class AudioClipCache {
public:
    /// The process's cache.
    static AudioClipCache& Shared();

    /// The clip of a WAV file at `targetRate` (see AudioClip::LoadWav), from the cache when the
    /// file is unchanged. Throws AudioLoadError as LoadWav does (a failure is not cached, so a
    /// file fixed on disk loads next time).
    std::shared_ptr<const AudioClip> Load(const std::filesystem::path& file, int targetRate);

    /// Files decoded since the cache was made (cache misses).
    std::uint64_t Decodes() const;
    void Clear();

private:
    struct Entry {
        std::uintmax_t Size = 0;
        std::filesystem::file_time_type Modified;
        std::shared_ptr<const AudioClip> Clip;
    };

    mutable std::mutex _mutex;
    std::map<std::pair<std::string, int>, Entry> _entries; // (path, target rate)
    std::uint64_t _decodes = 0;
};

} // namespace engine::audio
