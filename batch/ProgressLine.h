#pragma once
// A line on the terminal that shows how far a run has come, rewritten in
// place. It is drawn at most every 100 ms, so a run that sets its labels
// thousands of times a second spends no time on the terminal, and only when
// the stream is a terminal: a log file or a pipe receives nothing but the
// messages.

#include <chrono>
#include <ostream>
#include <string>

class ProgressLine {
 public:
  ProgressLine(std::ostream& out, bool enabled) : out_(out), enabled_(enabled) {}

  // Whether a new line would be drawn now.
  bool due() const;
  // Draws the line in place of the previous one.
  void show(const std::string& text);
  // Removes the line, so that a message can be written on a line of its own.
  void clear();

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kInterval{100};

  std::ostream& out_;
  bool enabled_;
  bool shown_ = false;
  Clock::time_point last_{};
};
