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
  sigaddset(&set, SIGHUP);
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

// The same stop, sent to the process and to its group or repeated by an
// impatient hand, comes within this time of the first.
constexpr std::chrono::seconds kSameRequest{1};

}  // namespace

void block_stop_signals() {
  const sigset_t set = stop_signals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopOnSignals::StopOnSignals() {
  // Already blocked from the start in the program; blocked here for any
  // other user of the watcher.
  block_stop_signals();
  watcher_ = std::thread([this] {
    const sigset_t wanted = stop_signals();
    // Looks every 50 ms whether it is still needed.
    const timespec slice{0, 50'000'000};
    for (;;) {
      {
        const std::lock_guard lock(mutex_);
        if (done_) return;
      }
      const int got = ::sigtimedwait(&wanted, nullptr, &slice);
      if (got > 0) received(got);  // else a timeout or an interruption
    }
  });
}

StopOnSignals::~StopOnSignals() {
  {
    const std::lock_guard lock(mutex_);
    done_ = true;
  }
  watcher_.join();
}

void StopOnSignals::received(int signal_number) {
  const auto now = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  if (!first_signal_) {
    first_signal_ = signal_number;
    first_at_ = now;
    if (without_run_) die_of(signal_number);
    if (stop_ != nullptr) stop_->request();
    return;
  }
  if (now - first_at_ >= kSameRequest) die_of(signal_number);
}

void StopOnSignals::unwatch() {
  const std::lock_guard lock(mutex_);
  stop_ = nullptr;
}

void StopOnSignals::watch(StopRequest& stop) {
  const std::lock_guard lock(mutex_);
  stop_ = &stop;
  if (first_signal_) stop.request();
}

void StopOnSignals::without_run() {
  const std::lock_guard lock(mutex_);
  without_run_ = true;
  if (first_signal_) die_of(*first_signal_);
}

bool StopOnSignals::signalled() const {
  const std::lock_guard lock(mutex_);
  return first_signal_.has_value();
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
