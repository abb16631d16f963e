/*
 * Checks a typed key-value store kept in an SQLite file, from plain reads and writes up to
 * crashes. Most tests open a store in memory or in a temporary folder, write through it, and often
 * close and reopen it so that the file itself is judged. Failures are provoked from outside:
 * overwritten pages, a second SQLite connection holding the write lock, and forked child processes
 * killed in the middle of their work. The crash tests keep no store open across a fork, because an
 * SQLite connection must not be carried into a child process.
 */
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/core/log.h"
#include "platform/prefs/data_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Owns a fresh folder for one test and deletes it with its contents at the end. Declare it before
// the store, so that the store is destroyed, and its file closed, before the folder goes.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp needs the six trailing X characters and writes the chosen name over them, so the
    // string must be modifiable. If it fails the path stays empty.
    std::string pattern = (fs::temp_directory_path() / "stuntcar-prefs-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
  }
  ~TempFolder() {
    // The error_code overload reports failure without throwing, which matters inside a destructor.
    // An empty path means no folder was made, so there is nothing to remove.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Uses EXPECT because a fatal gtest assertion cannot be used in a function that returns a value.
// The result can therefore be null, and callers assert on it before use.
std::unique_ptr<PrefsStore> OpenOrFail(const fs::path& file, int busy_ms = 2000) {
  std::string error;
  auto store = PrefsStore::Open(file, &error, busy_ms);
  EXPECT_NE(store, nullptr) << error;
  return store;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PrefsStoreTest, ValuesSurviveCloseAndReopen) {
  TempFolder dir;
  fs::path file = PrefsFileIn(dir.path() / "nested" / "folder");  // parent folders are created
  {
    auto store = OpenOrFail(file);
    ASSERT_TRUE(store);
    store->SetInt("Coins", 10500);
    store->SetFloat("DefaultSenstivity", 0.35f);
    store->SetString("PlayerName", "Ace");
    store->SetInt("Temp", 1);
    store->DeleteKey("Temp");
    store->SetInt("Coins", -3);  // overwrite
    store->Save();
  }
  auto store = OpenOrFail(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("Coins"), -3);
  // Compared exactly: the float must come back as the same float, not a near one.
  EXPECT_EQ(store->GetFloat("DefaultSenstivity"), 0.35f);
  EXPECT_EQ(store->GetString("PlayerName"), "Ace");
  EXPECT_FALSE(store->HasKey("Temp"));
  EXPECT_EQ(store->IntegrityCheck(), "ok");

  std::vector<PrefsStore::Entry> list = store->List();
  // Asserted before the entries are indexed. The deleted Temp is gone and the overwritten Coins
  // counts once.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].key, "Coins");
  EXPECT_EQ(list[0].type, PrefsStore::Type::Int);
  EXPECT_EQ(list[0].value, "-3");
  EXPECT_EQ(list[1].key, "DefaultSenstivity");
  EXPECT_EQ(list[1].type, PrefsStore::Type::Float);
  // The text is the short form that reads back to the same float, not the longer 0.349999994 that
  // 0.35f really holds.
  EXPECT_EQ(list[1].value, "0.35");
  EXPECT_EQ(list[2].key, "PlayerName");
  EXPECT_EQ(list[2].value, "Ace");

  store->DeleteAll();
  EXPECT_TRUE(store->List().empty());
  // The store is closed first, so the next line proves that the deletion reached the file.
  store.reset();
  EXPECT_TRUE(OpenOrFail(file)->List().empty());
}

TEST(PrefsStoreTest, ReadsOfAnotherTypeGiveTheDefault) {
  auto store = OpenOrFail(":memory:");
  ASSERT_TRUE(store);
  store->SetInt("i", 7);
  store->SetFloat("f", 2.5f);
  store->SetString("s", "12");
  // SQLite turns a whole real such as 3.0 into an integer in a column with numeric affinity; the
  // type must survive that.
  store->SetFloat("whole", 3.0f);  // stays a float although it is whole

  EXPECT_EQ(store->GetInt("i", -1), 7);
  // No conversion takes place even where it would lose nothing: the int 7 is not read as 7.0, and
  // the string "12" is not parsed as 12.
  EXPECT_EQ(store->GetFloat("i", -1.f), -1.f);
  EXPECT_EQ(store->GetString("i", "d"), "d");
  EXPECT_EQ(store->GetInt("f", -1), -1);
  EXPECT_EQ(store->GetString("f", "d"), "d");
  EXPECT_EQ(store->GetInt("s", -1), -1);
  EXPECT_EQ(store->GetFloat("s", -1.f), -1.f);
  EXPECT_EQ(store->GetInt("whole", -1), -1);
  EXPECT_EQ(store->GetInt("missing", 42), 42);
  EXPECT_EQ(store->GetString("missing", "fallback"), "fallback");

  // A new type replaces the old one.
  store->SetString("i", "now text");
  EXPECT_EQ(store->GetInt("i", -1), -1);
  EXPECT_EQ(store->GetString("i"), "now text");
}

TEST(PrefsStoreTest, KeysAreCaseSensitive) {
  auto store = OpenOrFail(":memory:");
  ASSERT_TRUE(store);
  store->SetInt("Coins", 1);
  store->SetInt("coins", 2);
  store->SetInt("COINS", 3);
  EXPECT_EQ(store->GetInt("Coins"), 1);
  EXPECT_EQ(store->GetInt("coins"), 2);
  EXPECT_EQ(store->GetInt("COINS"), 3);
  store->DeleteKey("coins");
  EXPECT_TRUE(store->HasKey("Coins"));
  EXPECT_FALSE(store->HasKey("coins"));
  EXPECT_TRUE(store->HasKey("COINS"));
  store->DeleteKey("never there");  // harmless
  EXPECT_EQ(store->List().size(), 2u);
}

TEST(PrefsStoreTest, AwkwardKeysAndValuesAreStoredVerbatim) {
  // Texts that would change or break a statement if pasted into it: quotes, comment marks,
  // parameter markers and format codes. The last one is longer than a 4096-byte page, so it cannot
  // fit on a single page.
  const std::vector<std::string> cases = {
      "",
      "it's \"quoted\"",
      "'; DROP TABLE prefs; --",
      "\"); DELETE FROM prefs WHERE (\"1\"=\"1",
      "?1 :key @v $x %s {}",
      "back\\slash\ttab\nnewline",
      "Ünïcødé 車 🚗 Ωμέγα",
      std::string(5000, 'z'),
  };
  TempFolder dir;
  fs::path file = PrefsFileIn(dir.path());
  {
    auto store = OpenOrFail(file);
    ASSERT_TRUE(store);
    for (size_t i = 0; i < cases.size(); ++i) {
      store->SetString(cases[i], cases[i]);
      // Each text is stored twice, as its own key and as a value under a plain key, so a failure
      // shows which side was mangled. This is why the row count is twice the number of cases.
      store->SetString("value" + std::to_string(i), cases[i]);
    }
  }
  auto store = OpenOrFail(file);
  ASSERT_TRUE(store);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    EXPECT_TRUE(store->HasKey(cases[i]));
    EXPECT_EQ(store->GetString(cases[i], "missing"), cases[i]);
    EXPECT_EQ(store->GetString("value" + std::to_string(i), "missing"), cases[i]);
  }
  EXPECT_EQ(store->List().size(), 2 * cases.size());
  EXPECT_EQ(store->IntegrityCheck(), "ok");
}

TEST(PrefsStoreTest, ADamagedFileIsRefusedAndLeftUntouched) {
  struct Case {
    const char* name;
    // Returns the bytes of a damaged file. It may build a real database at the given path first;
    // the test then overwrites that path with the result.
    std::string (*make)(const fs::path& file);
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const fs::path&) {
         std::string bytes(8192, '\0');
         for (size_t i = 0; i < bytes.size(); ++i)
           bytes[i] = static_cast<char>((i * 131 + 7) % 251);
         return bytes;
       }},
      {"real store with a damaged page",
       [](const fs::path& file) {
         {
           // The inner scope closes the store before its bytes are read. In WAL mode recent pages
           // may sit in a side file until the last connection closes.
           auto store = OpenOrFail(file);
           for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), "some value");
         }
         std::string bytes = ReadBytes(file);
         EXPECT_GE(bytes.size(), 3 * 4096u);
         // Overwrites bytes 4096 to 12287 and leaves the first 4096 alone. The header still looks
         // like a valid database, so opening must look further than the header to notice.
         for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 37);
         return bytes;
       }},
      // Not yet in WAL mode: switching it would rewrite the header of a damaged file.
      {"rollback-journal database with a damaged page",
       [](const fs::path& file) {
         // Raw SQLite is used because a new database starts with a rollback journal. The 1000 rows
         // of 24 characters give at least 24 kB, enough to cover the damaged range.
         sqlite3* db = nullptr;
         EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
         EXPECT_EQ(
             sqlite3_exec(db,
                          "CREATE TABLE t (a TEXT);"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 1000) INSERT INTO t SELECT printf('row %020d', i) FROM n;",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
         sqlite3_close(db);
         std::string bytes = ReadBytes(file);
         EXPECT_GE(bytes.size(), 3 * 4096u);
         for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 37);
         return bytes;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    fs::path file = PrefsFileIn(dir.path());
    std::string bytes = c.make(file);
    // The temporary stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file closed before the store opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());

    std::string error;
    auto store = PrefsStore::Open(file, &error);
    EXPECT_EQ(store, nullptr);
    // The message must name the full path, so that a user can find the file that was refused.
    EXPECT_NE(error.find(fs::absolute(file).string()), std::string::npos) << error;
    // A refused open must not repair, truncate or convert anything: the file stays byte for byte
    // the same.
    EXPECT_EQ(ReadBytes(file), bytes);
  }
}

TEST(PrefsStoreTest, AFailedWriteLogsTheKeyAndKeepsTheStoredValue) {
  TempFolder dir;
  fs::path file = PrefsFileIn(dir.path());
  // With a wait of 20 ms the four refused calls below cost about 80 ms; at the default of 2000 ms
  // they would take 8 seconds.
  auto store = OpenOrFail(file, /*busy_ms=*/20);
  ASSERT_TRUE(store);
  store->SetInt("Coins", 10);
  store->SetString("Name", "Ace");

  // Another writer holds the write lock for longer than the store waits.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without changing any data.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    LogCapture log;
    store->SetInt("Coins", 20);
    store->SetFloat("NewKey", 1.5f);
    store->DeleteKey("Name");
    store->DeleteAll();
    // One line per refused call, each naming its key. The setters return nothing the test could
    // check, so the log is where a failure shows.
    EXPECT_EQ(log.Count("Coins"), 1);
    EXPECT_EQ(log.Count("NewKey"), 1);
    EXPECT_EQ(log.Count("Name"), 1);
    EXPECT_EQ(log.Count("all keys"), 1);
    for (const LogCapture::Line& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::Error);
  }
  // Read while the other connection still holds its lock: a blocked writer must not stop reads.
  EXPECT_EQ(store->GetInt("Coins"), 10);
  EXPECT_FALSE(store->HasKey("NewKey"));
  EXPECT_EQ(store->GetString("Name"), "Ace");

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store->SetInt("Coins", 30);  // works again once the lock is gone
  store.reset();
  store = OpenOrFail(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("Coins"), 30);
  EXPECT_EQ(store->GetString("Name"), "Ace");
  EXPECT_FALSE(store->HasKey("NewKey"));
}

TEST(PrefsStoreTest, NaNIsRefusedAndTheOldValueKept) {
  auto store = OpenOrFail(":memory:");
  ASSERT_TRUE(store);
  store->SetFloat("Volume", 0.5f);
  LogCapture log;
  // SQLite stores a NaN as NULL, so letting it through would lose the old value and leave no
  // number in its place.
  store->SetFloat("Volume", std::nanf(""));
  EXPECT_EQ(log.Count("Volume"), 1);
  EXPECT_EQ(store->GetFloat("Volume"), 0.5f);
}

TEST(PrefsStoreTest, CurrentStoreNeverDangles) {
  TempFolder dir;
  auto store = OpenOrFail(PrefsFileIn(dir.path()));
  ASSERT_TRUE(store);
  // The current store is only pointed to, not owned: the unique_ptr here still decides when it
  // dies.
  PrefsStore::SetCurrent(store.get());
  EXPECT_EQ(&PrefsStore::Current(), store.get());
  store.reset();
  // The allocator may hand the fallback the old address: tell them apart by their files.
  PrefsStore& fallback = PrefsStore::Current();
  EXPECT_EQ(fallback.file(), ":memory:");
  fallback.SetInt("x", 1);
  // A second call must reach the same fallback store, or the value just written would be missing.
  EXPECT_EQ(PrefsStore::Current().GetInt("x"), 1);
  PrefsStore::SetCurrent(nullptr);
}

TEST(PrefsStoreTest, CallsFromSeveralThreadsAreSerialised) {
  auto store = OpenOrFail(":memory:");
  ASSERT_TRUE(store);
  constexpr int kThreads = 4, kWrites = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run; store is
    // shared by reference and outlives them through the joins below.
    threads.emplace_back([&store, t] {
      std::string key = "thread" + std::to_string(t);
      for (int i = 1; i <= kWrites; ++i) {
        store->SetInt(key, i);
        // Which thread writes this key last is open, so the test counts the key but does not check
        // its value.
        store->SetString("shared", key);
        (void)store->List();
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(store->GetInt("thread" + std::to_string(t)), kWrites);
  // One key per thread plus the shared one: 4 + 1 = 5.
  EXPECT_EQ(store->List().size(), kThreads + 1u);
  EXPECT_EQ(store->IntegrityCheck(), "ok");
}

// The child writes an increasing counter and reports each value once it is committed; the
// parent kills it at a different moment each round and then checks nothing reported was lost.
TEST(PrefsStoreTest, KillNineNeverLosesACommittedWrite) {
  TempFolder dir;
  const fs::path file = PrefsFileIn(dir.path());
  constexpr int kRounds = 60;
  int floor = 0;      // the lowest value the counter may have now
  int pad_floor = 0;  // the oldest pad that may still be stored
  // Text whose length and letter both depend on n, so a stored pad can be traced back to its
  // write: pad(3) is "ddd" and pad(703) is "bbb".
  auto pad = [](int n) { return std::string(n % 700, static_cast<char>('a' + n % 26)); };

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      auto store = PrefsStore::Open(file, nullptr);
      // The child leaves through _exit, which skips the exit handlers and buffered output it
      // inherited from the parent. Each code tells the parent which step failed.
      if (!store) _exit(3);
      for (int n = store->GetInt("counter") + 1;; ++n) {
        store->SetInt("counter", n);
        // Reading back confirms the write before it is reported, as SetInt itself gives no result.
        if (store->GetInt("counter") != n) _exit(4);  // the write failed
        // The report comes after the commit and before the next counter write. The stored counter
        // can therefore be ahead of the last report by one at most.
        if (write(fds[1], &n, sizeof n) != sizeof n) _exit(5);
        store->SetString("pad", pad(n));  // grows and shrinks the pages touched
      }
    }
    // The parent must drop its copy of the write end. Otherwise the draining loop after the kill
    // would never see end of file and would hang.
    close(fds[1]);

    // Every fifth round dies while opening or on its first write; the others after a delay
    // that sweeps 1..23 ms.
    int n = 0;
    if (round % 5 == 0) {
      // Waits 0 to 1200 microseconds without waiting for a report: round 5 sleeps 1000 and round
      // 10 sleeps 600. The child may not have opened the file yet.
      std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 7)));
    } else {
      // Blocks until the first committed value arrives. If the child exits early the pipe closes,
      // read returns 0 and the round fails instead of hanging.
      ASSERT_EQ(read(fds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
      floor = std::max(floor, n);
      // Round 1 waits 1 + 7 = 8 ms, round 2 waits 15 and round 4 waits 1 + 28 % 23 = 6.
      std::this_thread::sleep_for(std::chrono::milliseconds(1 + (round * 7) % 23));
    }
    // SIGKILL cannot be caught, so the child gets no chance to close its store. Reports it had
    // already written stay in the pipe, and the loop after this collects them before the floor is
    // used.
    kill(pid, SIGKILL);
    while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) floor = std::max(floor, n);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child that ended by itself hit one of its own error exits, and the round would then say
    // nothing about crashes.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "writer stopped on its own, status " << status;

    // Opening recovers whatever the killed writer left behind. This store is destroyed at the end
    // of the round, before the next fork.
    auto store = OpenOrFail(file);
    ASSERT_TRUE(store);
    ASSERT_EQ(store->IntegrityCheck(), "ok");
    int counter = store->GetInt("counter");
    // At most one write past the last report can have landed.
    ASSERT_GE(counter, floor);
    // For a last report of 41, a stored 42 means the kill fell between the commit and its report;
    // 43 would be impossible.
    ASSERT_LE(counter, floor + 1);
    if (store->HasKey("pad")) {
      // A round killed between its counter and pad writes leaves the pad behind; rounds in a
      // row can, so the pad is one written since the last one seen, never a torn or older one.
      const std::string p = store->GetString("pad");
      // Searches backwards from the counter for the write that made this pad. With the counter at
      // 41 and the child killed before its pad write, pad(41) does not match and pad(40) does. If
      // nothing matches, m ends one below pad_floor and the check fails.
      int m = counter;
      while (m >= pad_floor && p != pad(m)) --m;
      EXPECT_GE(m, pad_floor) << "pad of length " << p.size() << " is none written since "
                              << pad_floor;
      // The maximum keeps a failed search from lowering the floor for later rounds.
      pad_floor = std::max(m, pad_floor);
    }
    // The next child continues from the stored counter, which may be one past the last report.
    floor = counter;
  }
}

TEST(PrefsStoreTest, AWrongTypedReadLogsTheKeyOnceUntilItIsWritten) {
  auto store = OpenOrFail(":memory:");
  ASSERT_TRUE(store);
  store->SetString("Coins", "abc");
  store->SetInt("CarsData", 5);
  LogCapture log;
  EXPECT_EQ(store->GetInt("Coins", 7), 7);
  EXPECT_EQ(store->GetInt("Coins", 7), 7);
  EXPECT_EQ(store->GetString("CarsData", "d"), "d");
  EXPECT_EQ(store->TypeOf("Coins"), PrefsStore::Type::String);  // asking never logs
  EXPECT_EQ(store->TypeOf("missing"), std::nullopt);
  EXPECT_EQ(store->GetInt("missing", 1), 1);  // a missing key is no error
  // Two wrong reads, one line. The quotes in the pattern match the key as the message prints it.
  ASSERT_EQ(log.Count("\"Coins\""), 1);
  EXPECT_EQ(log.Count("\"CarsData\""), 1);
  EXPECT_TRUE(log.Contains("holds a string where the game reads an int"));
  for (const LogCapture::Line& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::Error);
  store->SetString("Coins", "still text");
  EXPECT_EQ(store->GetInt("Coins", 7), 7);
  // The new value is still of the wrong type, but the write has reset the once-only rule, so the
  // next bad read is logged again.
  EXPECT_EQ(log.Count("\"Coins\""), 2);
}

TEST(PrefsStoreTest, ATransactionStoresAllOfItsWritesOrNone) {
  TempFolder dir;
  const fs::path file = PrefsFileIn(dir.path());
  auto store = OpenOrFail(file);
  ASSERT_TRUE(store);
  store->SetInt("Coins", 100);
  {
    PrefsStore::Transaction purchase("car purchase", *store);
    store->SetInt("Coins", 40);
    store->SetString("CarsData", "unlocked/");
    EXPECT_EQ(store->GetInt("Coins"), 40);  // reads inside see the group's writes
    {
      PrefsStore::Transaction inner("save", *store);  // joins the purchase
      // Deleting a key that does not exist counts as success and does not spoil the group.
      store->DeleteKey("Old");
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_TRUE(purchase.Commit());
    // A repeated Commit returns the first answer again.
    EXPECT_TRUE(purchase.Commit());  // once; the answer stays
  }
  {
    // Destroyed without a Commit, so both of its writes are undone.
    PrefsStore::Transaction abandoned("abandoned", *store);
    store->SetInt("Coins", 1);
    store->SetString("Extra", "x");
  }
  {
    PrefsStore::Transaction outer("outer", *store);
    store->SetInt("Coins", 2);
    { PrefsStore::Transaction inner("inner", *store); }  // gave up: the whole group goes
    // Capture starts after the inner transaction has ended, so the line naming the outer one has
    // to come from its own Commit.
    LogCapture log;
    EXPECT_FALSE(outer.Commit());
    EXPECT_TRUE(log.Contains("outer"));
  }
  // Still the value of the first purchase: the 1 and the 2 from the two failed groups are both
  // gone.
  EXPECT_EQ(store->GetInt("Coins"), 40);
  EXPECT_FALSE(store->HasKey("Extra"));
  store.reset();
  store = OpenOrFail(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("Coins"), 40);
  EXPECT_EQ(store->GetString("CarsData"), "unlocked/");
  EXPECT_FALSE(store->HasKey("Extra"));
}

TEST(PrefsStoreTest, ATransactionThatCannotStartStoresNothingAndSaysSo) {
  TempFolder dir;
  const fs::path file = PrefsFileIn(dir.path());
  auto store = OpenOrFail(file, /*busy_ms=*/20);
  ASSERT_TRUE(store);
  store->SetInt("Coins", 100);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    LogCapture log;
    // The lock is already taken, so the group cannot begin. The object still exists and must
    // refuse the writes made during its life.
    PrefsStore::Transaction purchase("car purchase", *store);
    store->SetInt("Coins", 40);  // refused: would otherwise be committed on its own
    store->SetString("CarsData", "unlocked/");
    EXPECT_FALSE(purchase.Commit());
    // More than one line has to name the group: the failure is reported at several points, not
    // just at the end.
    EXPECT_GE(log.Count("car purchase"), 3);
  }
  // The 40 must not have slipped in as a separate write outside the group.
  EXPECT_EQ(store->GetInt("Coins"), 100);
  EXPECT_FALSE(store->HasKey("CarsData"));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store.reset();
  store = OpenOrFail(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("Coins"), 100);
  EXPECT_FALSE(store->HasKey("CarsData"));
}

// The child dies at boundary k of a three-key group (k = 0, 1, ...) until a run gets through;
// each time the file holds the whole group or none of it.
TEST(PrefsStoreTest, AKillAtAnyBoundaryOfATransactionLeavesAllOrNothing) {
  TempFolder dir;
  const fs::path file = PrefsFileIn(dir.path());
  int kills = 0;
  for (int k = 0; k < 20; ++k) {
    {
      // Resets the file for each run, since a kill just after the commit leaves the finished
      // purchase behind. The scope closes this store before the fork.
      auto store = OpenOrFail(file);
      ASSERT_TRUE(store);
      store->DeleteAll();
      store->SetInt("Coins", 100);
      store->SetString("CarsData", "locked/");
    }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto store = PrefsStore::Open(file, nullptr);
      if (!store) _exit(3);
      int seen = 0;
      // Set in the child after opening, so the count starts with the transaction and the parent's
      // own store is unaffected. With k = 0 the child dies at the first boundary, with k = 1 at
      // the second.
      PrefsStore::SetFaultHook([&seen, k](std::string_view) {
        if (seen++ == k) kill(getpid(), SIGKILL);
      });
      PrefsStore::Transaction purchase("car purchase", *store);
      store->SetInt("Coins", store->GetInt("Coins") - 60);
      store->SetString("CarsData", "unlocked/");
      // This key is absent from the starting state, so its mere presence shows that part of the
      // group was stored.
      store->SetInt("AdsWatched", 1);
      _exit(purchase.Commit() ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    auto store = OpenOrFail(file);
    ASSERT_TRUE(store);
    // A mix, such as 40 coins with the car still locked, makes both this and the next flag false.
    const bool whole = store->GetInt("Coins") == 40 &&
                       store->GetString("CarsData") == "unlocked/" &&
                       store->GetInt("AdsWatched") == 1;
    const bool none = store->GetInt("Coins") == 100 && store->GetString("CarsData") == "locked/" &&
                      !store->HasKey("AdsWatched");
    EXPECT_TRUE(whole || none) << "killed at boundary " << k;
    if (WIFSIGNALED(status)) {
      ++kills;
      // Only a kill after the commit reached the file keeps the group.
      continue;
    }
    // Reached only when the child was not killed, meaning k went past the last boundary. It must
    // then have committed, and the loop is done.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(whole);
    break;
  }
  // Kills happen for k = 0 to 4, and k = 5 gets through. A new boundary in the store changes this
  // number.
  EXPECT_EQ(kills, 5);  // three writes, the commit and just after it
}

}  // namespace
}  // namespace engine
