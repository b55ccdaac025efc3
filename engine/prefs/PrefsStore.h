#pragma once

#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::prefs {

/// Key-value preferences kept in an SQLite file: string keys, each holding an int or a string.
///
/// What it guarantees:
/// - Every write is its own committed transaction before the call returns (WAL journal,
///   synchronous=NORMAL). A write that returned true survives the process crashing or being killed
///   the next instant. A power cut or OS crash may lose the writes made since the last Flush(), but
///   never leaves the file half-written.
/// - Flush() returns true only once everything written so far is checkpointed into the main file
///   and fsync'ed (and the folder entry too, the first time after the file was created), so it
///   survives a power cut as far as the OS and drive honour fsync. Call it at save points and on
///   pause/quit, not per write: it costs a few disk syncs.
/// - Keys and values are only ever bound as statement parameters; any bytes are a valid key,
///   including quotes, SQL text, non-ASCII and embedded NULs.
/// - A missing key, or a key holding the other type, reads as the caller's default.
///
/// When the file cannot be used (its folder is missing or its path runs through a file, it is
/// read-only, it is not a database or holds other tables, or the disk fails during a write or
/// Flush) the store writes exactly one log line naming the file and the reason and goes on in
/// memory for the rest of the session: reads return whatever could be read from the file (a
/// read-only file still reads all its values, an unreadable one reads defaults), writes are kept
/// in memory and read back, and the file itself is never written, truncated or deleted again. No
/// call throws.
///
/// A file with no write permission bits is treated as read-only even for a user (such as root)
/// whom the OS would let write it: the player asked for it not to change.
///
/// Before Open(), after Close() and after a failed Open() the store works in memory. Values
/// written in memory are not carried into a file by a later Open().
///
/// Not thread-safe: use one store from one thread (the game thread).
class PrefsStore {
public:
    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// Closes whatever was open, then opens the file, creating it (not its folder) if missing.
    /// Returns true when writes will go to the file; false when the store fell back to memory (one
    /// log line says why).
    bool Open(const std::string& path);

    /// Closes the file (SQLite checkpoints on close) and goes back to an empty in-memory store. Does
    /// not fsync: call Flush() first when the values must survive a power cut.
    void Close();

    /// True while writes go to a file.
    bool IsPersistent() const { return _persistent; }

    /// The path given to the last Open(), empty before any.
    const std::string& Path() const { return _path; }

    int GetInt(std::string_view key, int defaultValue = 0);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    bool HasKey(std::string_view key);

    /// The writes return true when the change is committed to the file, false when it is kept in
    /// memory only (no file, or the file could not be written). Either way it reads back at once,
    /// except for a value over SQLite's size limit (about 1 GB), which is refused with a log line.
    bool SetInt(std::string_view key, int value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    /// Makes every write so far durable on disk (see above). Returns false in memory, when another
    /// connection keeps the checkpoint from finishing (writes stay committed in the WAL), or on a
    /// disk error (which also moves the store to memory).
    bool Flush();

private:
    enum class WriteOp { SetInt, SetString, Delete, DeleteAll };

    bool Write(WriteOp op, std::string_view key, int intValue, std::string_view textValue);
    bool ReadFailed(int rc);
    bool OpenMemory();
    bool Prepare();
    void FinalizeStatements();
    sqlite3* DetachDatabase();
    void CopyRowsFrom(sqlite3* source);
    void ReportFailure(const std::string& reason);
    void FallBackToMemory(const std::string& reason);

    std::string _path;
    sqlite3* _db = nullptr;
    bool _persistent = false;
    bool _needsFolderSync = false;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _has = nullptr;
    sqlite3_stmt* _set = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
};

} // namespace engine::prefs
