/*
 * Starts the binary as a child process, waits for it and returns what it did, for tests that check
 * a whole run from outside. A test makes a TempFolder, writes the input files into it and passes
 * it to RunStuntcar with the arguments and environment. Output goes through two files in that
 * folder, which are read back once the child has ended. A second run in the same folder finds the
 * files of the first, but its output replaces the earlier output.
 */
#pragma once
// Runs the real `stuntcar` binary (STUNTCAR_BINARY) in a throw-away folder and collects its exit
// code and output.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace stuntcar::test {

struct BinaryResult {
  // Stays -1 if the binary could not be started, a value no finished run gives.
  int code = -1;
  std::string out, err;
};

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "stuntcar-app-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // Not copyable, because each object deletes its folder when it goes away and a copy would delete
  // it under the other.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  std::filesystem::path Write(const std::string& name, const std::string& text) const {
    std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is complete on disk
    // before a child is started.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

 private:
  std::filesystem::path path_;
};

// A file that can't be opened gives an empty string, not an error.
inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// `env` entries are "NAME=value" and replace inherited variables of the same name.
inline BinaryResult RunStuntcar(const TempFolder& work, const std::vector<std::string>& args,
                                const std::vector<std::string>& env = {}) {
  const std::filesystem::path out = work / ".stdout", err = work / ".stderr";
  std::vector<std::string> argv_text{STUNTCAR_BINARY};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of argv_text, so that vector must not change again before
  // the spawn.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  // A display would pick a window backend once there is one; these runs are headless.
  std::set<std::string> replaced{"DISPLAY", "WAYLAND_DISPLAY", "STUNTCAR_ASSETS"};
  for (const std::string& e : env) replaced.insert(e.substr(0, e.find('=')));
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!replaced.count(entry.substr(0, entry.find('=')))) env_text.push_back(entry);
  }
  env_text.insert(env_text.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With an empty standard input, a read in the child ends at once and doesn't wait for the
  // terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Files can't fill up as a pipe can, so waiting for the child before reading its output can't
  // block the two on each other.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  BinaryResult result;
  // posix_spawn doesn't search PATH, so STUNTCAR_BINARY has to be a path. It returns the error
  // number directly and leaves pid unset on failure, so there is nothing to wait for then.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return result;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal gets 128 plus the signal number, as in a shell: signal 11 gives
  // 139. A crash therefore can't pass for one of the expected codes.
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadText(out);
  result.err = ReadText(err);
  return result;
}

}  // namespace stuntcar::test
