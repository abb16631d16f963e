// Preferences store: a committed write (one fsync'd WAL transaction) and a cached read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/prefs/data_folder.h"
#include "platform/prefs/prefs_store.h"

namespace {

namespace fs = std::filesystem;

// Times integer preference writes and reads against a store in a fresh temporary folder. Each
// benchmark owns one TempStore for its whole run and skips itself when get() returns null, which
// is how a failed open reaches it.
class TempStore {
 public:
  TempStore() {
    std::string pattern = (fs::temp_directory_path() / "stuntcar-bench-prefs-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer.
    // folder_ is set only on success, which tells the destructor whether there is a folder to
    // delete.
    if (mkdtemp(pattern.data())) folder_ = pattern;
    std::string error;
    store_ = engine::PrefsStore::Open(engine::PrefsFileIn(folder_), &error);
    if (!store_) fprintf(stderr, "%s\n", error.c_str());
  }
  ~TempStore() {
    // The store is released before its folder is deleted from under it.
    store_.reset();
    // With an error code, a failed removal is reported here instead of thrown out of the
    // destructor.
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }
  engine::PrefsStore* get() { return store_.get(); }

 private:
  fs::path folder_;
  std::unique_ptr<engine::PrefsStore> store_;
};

void BM_PrefsSetIntCommitted(benchmark::State& state) {
  TempStore temp;
  engine::PrefsStore* store = temp.get();
  if (!store) return state.SkipWithError("cannot open the store");
  int n = 0;
  // Each write stores a new value, so after k iterations the key must read k.
  for (auto _ : state) store->SetInt("Coins", ++n);
  if (store->GetInt("Coins") != n) state.SkipWithError("last write was not stored");
}
BENCHMARK(BM_PrefsSetIntCommitted)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetIntCached(benchmark::State& state) {
  TempStore temp;
  engine::PrefsStore* store = temp.get();
  if (!store) return state.SkipWithError("cannot open the store");
  // A realistic table: a few hundred keys, as a played-through save holds.
  for (int i = 0; i < 300; ++i) store->SetInt("Level" + std::to_string(i) + "Stars", i % 4);
  store->SetInt("Coins", 10500);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("Coins"));
}
BENCHMARK(BM_PrefsGetIntCached);

}  // namespace
