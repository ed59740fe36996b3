#include "batch/AttemptsFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "base/Errors.h"
#include "base/NumberText.h"
#include "base/ReplaceFile.h"

namespace {

// The shortest decimal text that reads back as the same double.
std::string exact_ratio_text(std::int32_t numerator, std::int32_t denominator) {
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
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

AttemptsFile::AttemptsFile(const std::filesystem::path& path)
    : path_(path), part_(part_file_name(path)), out_(part_, std::ios::binary | std::ios::trunc) {
  if (!out_)
    throw IoError("Cannot create the attempts file " + part_.string() + ": " +
                  std::strerror(errno));
}

AttemptsFile::~AttemptsFile() {
  if (finished_ || lines_) return;
  out_.close();
  std::error_code ec;
  std::filesystem::remove(part_, ec);
}

void AttemptsFile::write(const AttemptRecord& r) {
  put(int_text(r.N_Matrix) + ',' + int_text(r.try_pKlast_build) + ',' +
      int_text(r.agul_kol_sprob_Bclust) + ',' + int_text(r.kol_act_adz) + ',' +
      int_text(r.kol_adz_full) + ',' + exact_ratio_text(r.kol_act_adz, r.kol_adz_full) + ',' +
      (r.percolated ? '1' : '0') + ',' + (r.accepted ? '1' : '0') + ',' + (r.counted ? '1' : '0') +
      ',' + csv_field(r.verdict) + ',' + csv_field(r.check_verdict));
}

void AttemptsFile::begin() {
  std::error_code ec;
  std::filesystem::remove(path_, ec);
  if (ec) throw IoError("Cannot remove the attempts file " + path_.string() + ": " + ec.message());
  lines_ = true;
  put("N_Matrix,try_pKlast_build,agul_kol_sprob_Bclust,kol_act_adz,kol_adz_full,concentration,"
      "percolated,accepted,counted,verdict,check_verdict");
}

void AttemptsFile::finish() {
  if (finished_) return;
  out_.close();
  if (failed_ || !out_) throw IoError("Cannot write the attempts file " + part_.string());
  std::error_code ec;
  std::filesystem::rename(part_, path_, ec);
  if (ec) throw IoError("Cannot write the attempts file " + path_.string() + ": " + ec.message());
  finished_ = true;
}

void AttemptsFile::put(const std::string& line) {
  out_ << line << '\n';
  out_.flush();
  if (!out_) {
    failed_ = true;
    throw IoError("Cannot write the attempts file " + part_.string() + ": " + std::strerror(errno));
  }
}
