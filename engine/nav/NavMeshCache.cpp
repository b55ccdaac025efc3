/*
 * Looks navmesh data up in two levels: a list in order of use, then files named after the key.
 * Find moves a memory hit to the front of the list and puts a disk hit there too; Store writes the
 * file and then replaces the list entry. A file that fails a check counts as a miss, so the caller
 * builds the mesh and its next Store under that key replaces the file.
 */
#include "engine/nav/NavMeshCache.h"

#include "engine/core/Log.h"
#include "engine/nav/NavHash.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine::nav {
namespace {
// Eight characters with no terminator, so it is compared and copied by size and never as a string.
constexpr char Magic[8] = {'G', 'G', 'N', 'A', 'V', 'M', 'S', 'H'};
// Raise this when the header or the data layout changes: files with another number are refused and
// built again.
constexpr uint32_t FileVersion = 1;
// Nothing we build comes near this; a larger size field means a damaged file.
constexpr uint64_t MaxDataSize = 256ull << 20;

// Written to disk as raw memory, so the field order and sizes are the file format. Reserved fills
// the four bytes that would otherwise be padding before Key, for 40 bytes in all.
struct FileHeader {
    char Magic[8];
    uint32_t Version;
    uint32_t Reserved;
    uint64_t Key;
    uint64_t Size;
    uint64_t Checksum;
};

uint64_t Checksum(const std::vector<unsigned char>& data) {
    return NavHash().AddBytes(data.data(), data.size()).Value();
}
} // namespace

// The key is padded to 16 hex digits, so 255 ends in 00000000000000ff. The name takes 28
// characters plus the terminator and fits the buffer.
std::filesystem::path NavMeshCache::FileFor(uint64_t key) const {
    char name[32];
    std::snprintf(name, sizeof(name), "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    return _folder / name;
}

const std::vector<unsigned char>* NavMeshCache::Find(uint64_t key, Source* from) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->Key == key) {
            // Splicing relinks the node without copying its data, so pointers to it stay good.
            _entries.splice(_entries.begin(), _entries, it);
            if (from) {
                *from = Source::Memory;
            }
            return &_entries.front().Data;
        }
    }
    std::vector<unsigned char> data;
    if (!_folder.empty() && ReadFile(key, data)) {
        _entries.push_front({key, std::move(data)});
        // One entry was added, so dropping one is enough. The capacity is at least 1, so the new
        // front entry is never the one dropped.
        if (_entries.size() > _capacity) {
            _entries.pop_back();
        }
        if (from) {
            *from = Source::Disk;
        }
        return &_entries.front().Data;
    }
    if (from) {
        *from = Source::None;
    }
    return nullptr;
}

void NavMeshCache::Store(uint64_t key, std::vector<unsigned char> data) {
    // The file is written first because data is moved into the list below.
    if (!_folder.empty()) {
        WriteFile(key, data);
    }
    // Keeps one entry per key; a duplicate would take up room for another mesh.
    std::erase_if(_entries, [key](const Entry& entry) { return entry.Key == key; });
    _entries.push_front({key, std::move(data)});
    if (_entries.size() > _capacity) {
        _entries.pop_back();
    }
}

bool NavMeshCache::ReadFile(uint64_t key, std::vector<unsigned char>& data) const {
    const std::filesystem::path path = FileFor(key);
    std::error_code error;
    // A missing file is the ordinary first-run case and is not logged. The error_code form keeps a
    // file system error from throwing.
    if (!std::filesystem::exists(path, error)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    FileHeader header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof(header))) {
        Log::Write(path.string() + ": navmesh cache file is shorter than its header; building again");
        return false;
    }
    // The size is checked before the resize below, so a damaged field cannot ask for a huge
    // allocation. The key is compared as well because a file can be copied or renamed.
    if (std::memcmp(header.Magic, Magic, sizeof(Magic)) != 0 || header.Version != FileVersion ||
        header.Key != key || header.Size > MaxDataSize) {
        Log::Write(path.string() +
                   ": not a navmesh cache file of this version for this level; building again");
        return false;
    }
    data.resize(header.Size);
    // A short read puts the stream in a failed state, so truncation is caught before the checksum
    // is worked out.
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(header.Size)) ||
        Checksum(data) != header.Checksum) {
        Log::Write(path.string() + ": navmesh cache file is truncated or damaged; building again");
        data.clear();
        return false;
    }
    return true;
}

void NavMeshCache::WriteFile(uint64_t key, const std::vector<unsigned char>& data) const {
    const std::filesystem::path path = FileFor(key);
    std::filesystem::path temporary = path;
    // The temporary file sits in the same folder, so the rename stays within one file system.
    temporary += ".tmp";
    std::error_code error;
    std::filesystem::create_directories(_folder, error);
    if (error) {
        Log::Write(_folder.string() + ": cannot make the navmesh cache folder: " + error.message());
        return;
    }
    FileHeader header{};
    std::memcpy(header.Magic, Magic, sizeof(Magic));
    header.Version = FileVersion;
    header.Key = key;
    header.Size = data.size();
    header.Checksum = Checksum(data);
    {
        // The inner scope closes the stream before the rename, since Windows can refuse to rename
        // an open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof(header));
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Pushes buffered bytes out now, so that a full disk shows in the stream state tested
        // next.
        out.flush();
        if (!out) {
            Log::Write(temporary.string() + ": cannot write the navmesh cache file");
            out.close();
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        Log::Write(path.string() + ": cannot replace the navmesh cache file: " + error.message());
        std::filesystem::remove(temporary, error);
    }
}

} // namespace engine::nav
