/*
 * Writes a run's attempts as CSV lines to a twin file that takes the real name only at the end.
 * The order is constructor, begin(), one write() per attempt, finish(). Every line goes through
 * put(), which sets failed_ when writing fails; from then on neither finish() nor the destructor
 * puts the twin in place.
 */
#include "batch/AttemptsFile.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "base/Errors.h"
#include "base/NumberText.h"

namespace {

// The shortest decimal text that reads back as the same double.
std::string exact_ratio_text(std::int32_t numerator, std::int32_t denominator) {
  // An empty field stands for a ratio that does not exist; 3 of 8 gives "0.375".
  if (denominator == 0) return {};
  char buf[32];
  const double v = static_cast<double>(numerator) / denominator;
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    // A quote inside the field is doubled: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

AttemptsFile::AttemptsFile(const std::filesystem::path& path) : path_(path), twin_(path) {}

AttemptsFile::~AttemptsFile() {
  if (finished_ || !lines_ || failed_) return;  // the twin removes itself
  // An exception must not leave a destructor, which may be running because another failure is
  // unwinding the stack.
  try {
    twin_.commit();
  } catch (const IoError&) {
  }
}

void AttemptsFile::write(const AttemptRecord& r) {
  put(int_text(r.N_Matrix) + ',' + int_text(r.try_pKlast_build) + ',' +
      int_text(r.agul_kol_sprob_Bclust) + ',' + int_text(r.kol_act_adz) + ',' +
      int_text(r.kol_adz_full) + ',' + exact_ratio_text(r.kol_act_adz, r.kol_adz_full) + ',' +
      (r.percolated ? '1' : '0') + ',' + (r.accepted ? '1' : '0') + ',' + (r.counted ? '1' : '0') +
      ',' + csv_field(r.verdict) + ',' + csv_field(r.check_verdict));
}

void AttemptsFile::begin() {
  // unlink() removes a link or a file, never a directory, nor what a link
  // leads to.
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
    const std::error_code reason = errno_reason();
    throw IoError("Cannot remove the attempts file " + path_.string() + ": " + reason.message(),
                  {FileFailure::Action::remove, path_, reason});
  }
  // Set before the header is written; should that fail, failed_ still keeps the destructor from
  // committing.
  lines_ = true;
  put("N_Matrix,try_pKlast_build,agul_kol_sprob_Bclust,kol_act_adz,kol_adz_full,concentration,"
      "percolated,accepted,counted,verdict,check_verdict");
}

void AttemptsFile::finish() {
  if (finished_) return;
  if (failed_) throw IoError("Cannot write the attempts file " + path_.string());
  try {
    twin_.commit();
  } catch (const IoError&) {
    // Keeps the destructor from trying the same commit again.
    failed_ = true;
    throw;
  }
  finished_ = true;
}

void AttemptsFile::put(const std::string& line) {
  try {
    twin_.append(line);
    twin_.append("\n");
    // Flushed line by line, so that a killed run leaves the lines made so far in the twin.
    twin_.flush();
  } catch (const IoError&) {
    failed_ = true;
    throw;
  }
}
