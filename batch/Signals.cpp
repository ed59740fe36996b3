#include "batch/Signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// Ends the program as the signal would have without the watcher.
[[noreturn]] void die_of(int signal_number) {
  ::signal(signal_number, SIG_DFL);
  const sigset_t set = stop_signals();
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal_number);
  ::_exit(128 + signal_number);
}

}  // namespace

StopOnSignals::StopOnSignals(StopRequest& stop) : stop_(stop) {
  const sigset_t set = stop_signals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  watcher_ = std::thread([this] {
    const sigset_t wanted = stop_signals();
    // Looks every 50 ms whether it is still needed.
    const timespec slice{0, 50'000'000};
    while (!done_.load()) {
      const int got = ::sigtimedwait(&wanted, nullptr, &slice);
      if (got < 0) continue;  // timeout or interruption
      if (signalled_.exchange(true)) die_of(got);
      stop_.request();
    }
  });
}

StopOnSignals::~StopOnSignals() {
  done_ = true;
  watcher_.join();
}

void open_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the one that was closed.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}
