/*
 * Measures the time and allocations of PrefsStore reads, writes and flushes, of a similar upsert
 * through bare sqlite, and of an EventManager dispatch to eight listeners. A case with a file
 * takes its path from FreshPath, opens the database before the timed loop, and closes it before
 * RemoveFiles deletes it. The prefs cases that cycle through keys share the Keys table, filled
 * before main runs, so after 64 writes they update existing keys. Where allocations are reported,
 * the count is read just before the loop and SetAllocationCounter turns the difference into a mean
 * per iteration.
 */
#include "bench/common/AllocationHook.h"
#include "bench/common/ConsoleReport.h"

#include "engine/prefs/PrefsStore.h"
#include "game/util/EventManager.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

using bench::AllocationCount;

using engine::prefs::PrefsStore;

namespace {

// The file lives on the same disk as a player's save folder would (not tmpfs).
std::string FreshPath(const char* name) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gg-prefs-bench";
    std::filesystem::create_directories(folder);
    // The process id keeps two runs at the same time apart: "set" in process 1234 gives
    // set-1234.db.
    const std::filesystem::path path =
        folder / (std::string(name) + "-" + std::to_string(::getpid()) + ".db");
    // The library may call one benchmark function several times while it settles the iteration
    // count, so the same path comes back within a process. The sidecar files go too, since a new
    // database must not start beside an old -wal. Removing a missing file is not an error.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(path.string() + suffix);
    }
    return path.string();
}

void RemoveFiles(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(path + suffix);
    }
}

// Built once, so making the key strings adds nothing to the time or allocations of the loops.
const std::array<std::string, 64> Keys = [] {
    std::array<std::string, 64> keys;
    for (size_t i = 0; i < keys.size(); ++i) {
        keys[i] = "settings.key" + std::to_string(i);
    }
    return keys;
}();

void SetAllocationCounter(benchmark::State& state, std::size_t before) {
    // kAvgIterations divides by the iteration count: 3,000 allocations over 1,000 iterations show
    // as 3. Call this before Close, or the allocations of closing are counted too.
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
}

void BM_PrefsStoreSetInt(benchmark::State& state) {
    const std::string path = FreshPath("set");
    PrefsStore store;
    if (!store.Open(path)) {
        state.SkipWithError("cannot open the prefs file");
        return;
    }
    int value = 0;
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        // The counter picks the key and is also the value, so key 0 gets 0, then 64, then 128, and
        // a write does not repeat what the key already holds.
        benchmark::DoNotOptimize(store.SetInt(Keys[static_cast<size_t>(value) % Keys.size()], value));
        ++value;
    }
    SetAllocationCounter(state, before);
    store.Close();
    RemoveFiles(path);
}
BENCHMARK(BM_PrefsStoreSetInt);

void BM_PrefsStoreGetInt(benchmark::State& state) {
    const std::string path = FreshPath("get");
    PrefsStore store;
    if (!store.Open(path)) {
        state.SkipWithError("cannot open the prefs file");
        return;
    }
    // Every key is stored before the count is taken, so the reads look up existing keys and these
    // 64 writes stay out of the figures.
    for (size_t i = 0; i < Keys.size(); ++i) {
        store.SetInt(Keys[i], static_cast<int>(i));
    }
    size_t i = 0;
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt(Keys[i++ % Keys.size()]));
    }
    SetAllocationCounter(state, before);
    store.Close();
    RemoveFiles(path);
}
BENCHMARK(BM_PrefsStoreGetInt);

void BM_PrefsStoreSetIntInMemory(benchmark::State& state) {
    // Open is not called here, so the gap to BM_PrefsStoreSetInt shows what an open file adds to a
    // SetInt.
    PrefsStore store;
    int value = 0;
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.SetInt(Keys[static_cast<size_t>(value) % Keys.size()], value));
        ++value;
    }
    SetAllocationCounter(state, before);
}
BENCHMARK(BM_PrefsStoreSetIntInMemory);

void BM_PrefsStoreFlushAfterOneWrite(benchmark::State& state) {
    const std::string path = FreshPath("flush");
    PrefsStore store;
    if (!store.Open(path)) {
        state.SkipWithError("cannot open the prefs file");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        // The value changes each time, so every Flush has one new value to deal with.
        store.SetInt("coins", ++value);
        benchmark::DoNotOptimize(store.Flush());
    }
    store.Close();
    RemoveFiles(path);
}
BENCHMARK(BM_PrefsStoreFlushAfterOneWrite)->Unit(benchmark::kMicrosecond);

// The same upsert on a bare connection under other journal settings, to compare the choice the
// store makes (WAL + NORMAL) with syncing on every commit.
void BM_SqliteUpsertJournal(benchmark::State& state) {
    // Indexed by the benchmark argument, 0 to 2, together with Labels; the two arrays must keep
    // the same order and length.
    static constexpr const char* Settings[] = {
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;",
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;",
        "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;",
    };
    static constexpr const char* Labels[] = {"WAL+NORMAL", "WAL+FULL", "DELETE+FULL"};
    const auto setting = static_cast<size_t>(state.range(0));
    state.SetLabel(Labels[setting]);
    const std::string path = FreshPath("raw");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, Settings[setting], nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    // Prepared once, so parsing stays out of the loop. No transaction is opened, so each step
    // commits by itself and pays the full price of the journal setting.
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                       "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, &statement, nullptr);
    int value = 0;
    for (auto _ : state) {
        const std::string& key = Keys[static_cast<size_t>(value) % Keys.size()];
        // SQLITE_STATIC makes sqlite keep the pointer instead of copying the text, which works
        // because the strings in Keys outlive the statement.
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(statement, 2, value++);
        benchmark::DoNotOptimize(sqlite3_step(statement));
        // A stepped statement must be reset before new values can be bound to it in the next
        // iteration.
        sqlite3_reset(statement);
    }
    // Finalized first, because sqlite3_close_v2 keeps the connection open while a statement
    // remains, and the files are deleted right after.
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    RemoveFiles(path);
}
BENCHMARK(BM_SqliteUpsertJournal)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

class CountingListener : public IClientEventListener {
public:
    void OnClientEventHandler(ClientEventType, std::span<const std::any> param) override {
        Calls += 1 + param.size();
    }
    std::size_t Calls = 0;
};

void BM_EventManagerDispatchWithoutParameters(benchmark::State& state) {
    EventManager events;
    std::array<CountingListener, 8> listeners;
    for (CountingListener& listener : listeners) {
        events.RegisterClientEventListener(ClientEventType::RefeshBanner, &listener);
    }
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        // One iteration is eight handler calls, so the time is that of the whole dispatch, not of
        // one listener.
        events.DispatchClientEvent(ClientEventType::RefeshBanner);
    }
    SetAllocationCounter(state, before);
    benchmark::DoNotOptimize(listeners[0].Calls);
}
BENCHMARK(BM_EventManagerDispatchWithoutParameters);

} // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
