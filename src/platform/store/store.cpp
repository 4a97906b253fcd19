#include "platform/store/store.h"

#include "platform/store/move_aside.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

namespace platform {
namespace {

// Waiting for another connection's lock (a second copy of the game, a backup tool) before giving up.
constexpr int BusyTimeoutMs = 2000;

constexpr const char* SchemaSql =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, text TEXT NOT NULL) WITHOUT ROWID";

// An empty string_view may carry a null pointer, which SQLite would bind as SQL NULL.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text(statement, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                             SQLITE_STATIC);
}

// Result codes that mean the file itself cannot serve as our database, as opposed to a passing
// condition (a lock held elsewhere, a full disk) where moving the file aside would only lose progress.
bool IsDamage(int code) {
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
    case SQLITE_IOERR:
    case SQLITE_ERROR: // schema or statement mismatch: someone else's database under our name
        return true;
    default:
        return false;
    }
}

struct Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Close(); }

    void Close() {
        for (sqlite3_stmt** s : {&get, &has, &put, &del, &begin, &commit, &rollback}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        sqlite3_close_v2(db);
        db = nullptr;
    }
};

// Why an attempt to open failed; code 0 with an empty reason means success.
struct OpenResult {
    int code = SQLITE_OK;
    std::string reason;
    bool Ok() const { return code == SQLITE_OK; }
};

OpenResult Fail(sqlite3* db, int code, std::string_view what) {
    std::string reason(what);
    reason += ": ";
    reason += db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return {code, std::move(reason)};
}

// Runs a pragma and returns its first column of its first row (empty for none).
OpenResult PragmaText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    OpenResult result = rc == SQLITE_OK ? OpenResult{} : Fail(db, rc, sql);
    sqlite3_finalize(statement);
    return result;
}

OpenResult Prepare(Connection& c) {
    struct {
        sqlite3_stmt** slot;
        const char* sql;
    } const statements[] = {
        {&c.get, "SELECT text FROM kv WHERE key = ?1"},
        {&c.has, "SELECT 1 FROM kv WHERE key = ?1"},
        {&c.put,
         "INSERT INTO kv (key, text) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET text = excluded.text"},
        {&c.del, "DELETE FROM kv WHERE key = ?1"},
        {&c.begin, "BEGIN IMMEDIATE"},
        {&c.commit, "COMMIT"},
        {&c.rollback, "ROLLBACK"},
    };
    for (const auto& s : statements) {
        const int rc = sqlite3_prepare_v3(c.db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr);
        if (rc != SQLITE_OK) return Fail(c.db, rc, "preparing statements");
    }
    return {};
}

// `fileName` is a path or ":memory:". Leaves `c` closed on failure.
OpenResult OpenConnection(Connection& c, const std::string& fileName, bool isFile) {
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    int rc = sqlite3_open_v2(fileName.c_str(), &c.db, flags, nullptr);
    OpenResult result;
    if (rc != SQLITE_OK) {
        result = Fail(c.db, rc, "cannot open");
    } else if (isFile && sqlite3_db_readonly(c.db, "main") == 1) {
        result = {SQLITE_READONLY, "the file cannot be written"};
    } else {
        sqlite3_busy_timeout(c.db, BusyTimeoutMs);
        std::string journal, check;
        result = PragmaText(c.db, "PRAGMA journal_mode=WAL", journal);
        if (result.Ok()) result = PragmaText(c.db, "PRAGMA synchronous=FULL", check);
        // Walks every page (the file is a few KB); a truncated or scribbled file fails here rather than
        // on the first save.
        if (result.Ok()) result = PragmaText(c.db, "PRAGMA quick_check", check);
        if (result.Ok() && check != "ok") {
            std::replace(check.begin(), check.end(), '\n', ' '); // one log line
            result = {SQLITE_CORRUPT, "integrity check: " + check};
        }
        if (result.Ok()) {
            rc = sqlite3_exec(c.db, SchemaSql, nullptr, nullptr, nullptr);
            result = rc == SQLITE_OK ? Prepare(c) : Fail(c.db, rc, "creating the table");
        }
        if (result.Ok() && isFile && journal != "wal")
            result.reason = "journal mode stays '" + journal + "'"; // still atomic, just slower
    }
    if (!result.Ok()) c.Close();
    return result;
}

void LogToStderr(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

} // namespace

struct KeyValueStore::Impl {
    enum class Mode { File, Memory, Fallback };

    Connection connection;
    Mode mode = Mode::Memory;
    std::filesystem::path file; // empty unless Mode::File
    StoreLog log;

    void Log(const std::string& line) const { log(line); }

    // Falls back to a memory database; cannot fail short of SQLite being unable to allocate.
    void UseMemory(Mode memoryMode) {
        connection.Close();
        mode = memoryMode;
        file.clear();
        OpenResult result = OpenConnection(connection, ":memory:", false);
        if (!result.Ok()) Log("store: cannot open a memory store: " + result.reason);
    }

    // Opens `path`; a damaged file is moved aside and replaced. Logs one line per problem met.
    void OpenFile(const std::filesystem::path& path) {
        file = path;
        mode = Mode::File;
        std::error_code ec;
        const auto status = std::filesystem::status(path, ec); // a link to a file elsewhere is honoured
        OpenResult result;
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
            result = {SQLITE_CANTOPEN, "something other than a file is in its place"};
        else
            result = OpenConnection(connection, path.string(), true);
        if (result.Ok()) {
            if (!result.reason.empty()) Log("store: " + path.string() + ": " + result.reason);
            return;
        }
        if (!IsDamage(result.code) || !std::filesystem::exists(std::filesystem::status(path, ec))) {
            Log("store: cannot use " + path.string() + " (" + result.reason + "); keeping texts in memory");
            UseMemory(Mode::Fallback);
            return;
        }
        Replace(result.reason);
    }

    // Moves the damaged file aside and starts an empty one in its place.
    void Replace(const std::string& reason) {
        connection.Close();
        const std::filesystem::path path = file;
        std::string error;
        const std::filesystem::path aside = store_detail::MoveAside(path, error);
        if (aside.empty()) {
            Log("store: " + path.string() + " is damaged (" + reason + ") and cannot be moved aside (" +
                error + "); keeping texts in memory");
            UseMemory(Mode::Fallback);
            return;
        }
        const OpenResult result = OpenConnection(connection, path.string(), true);
        if (!result.Ok()) {
            Log("store: " + path.string() + " is damaged (" + reason + "), moved aside to " + aside.string() +
                ", but a new store cannot be made (" + result.reason + "); keeping texts in memory");
            UseMemory(Mode::Fallback);
            return;
        }
        Log("store: " + path.string() + " is damaged (" + reason + "); moved aside to " + aside.string() +
            " and started empty");
    }

    void LogFailure(const char* what, std::string_view key, int code) const {
        std::string line = "store: ";
        line += what;
        line += " '";
        line += key;
        line += "' failed: ";
        line += sqlite3_errstr(code);
        Log(line);
    }

    // Steps a one-key statement to completion and resets it. SQLITE_ROW counts as success.
    static int StepKey(sqlite3_stmt* statement, std::string_view key, std::string* text) {
        if (!statement) return SQLITE_MISUSE;
        int rc = BindText(statement, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW && text) {
            const void* bytes = sqlite3_column_blob(statement, 0);
            const int size = sqlite3_column_bytes(statement, 0);
            text->assign(bytes ? static_cast<const char*>(bytes) : "", static_cast<size_t>(size));
        }
        sqlite3_reset(statement);
        return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    static int Put(sqlite3_stmt* put, std::string_view key, std::string_view text) {
        if (!put) return SQLITE_MISUSE;
        int rc = BindText(put, 1, key);
        if (rc == SQLITE_OK) rc = BindText(put, 2, text);
        if (rc == SQLITE_OK) rc = sqlite3_step(put);
        sqlite3_reset(put);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    int PutAll(std::span<const KeyText> entries) {
        Connection& c = connection;
        int rc = c.begin ? sqlite3_step(c.begin) : SQLITE_MISUSE;
        if (c.begin) sqlite3_reset(c.begin);
        if (rc != SQLITE_DONE) return rc;
        rc = SQLITE_OK;
        for (const KeyText& entry : entries) {
            rc = Put(c.put, entry.key, entry.text);
            if (rc != SQLITE_OK) break;
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(c.commit);
            sqlite3_reset(c.commit);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        if (rc != SQLITE_OK && !sqlite3_get_autocommit(c.db)) {
            sqlite3_step(c.rollback);
            sqlite3_reset(c.rollback);
        }
        return rc;
    }

    bool Written(int rc, const char* what, std::string_view key) {
        if (rc != SQLITE_OK) {
            LogFailure(what, key, rc);
            return false;
        }
        return mode != Mode::Fallback;
    }
};

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
KeyValueStore::KeyValueStore(KeyValueStore&&) noexcept = default;
KeyValueStore& KeyValueStore::operator=(KeyValueStore&&) noexcept = default;
KeyValueStore::~KeyValueStore() = default;

KeyValueStore KeyValueStore::Open(const std::filesystem::path& dataDir, StoreLog log) {
    auto impl = std::make_unique<Impl>();
    impl->log = log ? std::move(log) : StoreLog(LogToStderr);
    std::error_code ec;
    if (dataDir.empty()) {
        impl->Log("store: no data folder given; keeping texts in memory");
        impl->UseMemory(Impl::Mode::Fallback);
    } else if (std::filesystem::create_directories(dataDir, ec);
               !std::filesystem::is_directory(dataDir, ec)) {
        impl->Log("store: cannot make the data folder " + dataDir.string() + "; keeping texts in memory");
        impl->UseMemory(Impl::Mode::Fallback);
    } else {
        impl->OpenFile(dataDir / FileName);
    }
    return KeyValueStore(std::move(impl));
}

KeyValueStore KeyValueStore::OpenInMemory(StoreLog log) {
    auto impl = std::make_unique<Impl>();
    impl->log = log ? std::move(log) : StoreLog(LogToStderr);
    impl->UseMemory(Impl::Mode::Memory);
    return KeyValueStore(std::move(impl));
}

std::string KeyValueStore::GetString(std::string_view key) const {
    std::string text;
    const int rc = Impl::StepKey(_impl->connection.get, key, &text);
    if (rc != SQLITE_OK) {
        _impl->LogFailure("reading", key, rc);
        return {};
    }
    return text;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    std::string found;
    const int rc = Impl::StepKey(_impl->connection.has, key, &found);
    if (rc != SQLITE_OK) {
        _impl->LogFailure("looking up", key, rc);
        return false;
    }
    return !found.empty();
}

bool KeyValueStore::SetString(std::string_view key, std::string_view text) {
    return _impl->Written(Impl::Put(_impl->connection.put, key, text), "writing", key);
}

bool KeyValueStore::SetStrings(std::span<const KeyText> entries) {
    if (entries.empty()) return _impl->mode != Impl::Mode::Fallback;
    return _impl->Written(_impl->PutAll(entries), "writing", entries.front().key);
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    return _impl->Written(Impl::StepKey(_impl->connection.del, key, nullptr), "deleting", key);
}

bool KeyValueStore::IsPersistent() const {
    return _impl->mode == Impl::Mode::File;
}

const std::filesystem::path& KeyValueStore::FilePath() const {
    return _impl->file;
}

} // namespace platform
