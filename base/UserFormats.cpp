/*
 * Reads the separator and the time and date patterns of the user's locale into a UserFormats, and
 * formats times with those patterns through strftime. A setting that is missing or unusable keeps
 * the struct's default.
 */
#include "UserFormats.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace {

std::string format_tm(const std::string& pattern, const std::tm& t) {
  char buf[128];
  // A text that does not fit in the 128 bytes gives n = 0, hence an empty string.
  const std::size_t n = std::strftime(buf, sizeof buf, pattern.c_str(), &t);
  return std::string(buf, n);
}

}  // namespace

UserFormats UserFormats::from_environment() {
  UserFormats f;
  locale_t loc = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return f;
  const char* sep = nl_langinfo_l(RADIXCHAR, loc);
  // The field is a single char, so a separator of several bytes leaves the '.' in place.
  if (sep != nullptr && std::strlen(sep) == 1) f.decimal_separator = sep[0];
  const char* tfmt = nl_langinfo_l(T_FMT, loc);
  if (tfmt != nullptr && *tfmt != '\0') f.long_time_format = tfmt;
  const char* dfmt = nl_langinfo_l(D_FMT, loc);
  if (dfmt != nullptr && *dfmt != '\0') f.short_date_format = dfmt;
  // Freed only now: the strings of nl_langinfo_l() may belong to the locale, and they have been
  // copied by here.
  freelocale(loc);
  return f;
}

std::string time_text(const UserFormats& formats, const std::tm& t) {
  return format_tm(formats.long_time_format, t);
}

std::string date_text(const UserFormats& formats, const std::tm& t) {
  return format_tm(formats.short_date_format, t);
}
