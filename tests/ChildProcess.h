#pragma once
// Runs a program of the project as a child process, the way a user's shell
// would: in a working directory of its own, standard input from a text,
// standard output and error captured in files of that directory, LC_ALL=C so
// that numbers and dates follow the C locale. Only the child changes
// directory: the test process's working directory is shared by all its
// threads. A child given a time limit is killed when it runs past it (a
// reader that hangs on a FIFO), so that the test fails instead of hanging.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

struct Finished {
  int exit_code = -1;  // the signal's number, negated, when it was killed
  std::string out;
  std::string err;
};

inline std::string read_file(const std::filesystem::path& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void write_file(const std::filesystem::path& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

namespace child_process {

[[noreturn]] inline void exec(const std::string& exe, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string name = exe;
  argv.push_back(name.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::setenv("LC_ALL", "C", 1);
  ::execv(exe.c_str(), argv.data());
  ::_exit(127);
}

// In the child: works in `dir` from now on.
inline void enter(const std::filesystem::path& dir) {
  if (::chdir(dir.c_str()) != 0) ::_exit(125);
}

inline void redirect(const char* path, int fd, int flags) {
  const int f = ::open(path, flags, 0644);
  if (f < 0) ::_exit(126);
  ::dup2(f, fd);
  ::close(f);
}

inline int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
}

// As wait_for, but kills the child once `limit` has passed (a limit of 0:
// none); it then reports SIGKILL.
inline int wait_for(pid_t pid, std::chrono::milliseconds limit) {
  if (limit.count() <= 0) return wait_for(pid);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
    }
    if (done < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      return wait_for(pid);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace child_process

// Runs exe with args in the working directory `dir`; its standard streams go
// through files there. `in_child`, when given, runs in the child just before
// exec (to set a limit of the process, say).
inline Finished run_child(const std::string& exe, const std::vector<std::string>& args,
                          const std::filesystem::path& dir, const std::string& input = "",
                          const std::function<void()>& in_child = {},
                          std::chrono::milliseconds limit = {}) {
  using namespace child_process;
  const std::string in = (dir / "stdin.txt").string();
  const std::string out = (dir / "stdout.txt").string();
  const std::string err = (dir / "stderr.txt").string();
  write_file(in, input);
  const pid_t pid = ::fork();
  if (pid == 0) {
    enter(dir);
    redirect(in.c_str(), STDIN_FILENO, O_RDONLY);
    redirect(out.c_str(), STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
    redirect(err.c_str(), STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
    if (in_child) in_child();
    exec(exe, args);
  }
  Finished f;
  f.exit_code = wait_for(pid, limit);
  f.out = read_file(out);
  f.err = read_file(err);
  return f;
}
