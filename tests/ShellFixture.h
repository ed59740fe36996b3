#pragma once
// A TForm1 driven through the recording fake window, with a scripted clock, a
// fixed locale and no pause, writing its run's files into a fresh temporary
// directory.

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "FakeWindow.h"
#include "TestFiles.h"
#include "shell/Unit1.h"

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = std::make_unique<TempDir>();
    dir_ = temp_->path();
    w.load_defaults();
    make_form();
  }
  void TearDown() override {
    form.reset();
    temp_.reset();
  }

  // A new program on the same window, with the environment of this fixture.
  void make_form() {
    RunEnvironment env;
    env.utc_clock = [this] { return clock_ms; };
    env.seed = seed;
    env.generator = generator;
    env.stream_seed = stream_seed;
    env.local_clock = [] {
      std::tm t{};
      t.tm_year = 126;
      t.tm_mon = 11;
      t.tm_mday = 15;
      t.tm_hour = 14;
      t.tm_min = 5;
      t.tm_sec = 9;
      return t;
    };
    env.formats = formats;
    env.formats.decimal_separator = separator;
    env.pause.pause_of_40000 = std::chrono::nanoseconds::zero();
    env.output_dir = dir_;
    env.lattice_limits = lattice_limits;
    form = std::make_unique<TForm1>(w, env);
  }

  void set(Control c, const std::string& text) { w.texts[c] = text; }

  // A file of the run's directory.
  std::filesystem::path out(const std::string& name) const { return dir_ / name; }

  // Confirms the five panels in their order.
  void confirm_all() {
    form->L_ButtonClick();
    form->H_ButtonClick();
    form->Button5Click();
    form->Ruh_ButtonClick();
    form->Uzb_ButtonClick();
  }

  std::unique_ptr<TempDir> temp_;
  std::filesystem::path dir_;  // where the run's files go
  FakeWindow w;
  std::uint32_t clock_ms = 12345678;
  std::optional<std::uint32_t> seed;                    // a seeded run: the clock stands here
  std::optional<GeneratorKind> generator;               // none: as the run's parameters decide
  std::optional<std::uint64_t> stream_seed;             // the streams' seed; none: drawn
  LatticeLimits lattice_limits = kWindowLatticeLimits;  // the window's unless a test says
  char separator = '.';
  UserFormats formats{'.', "%H:%M:%S", "%d.%m.%Y"};
  std::unique_ptr<TForm1> form;
};
