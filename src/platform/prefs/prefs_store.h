#pragma once
// Player preferences: a typed key-value store in one SQLite file. Every write is its own
// committed transaction (WAL, synchronous FULL), so a killed process loses nothing it was told
// was stored. Reads are served from an in-memory copy of the table and never touch SQLite.
//
// Several writes that belong together (a purchase takes coins AND unlocks the car; a level's
// result pays coins AND saves stars AND counts the win) go into one Transaction, so a kill or a
// failed write leaves all of them stored or none:
//
//   engine::PrefsStore::Transaction purchase("car purchase");   // on PrefsStore::Current()
//   profile->AddCoins(-car.Price);
//   data->SaveData(ScriptAbleObjectDataType::CarsData);
//   purchase.Commit();   // false (and logged) when nothing was stored
//
// - Leaving the scope without Commit() rolls every write of the group back (file and reads).
// - Reads inside the group already see its writes.
// - A transaction opened while another one is open on the same store joins it: only the
//   outermost Commit() writes; an inner one left without Commit() makes the whole group roll
//   back. So SaveData can open its own transaction and still join a purchase's.
// - A failed write inside the group (logged with its key) dooms the group: later writes of the
//   group are skipped and Commit() rolls back and returns false.
// - The group holds the store for its thread: calls from other threads wait until it ends.
//   Keep it short (no waits, no routines inside).

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
 public:
  enum class Type { Int, Float, String };

  struct Entry {
    std::string key;
    Type type;
    std::string value;  // as text: decimal int, shortest round-trip float, or the string itself
  };

  // Long enough to ride out a `stuntcar prefs set` from the shell while the game runs.
  static constexpr int kDefaultBusyTimeoutMs = 2000;

  // Opens or creates the store; ":memory:" gives a private in-memory store. Creates the parent
  // folder. A file that is not a sound database is left as it is: nullptr, and `error` (if given)
  // names the file and the reason.
  static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file, std::string* error,
                                          int busy_timeout_ms = kDefaultBusyTimeoutMs);
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  class Transaction;

  // A key stored with another type reads as the default, with a logged error naming the key
  // (once until the key is written again).
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  bool HasKey(std::string_view key) const;
  // The stored type, or nothing when the key is not set. Asking never logs.
  std::optional<Type> TypeOf(std::string_view key) const;

  // Committed before they return. A failed write logs an error naming the key and leaves the
  // store (and what reads return) as it was.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes are already durable; this folds the write-ahead log back into the main file.
  void Save();

  // Sorted by key (byte order).
  std::vector<Entry> List() const;
  // "ok", or what SQLite's integrity check reported.
  std::string IntegrityCheck() const;
  const std::filesystem::path& file() const { return file_; }

  // The store game code uses. Without one set, an in-memory store stands in (with a warning,
  // once), so nothing persists but nothing breaks either.
  static PrefsStore& Current();
  static void SetCurrent(PrefsStore* store);

  static const char* TypeName(Type type);

  // Test hook for crash tests: called on the writing thread just before each write statement
  // ("write KEY", "delete KEY", "delete all"), before a group's commit ("commit") and after a
  // write or commit reached the file ("committed"). A kill inside the hook is a kill at that
  // boundary. Empty (the default) costs nothing.
  using FaultHook = std::function<void(std::string_view boundary)>;
  static void SetFaultHook(FaultHook hook);

 private:
  using Value = std::variant<int, float, std::string>;

  PrefsStore(std::filesystem::path file, sqlite3* db);
  bool Prepare(std::string* error);
  bool LoadCache(std::string* error);
  void Write(std::string_view key, Value value);
  void ReloadKey(const std::string& key);
  // The default of a read whose key holds another type; logs once per key.
  void ReportWrongType(std::string_view key, std::size_t stored, Type wanted) const;
  bool Begin(std::string_view what);
  bool End(bool commit);
  // Inside a doomed group a write is refused (logged) instead of committed on its own.
  bool Refused(std::string_view key, std::string_view action);
  void Touched(std::string_view key);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  mutable std::recursive_mutex mutex_;
  std::map<std::string, Value, std::less<>> cache_;
  mutable std::set<std::string, std::less<>> wrong_type_reported_;
  // The open group: how deeply nested, whether it must roll back, what reads said before it.
  int depth_ = 0;
  bool doomed_ = false;
  std::string group_name_;
  std::map<std::string, Value, std::less<>> before_group_;
};

class PrefsStore::Transaction {
 public:
  // `what` names the group in error messages ("car purchase", "level result").
  explicit Transaction(std::string_view what, PrefsStore& store = PrefsStore::Current());
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // True when every write of the group is stored (for a joined group: when nothing failed so
  // far; the outermost Commit() decides). Once only; later calls return the first answer.
  bool Commit();

 private:
  PrefsStore& store_;
  std::unique_lock<std::recursive_mutex> lock_;
  bool open_ = false;
  bool done_ = false;
  bool result_ = false;
};

}  // namespace engine
