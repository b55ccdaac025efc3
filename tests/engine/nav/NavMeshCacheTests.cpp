/*
 * Checks a store for navmesh bytes that keeps a limited number of entries in memory and, once
 * given a folder, also writes them to files that another cache object can read. Find returns the
 * bytes or null and can report through Source which of the two places they came from. The file
 * tests share a fixture that owns a temporary folder and captures the log, and they use a second
 * cache object to play the part of a later run.
 */
#include "engine/core/Log.h"
#include "engine/nav/NavMeshCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace {

using engine::nav::NavMeshCache;
using Source = NavMeshCache::Source;

// The seed fills all 100 bytes, so entries can be told apart. The cache accepts them although they
// are no real navmesh.
const std::vector<unsigned char> Blob(unsigned char seed) {
    return std::vector<unsigned char>(100, seed);
}

class NavMeshCacheFiles : public ::testing::Test {
protected:
    NavMeshCacheFiles() {
        // The process id keeps test processes running side by side out of each other's folder.
        // Tests within one process share the path, hence the removal of leftovers before each one.
        _folder = std::filesystem::temp_directory_path() / ("gg-navcache-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_folder);
        engine::Log::SetEcho(false);
    }
    ~NavMeshCacheFiles() override {
        engine::Log::SetEcho(true);
        // With an error code remove_all reports failure without throwing, and an exception leaving
        // a destructor would end the program.
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
    }
    std::filesystem::path _folder;
    engine::LogCapture Log;
};

TEST(NavMeshCache, KeepsTheMostRecentlyUsedEntriesInMemory) {
    NavMeshCache cache(2);
    // Starts at a value that a miss must not leave, so the check for None proves that Find wrote
    // it.
    Source from = Source::Disk;
    EXPECT_EQ(cache.Find(1, &from), nullptr);
    EXPECT_EQ(from, Source::None);

    cache.Store(1, Blob(1));
    cache.Store(2, Blob(2));
    // Reading counts as use. By order of storing alone, entry 1 would be the oldest and storing 3
    // would drop it instead of 2.
    ASSERT_NE(cache.Find(1, &from), nullptr); // 1 is now the most recent
    EXPECT_EQ(from, Source::Memory);
    cache.Store(3, Blob(3)); // drops 2
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Find(2), nullptr);
    ASSERT_NE(cache.Find(1), nullptr);
    EXPECT_EQ(*cache.Find(1), Blob(1));
    EXPECT_EQ(*cache.Find(3), Blob(3));

    cache.Store(3, Blob(9)); // a new build under the same key replaces the old data
    EXPECT_EQ(*cache.Find(3), Blob(9));
    EXPECT_EQ(cache.Size(), 2u);
}

TEST_F(NavMeshCacheFiles, AFolderKeepsDataForTheNextRun) {
    {
        // The inner scope destroys this cache before the next one looks, so the data can only come
        // from the file. Neither `_folder` nor "nav" exists yet, so the cache has to make both
        // levels.
        NavMeshCache cache;
        cache.SetFolder(_folder / "nav");
        cache.Store(0xabcdef, Blob(7));
        EXPECT_TRUE(std::filesystem::exists(cache.FileFor(0xabcdef)));
        EXPECT_EQ(cache.FileFor(0xabcdef).filename(), "navmesh-0000000000abcdef.bin");
    }
    NavMeshCache next;
    next.SetFolder(_folder / "nav");
    Source from = Source::None;
    const std::vector<unsigned char>* found = next.Find(0xabcdef, &from);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(from, Source::Disk);
    EXPECT_EQ(*found, Blob(7));
    next.Find(0xabcdef, &from);
    EXPECT_EQ(from, Source::Memory) << "read once, then kept in memory";
    EXPECT_TRUE(Log.Lines().empty());
}

TEST_F(NavMeshCacheFiles, DamagedFilesAreIgnoredAndSaidSo) {
    NavMeshCache writer;
    writer.SetFolder(_folder);
    writer.Store(5, Blob(5));
    const std::filesystem::path file = writer.FileFor(5);
    const auto size = std::filesystem::file_size(file);

    struct Case {
        const char* What;
        void (*Damage)(const std::filesystem::path&, std::uintmax_t);
        const char* Expected;
    };
    const Case cases[] = {
        {"truncated",
         [](const std::filesystem::path& f, std::uintmax_t s) { std::filesystem::resize_file(f, s - 10); },
         "truncated or damaged"},
        {"a flipped byte",
         [](const std::filesystem::path& f, std::uintmax_t s) {
             // The file keeps its length and only its last byte changes, from 5 to 0x42 if it
             // belongs to the blob, so a size check alone would not notice.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(static_cast<std::streamoff>(s - 1));
             io.put('\x42');
         },
         "truncated or damaged"},
        {"only a header's worth",
         [](const std::filesystem::path& f, std::uintmax_t) { std::filesystem::resize_file(f, 12); },
         "shorter than its header"},
        {"not ours",
         [](const std::filesystem::path& f, std::uintmax_t) {
             std::ofstream(f) << "hello, this is not a navmesh file at all";
         },
         "not a navmesh cache file"},
    };
    for (const Case& c : cases) {
        // Puts an intact file back, so that damage does not pile up from case to case and `size`
        // still holds.
        writer.Store(5, Blob(5));
        c.Damage(file, size);
        Log.Clear();
        // A fresh cache is needed because the writer holds entry 5 in memory and would answer from
        // there.
        NavMeshCache reader;
        reader.SetFolder(_folder);
        EXPECT_EQ(reader.Find(5), nullptr) << c.What;
        ASSERT_EQ(Log.Lines().size(), 1u) << c.What;
        EXPECT_NE(Log.Lines()[0].find(file.string()), std::string::npos) << Log.Lines()[0];
        EXPECT_NE(Log.Lines()[0].find(c.Expected), std::string::npos) << Log.Lines()[0];
    }
}

TEST_F(NavMeshCacheFiles, AFolderThatCannotBeMadeKeepsTheDataInMemory) {
    // A plain file at that path stops the folder from being made whatever rights the user has. The
    // temporary stream closes at the end of the statement, so the file is there before the cache
    // is used.
    std::ofstream(_folder.string() + "-file") << "a file where the folder would go";
    NavMeshCache cache;
    cache.SetFolder(_folder.string() + "-file");
    cache.Store(8, Blob(8));
    ASSERT_NE(cache.Find(8), nullptr);
    EXPECT_TRUE(Log.Contains("cannot make the navmesh cache folder"));
    std::filesystem::remove(_folder.string() + "-file");
}

} // namespace
