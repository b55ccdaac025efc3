#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <vector>

namespace engine::nav {

/// Built navmesh data by content key (geometry hash mixed with the build settings' hash): the
/// last few in memory, and optionally every one as a file in a folder so that the next run skips
/// the build. Files carry a header and a checksum; a damaged or foreign file is ignored (and
/// logged) and the mesh is built again.
class NavMeshCache {
public:
    enum class Source { None, Memory, Disk };

    explicit NavMeshCache(size_t capacity = 8) : _capacity(capacity == 0 ? 1 : capacity) {}

    /// The folder for files; empty keeps data in memory only. Made on the first store.
    void SetFolder(std::filesystem::path folder) { _folder = std::move(folder); }
    const std::filesystem::path& Folder() const { return _folder; }

    /// The data stored under `key`: from memory, else from the folder (then kept in memory too).
    /// Returns nullptr when neither has it. The pointer stays valid until the next Store or Clear.
    const std::vector<unsigned char>* Find(uint64_t key, Source* from = nullptr);
    /// Keeps `data` in memory (dropping the least recently used entry past the capacity) and,
    /// with a folder set, writes it to a file (through a temporary file, so a crash leaves either
    /// the old file or the new one). A failed write is logged and memory still holds the data.
    void Store(uint64_t key, std::vector<unsigned char> data);
    /// Forgets what is in memory (files stay).
    void Clear() { _entries.clear(); }
    size_t Size() const { return _entries.size(); }

    /// The file that holds `key` in the folder.
    std::filesystem::path FileFor(uint64_t key) const;

private:
    struct Entry {
        uint64_t Key;
        std::vector<unsigned char> Data;
    };
    bool ReadFile(uint64_t key, std::vector<unsigned char>& data) const;
    void WriteFile(uint64_t key, const std::vector<unsigned char>& data) const;

    size_t _capacity;
    std::list<Entry> _entries; // most recently used first
    std::filesystem::path _folder;
};

} // namespace engine::nav
