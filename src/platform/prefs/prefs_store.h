#pragma once
// Player preferences: a typed key-value store in one SQLite file. Every write is its own
// committed transaction (WAL, synchronous FULL), so a killed process loses nothing it was told
// was stored. Reads are served from an in-memory copy of the table and never touch SQLite.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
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

  // A key stored with another type reads as the default.
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  bool HasKey(std::string_view key) const;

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

 private:
  using Value = std::variant<int, float, std::string>;

  PrefsStore(std::filesystem::path file, sqlite3* db);
  bool Prepare(std::string* error);
  bool LoadCache(std::string* error);
  void Write(std::string_view key, Value value);
  void ReloadKey(const std::string& key);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  mutable std::mutex mutex_;
  std::map<std::string, Value, std::less<>> cache_;
};

}  // namespace engine
