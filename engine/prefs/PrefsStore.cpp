#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace engine::prefs {
namespace {

// Marks a file as ours (PRAGMA application_id) so that another program's database is never taken
// for a preferences file; user_version is the layout of the prefs table.
constexpr int ApplicationId = 0x47475046; // "GGPF"
constexpr int LayoutVersion = 1;

constexpr const char* CreateSql = "CREATE TABLE IF NOT EXISTS prefs ("
                                  "key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

// Never pass a null pointer to sqlite for text: it would bind NULL instead of an empty string.
const char* TextData(std::string_view text) {
    return text.data() != nullptr ? text.data() : "";
}

bool BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, TextData(text), text.size(), SQLITE_STATIC, SQLITE_UTF8) ==
           SQLITE_OK;
}

std::string ErrorText(sqlite3* db, int rc) {
    if (db != nullptr && sqlite3_errcode(db) == rc) {
        return sqlite3_errmsg(db);
    }
    return sqlite3_errstr(rc);
}

// Runs a statement that yields one text or integer row and returns it as text; empty on failure.
bool QueryText(sqlite3* db, const char* sql, std::string& out, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out.clear();
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) {
        error = ErrorText(db, rc);
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_OK;
}

// A busy database is another process holding it, not a damaged disk.
bool IsBusy(int rc) {
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

// The disk has no room (or the file may not grow: a quota, a file size limit): SQLite needs some
// even to read a WAL file, for the index beside it.
bool IsDiskFull(sqlite3* db, int rc) {
    const int primary = rc & 0xFF;
    const int error = sqlite3_system_errno(db);
    return primary == SQLITE_FULL ||
           (primary == SQLITE_IOERR && (error == ENOSPC || error == EDQUOT || error == EFBIG));
}

// Why the first read of a file failed: held by another process (another copy of the game), a
// database whose pages are damaged, or not a database at all.
std::string Unreadable(sqlite3* db, int rc) {
    if (IsBusy(rc)) {
        return "another process keeps it locked (" + ErrorText(db, rc) + ")";
    }
    if (IsDiskFull(db, rc)) {
        return "the disk is full (" + ErrorText(db, rc) + ")";
    }
    if ((rc & 0xFF) == SQLITE_CORRUPT) {
        return "the database is damaged (" + ErrorText(db, rc) + ")";
    }
    return "not a preferences file (" + ErrorText(db, rc) + ")";
}

enum class Layout { Empty, Ours, Foreign, Unreadable };

struct Inspection {
    Layout layout = Layout::Unreadable;
    std::string reason;
    int errorCode = SQLITE_OK;
};

// Decides, by reading only, what kind of file this is. Nothing is written before this says Empty
// or Ours.
Inspection Inspect(sqlite3* db) {
    Inspection result;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &statement, nullptr);
    int objects = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            objects = sqlite3_column_int(statement, 0);
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) {
        result.errorCode = rc;
        result.reason = Unreadable(db, rc);
        sqlite3_finalize(statement);
        return result;
    }
    sqlite3_finalize(statement);

    std::string text;
    std::string error;
    if (!QueryText(db, "PRAGMA application_id", text, error)) {
        result.reason = "not a preferences file (" + error + ")";
        return result;
    }
    const long long applicationId = std::strtoll(text.c_str(), nullptr, 10);
    if (objects == 0 && applicationId == 0) {
        result.layout = Layout::Empty;
        return result;
    }
    if (applicationId != 0 && applicationId != ApplicationId) {
        result.layout = Layout::Foreign;
        result.reason = "not a preferences file (a database of another program)";
        return result;
    }
    if (!QueryText(db, "PRAGMA user_version", text, error)) {
        result.reason = "not a preferences file (" + error + ")";
        return result;
    }
    if (std::strtoll(text.c_str(), nullptr, 10) > LayoutVersion) {
        result.layout = Layout::Foreign;
        result.reason = "not readable by this version (written by a newer version of the game)";
        return result;
    }

    // The prefs table must have exactly the columns key (the primary key) and value.
    rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1,
                            &statement, nullptr);
    std::string columns;
    bool keyIsPrimary = false;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(statement, 0);
            const std::string column = name != nullptr ? reinterpret_cast<const char*>(name) : "";
            columns += (columns.empty() ? "" : ",") + column;
            if (column == "key" && sqlite3_column_int(statement, 1) == 1) {
                keyIsPrimary = true;
            }
        }
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    if (rc != SQLITE_OK) {
        result.errorCode = rc;
        result.reason = Unreadable(db, rc);
        sqlite3_finalize(statement);
        return result;
    }
    sqlite3_finalize(statement);
    if (columns != "key,value" || !keyIsPrimary) {
        result.layout = Layout::Foreign;
        result.reason = columns.empty()
                            ? "not a preferences file (a database without a prefs table)"
                            : "not a preferences file (its prefs table has the columns " + columns + ")";
        return result;
    }

    if (!QueryText(db, "PRAGMA quick_check(1)", text, error) || text != "ok") {
        result.reason = "the database is damaged (" + (error.empty() ? text : error) + ")";
        // What is still readable is worth keeping for the session.
        result.layout = Layout::Ours;
        result.errorCode = SQLITE_CORRUPT;
        return result;
    }
    result.layout = Layout::Ours;
    return result;
}

// Builds an SQLite URI for a plain path, so that a read-only file in a folder we cannot write
// (no room for the WAL index) can still be read.
std::string ImmutableUri(const std::string& path) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '.' || c == '-' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += Hex[c >> 4];
            uri += Hex[c & 0xF];
        }
    }
    return uri + "?mode=ro&immutable=1";
}

bool SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Closes a file we gave up on. SQLite would otherwise copy its journal into the main file on close;
// leaving the journal means the file is not touched again (the next session recovers it).
void CloseUntouched(sqlite3* db) {
    if (db != nullptr) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    sqlite3_close_v2(db);
}

// Errors that come from permissions rather than from the file's content.
bool IsAccessError(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// Why `folder` cannot hold the file. A path through a file ("/dev/null/x.db") names that file: a
// missing folder would send the player looking for the wrong fault.
std::string FolderFault(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
        std::error_code error;
        const fs::file_status status = fs::status(at, error);
        if (fs::is_directory(status)) {
            break;
        }
        if (fs::exists(status)) {
            return "'" + at.string() + "' is not a folder";
        }
        if (at == at.parent_path()) {
            break;
        }
    }
    return "folder '" + folder.string() + "' does not exist";
}

} // namespace

PrefsStore::PrefsStore() {
    OpenMemory();
}

PrefsStore::~PrefsStore() {
    sqlite3_close_v2(DetachDatabase());
}

bool PrefsStore::OpenMemory() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, CreateSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Only happens when out of memory: every call then returns its default.
        sqlite3_close_v2(db);
        return false;
    }
    _db = db;
    _persistent = false;
    if (!Prepare()) {
        sqlite3_close_v2(DetachDatabase());
        return false;
    }
    return true;
}

bool PrefsStore::Prepare() {
    const auto prepare = [this](const char* sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) == SQLITE_OK;
    };
    const bool ok = prepare("SELECT value FROM prefs WHERE key = ?1", &_get) &&
                    prepare("SELECT 1 FROM prefs WHERE key = ?1", &_has) &&
                    prepare("INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                            &_set) &&
                    prepare("DELETE FROM prefs WHERE key = ?1", &_delete) &&
                    prepare("DELETE FROM prefs", &_deleteAll);
    if (!ok) {
        FinalizeStatements();
    }
    return ok;
}

void PrefsStore::FinalizeStatements() {
    for (sqlite3_stmt** statement : {&_get, &_has, &_set, &_delete, &_deleteAll}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
}

sqlite3* PrefsStore::DetachDatabase() {
    FinalizeStatements();
    sqlite3* db = _db;
    _db = nullptr;
    _persistent = false;
    return db;
}

void PrefsStore::CopyRowsFrom(sqlite3* source) {
    if (source == nullptr || _set == nullptr) {
        return;
    }
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(source, "SELECT key, value FROM prefs", -1, &select, nullptr) != SQLITE_OK) {
        sqlite3_finalize(select);
        return;
    }
    // Stops at the first unreadable row and keeps what came before it.
    while (sqlite3_step(select) == SQLITE_ROW) {
        const void* key = sqlite3_column_blob(select, 0);
        const int keyBytes = sqlite3_column_bytes(select, 0);
        sqlite3_bind_text64(_set, 1, key != nullptr ? static_cast<const char*>(key) : "", keyBytes,
                            SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_value(_set, 2, sqlite3_column_value(select, 1));
        sqlite3_step(_set);
        sqlite3_reset(_set);
    }
    sqlite3_clear_bindings(_set);
    sqlite3_finalize(select);
}

void PrefsStore::ReportFailure(const std::string& reason) {
    std::string line = "Prefs: '" + _path + "': " + reason + "; changes are kept in memory for this session";
    // SQLite's integrity reports span lines; the log takes one.
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    engine::Log::Write(line);
}

void PrefsStore::FallBackToMemory(const std::string& reason) {
    ReportFailure(reason);
    sqlite3* file = DetachDatabase();
    if (OpenMemory()) {
        CopyRowsFrom(file);
    }
    CloseUntouched(file);
}

bool PrefsStore::Open(const std::string& path) {
    Close();
    _path = path;
    namespace fs = std::filesystem;

    if (path.empty()) {
        ReportFailure("no file name given");
        return false;
    }
    std::error_code error;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, error)) {
        ReportFailure(FolderFault(parent));
        return false;
    }
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        ReportFailure("it is a folder, not a file");
        return false;
    }
    const bool writeProtected = exists && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;

    sqlite3* file = nullptr;
    const int flags = writeProtected ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &file, flags, nullptr);
    if (rc != SQLITE_OK) {
        ReportFailure("cannot open it (" + ErrorText(file, rc) + ")");
        sqlite3_close_v2(file);
        return false;
    }
    sqlite3_busy_timeout(file, 2000);
    bool readOnly = writeProtected || sqlite3_db_readonly(file, "main") == 1;

    Inspection inspection = Inspect(file);
    const char* readOnlyReason = "the file is read-only";
    const bool diskFull = inspection.layout == Layout::Unreadable && IsDiskFull(file, inspection.errorCode);
    if (inspection.layout == Layout::Unreadable && (IsAccessError(inspection.errorCode) || diskFull)) {
        // A WAL file needs its index file beside it; in a folder we may not write, or on a disk
        // with no room for it, only an immutable reader can still see the values (those of the
        // main file: what a session left in the WAL without a checkpoint is not seen).
        if (diskFull) {
            readOnlyReason = "the disk is full";
        } else if (!readOnly) {
            readOnlyReason = "its folder is read-only";
        }
        readOnly = true;
        sqlite3_close_v2(file);
        file = nullptr;
        if (sqlite3_open_v2(ImmutableUri(path).c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                            nullptr) == SQLITE_OK) {
            inspection = Inspect(file);
        }
    }

    const auto fail = [&](const std::string& reason, bool keepRows) {
        ReportFailure(reason);
        if (keepRows) {
            CopyRowsFrom(file);
        }
        CloseUntouched(file);
        return false;
    };
    const bool damaged = inspection.errorCode != SQLITE_OK;
    switch (inspection.layout) {
    case Layout::Unreadable:
    case Layout::Foreign:
        return fail(inspection.reason, false);
    case Layout::Ours:
        if (damaged) {
            return fail(inspection.reason, true);
        }
        break;
    case Layout::Empty:
        break;
    }
    if (readOnly) {
        return fail(readOnlyReason, inspection.layout == Layout::Ours);
    }

    std::string journal;
    std::string message;
    if (!QueryText(file, "PRAGMA journal_mode = WAL", journal, message) ||
        sqlite3_exec(file, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail("cannot set it up (" + (message.empty() ? std::string(sqlite3_errmsg(file)) : message) +
                        ")",
                    inspection.layout == Layout::Ours);
    }
    if (inspection.layout == Layout::Empty) {
        const std::string create = std::string("BEGIN IMMEDIATE; ") + CreateSql +
                                   "; PRAGMA application_id = " + std::to_string(ApplicationId) +
                                   "; PRAGMA user_version = " + std::to_string(LayoutVersion) + "; COMMIT;";
        char* createError = nullptr;
        if (sqlite3_exec(file, create.c_str(), nullptr, nullptr, &createError) != SQLITE_OK) {
            const std::string reason = createError != nullptr ? createError : "unknown error";
            sqlite3_free(createError);
            sqlite3_exec(file, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail("cannot create the prefs table (" + reason + ")", false);
        }
    }

    // Install the file and keep the empty in-memory store only if preparing fails.
    sqlite3* memory = DetachDatabase();
    _db = file;
    if (!Prepare()) {
        const std::string reason = "cannot prepare statements (" + std::string(sqlite3_errmsg(file)) + ")";
        DetachDatabase();
        _db = memory;
        Prepare();
        return fail(reason, true);
    }
    sqlite3_close_v2(memory);
    _persistent = true;
    _needsFolderSync = !exists;
    return true;
}

void PrefsStore::Close() {
    sqlite3_close_v2(DetachDatabase());
    _path.clear();
    _needsFolderSync = false;
    OpenMemory();
}

bool PrefsStore::ReadFailed(int rc) {
    if (!_persistent || IsBusy(rc)) {
        return false;
    }
    FallBackToMemory("cannot read it (" + ErrorText(_db, rc) + ")");
    return true;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) {
    for (int attempt = 0; attempt < 2 && _get != nullptr; ++attempt) {
        if (!BindText(_get, 1, key)) {
            sqlite3_reset(_get);
            return defaultValue;
        }
        const int rc = sqlite3_step(_get);
        int result = defaultValue;
        if (rc == SQLITE_ROW && sqlite3_column_type(_get, 0) == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(_get, 0);
            // A hand-edited file may hold a number outside int: that is not an int preference.
            if (value >= INT_MIN && value <= INT_MAX) {
                result = static_cast<int>(value);
            }
        }
        sqlite3_reset(_get);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE || !ReadFailed(rc)) {
            return result;
        }
    }
    return defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) {
    for (int attempt = 0; attempt < 2 && _get != nullptr; ++attempt) {
        if (!BindText(_get, 1, key)) {
            sqlite3_reset(_get);
            break;
        }
        const int rc = sqlite3_step(_get);
        if (rc == SQLITE_ROW && sqlite3_column_type(_get, 0) == SQLITE_TEXT) {
            const unsigned char* text = sqlite3_column_text(_get, 0);
            std::string result(reinterpret_cast<const char*>(text),
                               static_cast<size_t>(sqlite3_column_bytes(_get, 0)));
            sqlite3_reset(_get);
            return result;
        }
        sqlite3_reset(_get);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE || !ReadFailed(rc)) {
            break;
        }
    }
    return std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) {
    for (int attempt = 0; attempt < 2 && _has != nullptr; ++attempt) {
        if (!BindText(_has, 1, key)) {
            sqlite3_reset(_has);
            return false;
        }
        const int rc = sqlite3_step(_has);
        sqlite3_reset(_has);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE || !ReadFailed(rc)) {
            return rc == SQLITE_ROW;
        }
    }
    return false;
}

bool PrefsStore::SetInt(std::string_view key, int value) {
    return Write(WriteOp::SetInt, key, value, {});
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    return Write(WriteOp::SetString, key, 0, value);
}

bool PrefsStore::DeleteKey(std::string_view key) {
    return Write(WriteOp::Delete, key, 0, {});
}

bool PrefsStore::DeleteAll() {
    return Write(WriteOp::DeleteAll, {}, 0, {});
}

bool PrefsStore::Write(WriteOp op, std::string_view key, int intValue, std::string_view textValue) {
    // A failed write on the file moves the store to memory; the second round repeats it there.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3_stmt* statement = nullptr;
        bool bound = true;
        switch (op) {
        case WriteOp::SetInt:
            statement = _set;
            bound = statement != nullptr && BindText(statement, 1, key) &&
                    sqlite3_bind_int64(statement, 2, intValue) == SQLITE_OK;
            break;
        case WriteOp::SetString:
            statement = _set;
            bound = statement != nullptr && BindText(statement, 1, key) && BindText(statement, 2, textValue);
            break;
        case WriteOp::Delete:
            statement = _delete;
            bound = statement != nullptr && BindText(statement, 1, key);
            break;
        case WriteOp::DeleteAll:
            statement = _deleteAll;
            break;
        }
        if (statement == nullptr) {
            return false;
        }
        if (!bound) {
            sqlite3_reset(statement);
            engine::Log::Write("Prefs: '" + _path + "': a key or value of " +
                               std::to_string(key.size() + textValue.size()) +
                               " bytes is too large; not stored");
            return false;
        }
        const int rc = sqlite3_step(statement);
        const std::string reason = rc == SQLITE_DONE ? std::string() : ErrorText(_db, rc);
        sqlite3_reset(statement);
        if (rc == SQLITE_DONE) {
            return _persistent;
        }
        if (!_persistent) {
            return false;
        }
        FallBackToMemory(IsBusy(rc) ? "cannot write it, another process keeps it locked (" + reason + ")"
                                    : "cannot write it (" + reason + ")");
    }
    return false;
}

bool PrefsStore::Flush() {
    if (!_persistent) {
        return false;
    }
    int rc = sqlite3_wal_checkpoint_v2(_db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (IsBusy(rc)) {
        engine::Log::Write("Prefs: '" + _path +
                           "': flush incomplete, another connection is using the file; the writes stay "
                           "committed in its journal");
        return false;
    }
    if (rc != SQLITE_OK) {
        FallBackToMemory("cannot flush it (" + ErrorText(_db, rc) + ")");
        return false;
    }
    // The checkpoint already syncs with synchronous=NORMAL; syncing again costs nothing when clean
    // and does not depend on how SQLite was built.
    if (!SyncPath(_path, O_RDONLY)) {
        FallBackToMemory("cannot flush it (fsync failed)");
        return false;
    }
    if (_needsFolderSync) {
        const std::filesystem::path parent = std::filesystem::path(_path).parent_path();
        if (!SyncPath(parent.empty() ? std::string(".") : parent.string(), O_RDONLY | O_DIRECTORY)) {
            FallBackToMemory("cannot flush its folder (fsync failed)");
            return false;
        }
        _needsFolderSync = false;
    }
    return true;
}

} // namespace engine::prefs
