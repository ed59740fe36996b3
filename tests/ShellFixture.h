#pragma once
// A TForm1 driven through the recording fake window, with a scripted clock, a
// fixed locale and no pause, in a fresh temporary working directory.

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "FakeWindow.h"
#include "shell/Unit1.h"

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = std::filesystem::current_path();
    dir_ =
        std::filesystem::temp_directory_path() /
        ("percsim-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    w.load_defaults();
    make_form();
  }
  void TearDown() override {
    form.reset();
    std::filesystem::current_path(old_dir_);
    std::filesystem::remove_all(dir_);
  }

  // A new program on the same window, with the environment of this fixture.
  void make_form() {
    RunEnvironment env;
    env.utc_clock = [this] { return clock_ms; };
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
    form = std::make_unique<TForm1>(w, env);
  }

  void set(Control c, const std::string& text) { w.texts[c] = text; }

  // Confirms the five panels in their order.
  void confirm_all() {
    form->L_ButtonClick();
    form->H_ButtonClick();
    form->Button5Click();
    form->Ruh_ButtonClick();
    form->Uzb_ButtonClick();
  }

  std::filesystem::path dir_;
  std::filesystem::path old_dir_;
  FakeWindow w;
  std::uint32_t clock_ms = 12345678;
  char separator = '.';
  UserFormats formats{'.', "%H:%M:%S", "%d.%m.%Y"};
  std::unique_ptr<TForm1> form;
};
