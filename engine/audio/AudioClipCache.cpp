/*
 * Hands out decoded clips from a map guarded by one mutex. Load reads the file's size and time,
 * returns the stored clip while both still match, and otherwise decodes the file and stores the
 * result under the same key. The stamp is taken before decoding, so a file whose stamp changes
 * during the decode fails the next comparison and is decoded again.
 */
#include "engine/audio/AudioClipCache.h"

#include "engine/audio/AudioLoadError.h"

namespace engine::audio {

AudioClipCache& AudioClipCache::Shared() {
    static AudioClipCache cache;
    return cache;
}

std::shared_ptr<const AudioClip> AudioClipCache::Load(const std::filesystem::path& file, int targetRate) {
    std::error_code error;
    std::filesystem::path key = std::filesystem::weakly_canonical(file, error);
    if (error) {
        key = file.lexically_normal();
    }
    // A file we cannot stat is loaded uncached: LoadWav names the reason.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    const bool stamped = !error;
    const std::filesystem::file_time_type modified =
        stamped ? std::filesystem::last_write_time(file, error) : std::filesystem::file_time_type{};
    if (!stamped || error) {
        return std::make_shared<const AudioClip>(AudioClip::LoadWav(file, targetRate));
    }
    const auto id = std::make_pair(key.string(), targetRate);
    {
        const std::lock_guard lock(_mutex);
        if (const auto it = _entries.find(id);
            it != _entries.end() && it->second.Size == size && it->second.Modified == modified) {
            return it->second.Clip;
        }
    }
    // Decoded outside the lock: a long clip does not hold up another engine's loads.
    auto clip = std::make_shared<const AudioClip>(AudioClip::LoadWav(file, targetRate));
    // Reached only when LoadWav did not throw, so a failure is neither counted nor stored. Two
    // threads that miss together both decode and both count; the later one replaces the entry, and
    // the other's clip lives on through its shared_ptr.
    const std::lock_guard lock(_mutex);
    ++_decodes;
    _entries[id] = Entry{size, modified, clip};
    return clip;
}

std::uint64_t AudioClipCache::Decodes() const {
    const std::lock_guard lock(_mutex);
    return _decodes;
}

void AudioClipCache::Clear() {
    const std::lock_guard lock(_mutex);
    _entries.clear();
}

} // namespace engine::audio
