/*
 * Keeps typed key/value preferences in one SQLite table with a full copy in memory. Getters answer
 * from the copy alone; a write goes to the file first and reaches the copy only once SQLite
 * reports success. Opening checks the file, sets up the table, prepares the shared statements and
 * fills the copy, in that order. Outside a group a write commits by itself; between Begin and End
 * writes stand or fall together, and a group that is not stored puts the earlier copy back. A
 * process-wide slot hands out the current store, or an in-memory one when none is set.
 */
#include "platform/prefs/prefs_store.h"

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Also compared with file_ later, so an in-memory store must keep this exact name and never pass
// through fs::absolute, which would turn it into a file on disk.
constexpr const char* kMemoryName = ":memory:";

// No declared type on `value`: SQLite keeps each value's own storage class (integer, real, text).
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL) WITHOUT ROWID";

struct CurrentState {
  // Recursive because Current() opens the fallback while holding it, and if that open fails the
  // half-built store's destructor locks it again on the same thread.
  std::recursive_mutex mutex;
  PrefsStore* current = nullptr;
  PrefsStore* fallback = nullptr;  // never destroyed: game code may reach it during exit
};

// The state is allocated once and never freed, so a store destroyed during static destruction can
// still lock the mutex and clear its slot.
CurrentState& Current_() {
  static CurrentState* state = new CurrentState();
  return *state;
}

// Resets a shared statement however the caller leaves.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
  ~StatementUse() {
    // A statement that was stepped but not reset can keep its lock on the database and refuses new
    // bindings; clearing the bindings also frees the copied key and value.
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* s_;
};

int BindText(sqlite3_stmt* s, int index, std::string_view text) {
  // An empty view may carry a null pointer, which SQLite would store as NULL.
  static const char kEmpty[] = "";
  // The length is passed explicitly, so the view needs no terminator, and SQLITE_TRANSIENT makes
  // SQLite copy the bytes before the call returns.
  return sqlite3_bind_text64(s, index, text.empty() ? kEmpty : text.data(), text.size(),
                             SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const unsigned char* text = sqlite3_column_text(s, column);
  // Asked for after the text: sqlite3_column_text may convert the value, and the byte count has to
  // describe the converted form.
  int bytes = sqlite3_column_bytes(s, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
}

// Runs a statement without parameters and collects the first column of each row.
bool Query(sqlite3* db, const char* sql, std::vector<std::string>* rows, std::string* error) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    // Rows are appended, so a caller reusing a vector must clear it first. The loop ends on
    // SQLITE_DONE or on an error, and a failed prepare skips it with its own code still in rc.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
      if (rows) rows->push_back(ColumnText(s, 0));
  }
  bool ok = rc == SQLITE_DONE;
  // Copied before the finalize below, since the message belongs to the connection and later calls
  // on it may replace it.
  if (!ok && error) *error = sqlite3_errmsg(db);
  sqlite3_finalize(s);
  return ok;
}

struct FaultHookState {
  std::mutex mutex;
  // Lets Boundary return without taking the mutex while no hook is set, which keeps the check
  // cheap on each write.
  std::atomic<bool> set{false};
  PrefsStore::FaultHook hook;
};

FaultHookState& Hook_() {
  static FaultHookState* state = new FaultHookState();
  return *state;
}

void Boundary(std::string_view boundary) {
  FaultHookState& state = Hook_();
  if (!state.set.load(std::memory_order_acquire)) return;
  // The hook is copied under the lock and called after it is released, so a hook may call
  // SetFaultHook without deadlocking on this non-recursive mutex.
  PrefsStore::FaultHook hook;
  {
    std::lock_guard lock(state.mutex);
    hook = state.hook;
  }
  if (hook) hook(boundary);
}

}  // namespace

void PrefsStore::SetFaultHook(FaultHook hook) {
  FaultHookState& state = Hook_();
  std::lock_guard lock(state.mutex);
  state.hook = std::move(hook);
  state.set.store(static_cast<bool>(state.hook), std::memory_order_release);
}

// The enumerators have to follow the order of the Value variant (int 0, float 1, string 2),
// because callers cast a variant index straight to Type. The names match the `type` column that
// Write stores.
const char* PrefsStore::TypeName(Type type) {
  switch (type) {
    case Type::Int:
      return "int";
    case Type::Float:
      return "float";
    case Type::String:
      return "string";
  }
  return "string";
}

PrefsStore::PrefsStore(fs::path file, sqlite3* db) : file_(std::move(file)), db_(db) {}

// Also runs for a store whose opening failed partway: finalizing or closing a null pointer does
// nothing. The slot is cleared first so that Current() stops handing out this store.
PrefsStore::~PrefsStore() {
  {
    CurrentState& state = Current_();
    std::lock_guard lock(state.mutex);
    if (state.current == this) state.current = nullptr;
  }
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  sqlite3_finalize(select_);
  sqlite3_close_v2(db_);
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& file, std::string* error,
                                             int busy_timeout_ms) {
  auto fail = [error](std::string message) -> std::unique_ptr<PrefsStore> {
    if (error) *error = std::move(message);
    return nullptr;
  };
  const bool memory = file == kMemoryName;
  fs::path path = file;
  if (!memory) {
    std::error_code ec;
    // Absolute, so SQLite never takes a name starting with "file:" for a URI.
    path = fs::absolute(file, ec);
    if (ec) return fail(fmt::format("prefs: bad path {}: {}", file.string(), ec.message()));
    fs::path folder = path.parent_path();
    fs::create_directories(folder, ec);
    if (ec)
      return fail(fmt::format("prefs: cannot create folder {} for {}: {}", folder.string(),
                              path.string(), ec.message()));
  }

  sqlite3* db = nullptr;
  // NOMUTEX turns off SQLite's own locking of the connection, so each use of db_ after opening has
  // to happen under mutex_.
  int rc = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // The store owns the handle from here, failed or not.
  std::unique_ptr<PrefsStore> store(new PrefsStore(path, db));
  if (rc != SQLITE_OK || !db)
    return fail(fmt::format("prefs: cannot open {}: {}", path.string(),
                            db ? sqlite3_errmsg(db) : "out of memory"));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busy_timeout_ms);

  // Look before changing anything: a damaged file stays exactly as it is, so the player's data
  // can still be recovered from it.
  std::vector<std::string> rows;
  std::string why;
  if (!Query(db, "PRAGMA quick_check", &rows, &why))
    return fail(
        fmt::format("prefs: cannot read {}: {} (the file was left untouched)", path.string(), why));
  if (rows.empty() || rows.front() != "ok")
    return fail(fmt::format("prefs: {} is damaged: {} (the file was left untouched)", path.string(),
                            rows.empty() ? "no check result" : rows.front()));

  // Without this the "ok" of the check would still be the front row when the journal mode is
  // compared below.
  rows.clear();
  if (!Query(db, "PRAGMA journal_mode=WAL", &rows, &why))
    return fail(fmt::format("prefs: cannot set WAL mode on {}: {}", path.string(), why));
  // An in-memory database cannot use WAL and answers with another mode, so only a file store
  // warns. A refused WAL is no failure: the store still opens.
  if (!memory && (rows.empty() || rows.front() != "wal"))
    Log::Warningf("prefs: {} is not in WAL mode ({}); writes are still committed one by one",
                  path.string(), rows.empty() ? "?" : rows.front());
  if (!Query(db, "PRAGMA synchronous=FULL", nullptr, &why) ||
      !Query(db, kCreateTable, nullptr, &why))
    return fail(fmt::format("prefs: cannot set up {}: {}", path.string(), why));
  // Has to follow the CREATE TABLE, since SQLite resolves the table name when it compiles these
  // statements.
  if (!store->Prepare(&why) || !store->LoadCache(&why))
    return fail(fmt::format("prefs: cannot read {}: {}", path.string(), why));
  return store;
}

bool PrefsStore::Prepare(std::string* error) {
  auto prepare = [&](const char* sql, sqlite3_stmt** out) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK)
      return true;
    *error = sqlite3_errmsg(db_);
    return false;
  };
  // The chain stops at the first failure, so the error is that statement's own; those already
  // prepared are finalized by the destructor.
  return prepare("INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", &upsert_) &&
         prepare("DELETE FROM prefs WHERE key = ?1", &delete_) &&
         prepare("SELECT key, type, value FROM prefs WHERE key = ?1", &select_);
}

namespace {

// Reads one (key, type, value) row. A row the game did not write (edited by hand, say) that
// does not fit its type reads as missing; it stays in the file.
std::optional<std::variant<int, float, std::string>> ReadRow(sqlite3_stmt* s,
                                                             const fs::path& file) {
  std::string type = ColumnText(s, 1);
  int storage = sqlite3_column_type(s, 2);
  if (type == "int" && storage == SQLITE_INTEGER) {
    sqlite3_int64 v = sqlite3_column_int64(s, 2);
    // An out-of-range integer is not cut to fit: 3000000000 in an "int" row falls through to the
    // warning and reads as missing.
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
      return static_cast<int>(v);
  } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
    // Whole numbers are accepted too, so a hand-edited 2 reads as 2.0. Values written by SetFloat
    // come back unchanged, since a double holds each float exactly.
    return static_cast<float>(sqlite3_column_double(s, 2));
  } else if (type == "string" && storage == SQLITE_TEXT) {
    return ColumnText(s, 2);
  }
  Log::Warningf(
      "prefs: key \"{}\" in {} holds an unreadable value (type \"{}\"); it reads as missing",
      ColumnText(s, 0), file.string(), type);
  return std::nullopt;
}

}  // namespace

bool PrefsStore::LoadCache(std::string* error) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &s, nullptr);
  // Rows gather here and replace cache_ only after the last one was read, so a read that breaks
  // off midway leaves the old cache whole.
  std::map<std::string, Value, std::less<>> loaded;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
      if (auto v = ReadRow(s, file_)) loaded.insert_or_assign(ColumnText(s, 0), std::move(*v));
  }
  if (rc != SQLITE_DONE) *error = sqlite3_errmsg(db_);
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return false;
  cache_ = std::move(loaded);
  return true;
}

// After a failed write: make the cache say what the file says. The failed statement was rolled
// back, so if even this read fails the cache is already right.
void PrefsStore::ReloadKey(const std::string& key) {
  StatementUse use(select_);
  if (BindText(select_, 1, key) != SQLITE_OK) return;
  int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) {
    if (auto v = ReadRow(select_, file_))
      cache_.insert_or_assign(key, std::move(*v));
    else
      cache_.erase(key);
  } else if (rc == SQLITE_DONE) {
    cache_.erase(key);
  }
}

// Logs once per key, as a getter may run every frame. Touched forgets the key after a successful
// write, so a new mismatch is reported again.
void PrefsStore::ReportWrongType(std::string_view key, std::size_t stored, Type wanted) const {
  if (wrong_type_reported_.find(key) != wrong_type_reported_.end()) return;
  wrong_type_reported_.emplace(key);
  Log::Errorf("prefs: key \"{}\" in {} holds a {} where the game reads a{} {}; using the default",
              key, file_.string(), TypeName(static_cast<Type>(stored)),
              wanted == Type::Int ? "n" : "", TypeName(wanted));
}

// Never touches the file and never converts: a key stored as float 3.0 gives `def` here, with an
// error logged. Inside a group it already sees the group's own uncommitted writes.
int PrefsStore::GetInt(std::string_view key, int def) const {
  std::lock_guard lock(mutex_);
  auto it = cache_.find(key);
  if (it == cache_.end()) return def;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  ReportWrongType(key, it->second.index(), Type::Int);
  return def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
  std::lock_guard lock(mutex_);
  auto it = cache_.find(key);
  if (it == cache_.end()) return def;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  ReportWrongType(key, it->second.index(), Type::Float);
  return def;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
  std::lock_guard lock(mutex_);
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::string(def);
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  ReportWrongType(key, it->second.index(), Type::String);
  return std::string(def);
}

bool PrefsStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return cache_.find(key) != cache_.end();
}

std::optional<PrefsStore::Type> PrefsStore::TypeOf(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::nullopt;
  return static_cast<Type>(it->second.index());
}

// Transactions.

bool PrefsStore::Begin(std::string_view what) {
  // The depth grows even when starting fails, so each Begin needs its End whatever it returned.
  // Inner groups open no SQLite transaction; they only join the outer one.
  if (depth_++ > 0) return !doomed_;
  group_name_ = std::string(what);
  doomed_ = false;
  // A full copy of the cache, taken before the first write, which End puts back if the group is
  // not stored.
  before_group_ = cache_;
  std::string why;
  // IMMEDIATE takes the write lock now, so another writer is met here, after the busy timeout, and
  // not halfway through the group.
  if (!Query(db_, "BEGIN IMMEDIATE", nullptr, &why)) {
    Log::Errorf("prefs: could not start the {} in {}: {}; none of its writes will be stored",
                group_name_, file_.string(), why);
    doomed_ = true;
    return false;
  }
  return true;
}

// Only the outermost call reaches SQLite. With two nested groups, an inner End(false) takes the
// depth from 2 to 1 and dooms the group; the outer End(true) then takes it to 0, rolls back and
// returns false.
bool PrefsStore::End(bool commit) {
  if (depth_ <= 0) return false;
  if (--depth_ > 0) {
    if (!commit) doomed_ = true;  // an inner step gave up: the whole group goes
    return !doomed_;
  }
  bool stored = false;
  // Autocommit is off only while a transaction is open. SQLite may roll back by itself after
  // errors such as a full disk, so depth_ alone does not prove there is something to commit.
  const bool open = sqlite3_get_autocommit(db_) == 0;
  std::string why;
  if (commit && !doomed_ && open) {
    Boundary("commit");
    if (Query(db_, "COMMIT", nullptr, &why)) {
      stored = true;
      Boundary("committed");
    } else {
      Log::Errorf("prefs: could not commit the {} in {}: {}; none of its writes were stored",
                  group_name_, file_.string(), why);
    }
  } else if (commit) {
    Log::Errorf("prefs: the {} in {} was not stored: one of its writes failed or it never began",
                group_name_, file_.string());
  }
  if (!stored) {
    // Asked again because a failed COMMIT can leave the transaction open, and the next BEGIN would
    // then fail.
    if (sqlite3_get_autocommit(db_) == 0 && !Query(db_, "ROLLBACK", nullptr, &why))
      Log::Errorf("prefs: could not roll back the {} in {}: {}", group_name_, file_.string(), why);
    cache_ = std::move(before_group_);
    wrong_type_reported_.clear();
  }
  before_group_.clear();
  group_name_.clear();
  doomed_ = false;
  return stored;
}

// Once a group is doomed its transaction may be gone or never have begun, and a write let through
// would then commit on its own.
bool PrefsStore::Refused(std::string_view key, std::string_view action) {
  if (depth_ == 0 || !doomed_) return false;
  Log::Errorf("prefs: did not {} key \"{}\" in {}: the {} it belongs to already failed", action,
              key, file_.string(), group_name_);
  return true;
}

void PrefsStore::Touched(std::string_view key) {
  auto it = wrong_type_reported_.find(key);
  if (it != wrong_type_reported_.end()) wrong_type_reported_.erase(it);
  // Outside a group the statement has already committed by itself; inside one, End announces the
  // commit.
  if (depth_ == 0) Boundary("committed");
}

PrefsStore::Transaction::Transaction(std::string_view what, PrefsStore& store)
    : store_(store), lock_(store.mutex_) {
  // The result can be dropped: a failed start leaves the group doomed, so its writes are refused
  // and Commit returns false.
  store_.Begin(what);
}

// Leaving the scope without Commit, by an early return or an exception, gives the group up. lock_
// is released after this body, so other threads never see the cache before it is restored.
PrefsStore::Transaction::~Transaction() {
  if (!done_) store_.End(false);
}

// A repeated call returns the first result and does not end an enclosing group by mistake. The
// store stays locked until the object is destroyed.
bool PrefsStore::Transaction::Commit() {
  if (done_) return result_;
  done_ = true;
  result_ = store_.End(true);
  return result_;
}

void PrefsStore::SetInt(std::string_view key, int value) {
  Write(key, value);
}

void PrefsStore::SetFloat(std::string_view key, float value) {
  // SQLite stores NaN as NULL: refuse it rather than lose the type and the old value.
  if (std::isnan(value)) {
    Log::Errorf("prefs: could not store key \"{}\" in {}: NaN is not a storable float", key,
                file_.string());
    return;
  }
  Write(key, value);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  Write(key, std::string(value));
}

void PrefsStore::Write(std::string_view key, Value value) {
  // A Transaction on the same thread already holds this mutex, so it has to be recursive.
  std::lock_guard lock(mutex_);
  if (Refused(key, "store")) return;
  Boundary(fmt::format("write {}", key));
  int rc;
  std::string why;
  {
    StatementUse use(upsert_);
    rc = BindText(upsert_, 1, key);
    if (rc == SQLITE_OK) {
      switch (value.index()) {
        case 0:
          rc = sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
          if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 3, std::get<int>(value));
          break;
        case 1:
          rc = sqlite3_bind_text(upsert_, 2, "float", -1, SQLITE_STATIC);
          if (rc == SQLITE_OK) rc = sqlite3_bind_double(upsert_, 3, std::get<float>(value));
          break;
        default:
          rc = sqlite3_bind_text(upsert_, 2, "string", -1, SQLITE_STATIC);
          if (rc == SQLITE_OK) rc = BindText(upsert_, 3, std::get<std::string>(value));
          break;
      }
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
    // Read before the scope ends, while the connection's message still describes this step and not
    // the reset.
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(db_);
  }
  if (rc != SQLITE_DONE) {
    Log::Errorf("prefs: could not store key \"{}\" in {}: {}", key, file_.string(), why);
    ReloadKey(std::string(key));
    // One failed write condemns the whole group, so End will not commit the part that succeeded.
    if (depth_ > 0) doomed_ = true;
    return;
  }
  auto it = cache_.find(key);
  if (it != cache_.end())
    it->second = std::move(value);
  else
    cache_.emplace(std::string(key), std::move(value));
  Touched(key);
}

// Deleting a key that does not exist succeeds: SQLite reports SQLITE_DONE with no row removed.
void PrefsStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (Refused(key, "delete")) return;
  Boundary(fmt::format("delete {}", key));
  int rc;
  std::string why;
  {
    StatementUse use(delete_);
    rc = BindText(delete_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(delete_);
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(db_);
  }
  if (rc != SQLITE_DONE) {
    Log::Errorf("prefs: could not delete key \"{}\" in {}: {}", key, file_.string(), why);
    ReloadKey(std::string(key));
    if (depth_ > 0) doomed_ = true;
    return;
  }
  auto it = cache_.find(key);
  if (it != cache_.end()) cache_.erase(it);
  Touched(key);
}

void PrefsStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  // The "*" only fills the log message; no key of that name is looked up.
  if (Refused("*", "delete")) return;
  Boundary("delete all");
  std::string why;
  if (!Query(db_, "DELETE FROM prefs", nullptr, &why)) {
    Log::Errorf("prefs: could not delete all keys in {}: {}", file_.string(), why);
    std::string reload_error;
    LoadCache(&reload_error);  // keeps the old cache if the file cannot be read either
    if (depth_ > 0) doomed_ = true;
    return;
  }
  cache_.clear();
  wrong_type_reported_.clear();
  if (depth_ == 0) Boundary("committed");
}

void PrefsStore::Save() {
  std::lock_guard lock(mutex_);
  // Inside a group SQLite would refuse the checkpoint, because this connection holds the write
  // transaction.
  if (file_ == kMemoryName || depth_ > 0) return;
  // Moves committed pages from the WAL into the main file. PASSIVE does as much as it can without
  // waiting for other readers or writers.
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK)
    Log::Warningf("prefs: checkpoint of {} did not finish: {} (writes are already stored)",
                  file_.string(), sqlite3_errmsg(db_));
}

// Entries come in key order, as the map keeps them, and include uncommitted writes when called
// inside a group.
std::vector<PrefsStore::Entry> PrefsStore::List() const {
  std::lock_guard lock(mutex_);
  std::vector<Entry> out;
  out.reserve(cache_.size());
  for (const auto& [key, value] : cache_) {
    if (const int* i = std::get_if<int>(&value))
      out.push_back({key, Type::Int, fmt::format("{}", *i)});
    else if (const float* f = std::get_if<float>(&value))
      out.push_back({key, Type::Float, fmt::format("{}", *f)});
    else
      out.push_back({key, Type::String, std::get<std::string>(value)});
  }
  return out;
}

// Returns "ok" for a sound database, otherwise SQLite's findings one per line, or "error: " and
// the reason if the check could not run.
std::string PrefsStore::IntegrityCheck() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> rows;
  std::string why;
  if (!Query(db_, "PRAGMA integrity_check", &rows, &why)) return "error: " + why;
  std::string out;
  for (const std::string& row : rows) {
    if (!out.empty()) out += '\n';
    out += row;
  }
  return out;
}

// The lock covers only the choice of store, so whoever sets one must keep it alive while callers
// still use the reference. Values written to the fallback are not carried over to a store set
// later.
PrefsStore& PrefsStore::Current() {
  CurrentState& state = Current_();
  std::lock_guard lock(state.mutex);
  if (state.current) return *state.current;
  if (!state.fallback) {
    Log::Warning(
        "prefs: no preferences store set; using an in-memory store (nothing will be saved)");
    std::string error;
    state.fallback = Open(kMemoryName, &error).release();
    if (!state.fallback) {
      Log::Errorf("prefs: cannot open the in-memory store: {}", error);
      std::abort();
    }
  }
  return *state.fallback;
}

// Takes no ownership; null makes Current() go back to the in-memory fallback.
void PrefsStore::SetCurrent(PrefsStore* store) {
  CurrentState& state = Current_();
  std::lock_guard lock(state.mutex);
  state.current = store;
}

}  // namespace engine
