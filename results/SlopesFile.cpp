/*
 * Forms the whole table in memory, one line per row in the order given, then hands it to
 * write_text_file, whose result goes back to the caller.
 */
#include "results/SlopesFile.h"

#include "results/CsvText.h"
#include "results/ShortestText.h"

std::string slopes_csv_text(const LocalSlopes& slopes) {
  std::string text = std::string(kSlopesHeader) + '\n';
  for (const LocalSlopeRow& r : slopes.rows)
    text += std::to_string(r.k) + ',' + std::to_string(r.clusters) + ',' + shortest_text(r.d_s) +
            ',' + shortest_text(r.d_s_se) + ',' + shortest_text(r.d_w) + ',' +
            shortest_text(r.d_w_se) + '\n';
  return text;
}

WrittenFile write_slopes_csv(const std::filesystem::path& path, const LocalSlopes& slopes) {
  return write_text_file(path, slopes_csv_text(slopes));
}
