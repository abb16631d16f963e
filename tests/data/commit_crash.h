#pragma once
// Crash tests of changes that move value between stored keys: the change runs in a forked
// child whose preferences store is a file, and the child is killed (SIGKILL) at the k-th
// boundary the store reports (before a write, before a commit, after a commit reached the
// file). The parent then opens the file as the next launch would.
//
// The child never runs a frame: the SDK stand-ins' worker thread does not exist after fork.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/prefs_store.h"

namespace stuntcar::test {

struct CrashRun {
  bool killed = false;             // died by SIGKILL at the boundary asked for
  int boundaries = -1;             // boundaries seen by a child that ran to its end
  std::vector<std::string> names;  // and what they were ("write Coins", "commit", ...)
  std::string problem;             // what went wrong otherwise (a hang, an exit code)
};

// `k` < 0: run to the end and count the boundaries. `change` runs with PrefsStore::Current()
// set to the store of `file`.
CrashRun RunKilledAtBoundary(int k, const std::filesystem::path& file,
                             const std::function<void()>& change);

// The store of `file` made anew: the file and its write-ahead log removed first (nullptr when
// it cannot be opened).
std::unique_ptr<engine::PrefsStore> FreshStore(const std::filesystem::path& file);

}  // namespace stuntcar::test
