#pragma once
// The user's regional settings that the program's texts follow: the decimal
// separator of reals, the long time format and the short date format.

#include <ctime>
#include <string>

struct UserFormats {
  char decimal_separator = '.';
  std::string long_time_format = "%H:%M:%S";   // strftime pattern
  std::string short_date_format = "%d.%m.%Y";  // strftime pattern

  // The settings of the user's locale (LC_NUMERIC and LC_TIME of the
  // environment), read without changing the program's own locale.
  static UserFormats from_environment();
};

std::string time_text(const UserFormats& formats, const std::tm& t);
std::string date_text(const UserFormats& formats, const std::tm& t);
