#pragma once
// "Sdim_slopes.csv": the local exponents of a run. UTF-8, LF, a header line
//   k,clusters,d_s,d_s_se,d_w,d_w_se
// then one line per window centre k (LocalSlopes): the samples the errors
// come from and d_s(k), d_w(k) with their jackknife errors, in the shortest
// form that reads back exactly; an empty field where a value cannot be formed.

#include <filesystem>
#include <string>

#include "base/WrittenFile.h"
#include "results/LocalSlopes.h"

inline constexpr char kSlopesFileName[] = "Sdim_slopes.csv";
inline constexpr char kSlopesHeader[] = "k,clusters,d_s,d_s_se,d_w,d_w_se";

std::string slopes_csv_text(const LocalSlopes& slopes);
// Returns the size and checksum of the file written.
WrittenFile write_slopes_csv(const std::filesystem::path& path, const LocalSlopes& slopes);
