/*
 * Runs the configured command with an address appended and reaps each child on a detached thread.
 * The command and the count of children still running share one state under one mutex: Launch
 * raises the count once the spawn has succeeded, the reaper thread lowers it and signals, and
 * WaitForAll sleeps until it is zero.
 */
#include "platform/os/browser_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  std::condition_variable done;
  int running = 0;
  std::vector<std::string> command{"xdg-open"};
};

State& S() {
  static auto* s = new State();  // never destroyed: reaper threads may outlive main
  return *s;
}

}  // namespace

void BrowserLauncher::SetCommand(std::vector<std::string> command) {
  if (command.empty()) command = {"xdg-open"};
  std::lock_guard lock(S().mutex);
  S().command = std::move(command);
}

std::vector<std::string> BrowserLauncher::Command() {
  std::lock_guard lock(S().mutex);
  return S().command;
}

bool BrowserLauncher::Launch(const std::string& address, std::string* error) {
  std::vector<std::string> args = Command();
  args.push_back(address);
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // These pointers lead into the strings of args, so args must not change until the spawn call has
  // returned.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    if (error) *error = "cannot start " + args.front() + ": " + std::strerror(rc);
    return false;
  }
  State& s = S();
  {
    // Counted before the reaper thread exists, so its decrement cannot come first and a WaitForAll
    // after Launch sees this child.
    std::lock_guard lock(s.mutex);
    ++s.running;
  }
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    State& st = S();
    std::lock_guard lock(st.mutex);
    --st.running;
    st.done.notify_all();
  }).detach();
  return true;
}

void BrowserLauncher::WaitForAll() {
  State& s = S();
  std::unique_lock lock(s.mutex);
  s.done.wait(lock, [&] { return s.running == 0; });
}

}  // namespace engine
