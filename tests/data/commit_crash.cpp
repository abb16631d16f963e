/*
 * Runs a change in a forked child that can kill itself at a chosen store boundary, and tells the
 * parent how the child ended. The names of the boundaries passed come back over a pipe, sent only
 * after the change has finished, so a killed child reports none. The wait status then decides
 * which field of the result is filled.
 */
#include "data/commit_crash.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/prefs/prefs_store.h"

namespace stuntcar::test {

CrashRun RunKilledAtBoundary(int k, const std::filesystem::path& file,
                             const std::function<void()>& change) {
  CrashRun run;
  int fds[2];
  if (pipe(fds) != 0) {
    run.problem = "no pipe";
    return run;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    run.problem = "no fork";
    return run;
  }
  if (pid == 0) {
    close(fds[0]);
    alarm(10);  // a hang shows as SIGALRM, not as a stuck test
    auto store = engine::PrefsStore::Open(file, nullptr);
    if (!store) _exit(3);
    engine::PrefsStore::SetCurrent(store.get());
    int seen = 0;
    std::string names;
    engine::PrefsStore::SetFaultHook([&](std::string_view boundary) {
      // The count goes up after the comparison: with k = 2 boundaries 0 and 1 pass and the third
      // kills. A negative k never matches.
      if (seen++ == k) kill(getpid(), SIGKILL);
      names.append(boundary).push_back('\n');
    });
    change();
    engine::PrefsStore::SetFaultHook({});
    if (write(fds[1], names.data(), names.size()) != static_cast<ssize_t>(names.size())) _exit(4);
    // _exit skips destructors and exit handlers inherited from the parent.
    _exit(0);
  }
  // While the parent holds this end open, read would never see end of file.
  close(fds[1]);
  std::string names;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) names.append(buffer, n);
  close(fds[0]);
  int seen = 0;
  for (std::size_t start = 0, end; (end = names.find('\n', start)) != std::string::npos;
       start = end + 1, ++seen)
    run.names.push_back(names.substr(start, end - start));
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) {
    run.problem = "lost the child";
    return run;
  }
  if (WIFSIGNALED(status)) {
    run.killed = WTERMSIG(status) == SIGKILL;
    if (!run.killed) run.problem = "died by signal " + std::to_string(WTERMSIG(status));
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    run.boundaries = seen;
  } else {
    run.problem = "exited with status " + std::to_string(status);
  }
  return run;
}

std::unique_ptr<engine::PrefsStore> FreshStore(const std::filesystem::path& file) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::remove(file.string() + suffix, ec);
  return engine::PrefsStore::Open(file, nullptr);
}

}  // namespace stuntcar::test
