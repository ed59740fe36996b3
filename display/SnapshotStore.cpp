/*
 * Collects pictures under their final file names, then encodes, replaces and syncs them in one
 * pass. A failure is remembered while the remaining files are tried, and is rethrown only after
 * the successful ones have been reported.
 */
#include "display/SnapshotStore.h"

#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ReplaceFile.h"
#include "display/BmpEncoder.h"
#include "display/UF_Save.h"

void SnapshotStore::keep(const std::string& name, KeptPicture picture) {
  // Names that agree in their first eight characters share one entry: "kanc12345" and "kanc12346"
  // both end up as "kanc1234.bmp", and the later picture wins.
  kept_.insert_or_assign(snapshot_file_name(name), std::move(picture));
}

void SnapshotStore::flush(const std::filesystem::path& dir,
                          const std::function<void(const std::string& file)>& written) {
  std::exception_ptr first_failure;
  std::vector<std::string> in_place;
  for (const auto& [file, picture] : kept_) {
    try {
      const BmpImage image = EncodeBmp(picture.pixels());
      replace_file(dir / file,
                   std::string_view(reinterpret_cast<const char*>(image.bytes.get()), image.size),
                   Durability::with_batch);
      in_place.push_back(file);
    } catch (const std::exception&) {
      if (!first_failure) first_failure = std::current_exception();
    }
  }
  // Pictures that failed are dropped as well, so a later flush does not retry them.
  kept_.clear();
  // Dozens of images: put on disk together, they cost about what two or
  // three would one by one.
  if (!in_place.empty()) {
    try {
      flush_written_files(dir, in_place);
    } catch (const std::exception&) {
      if (!first_failure) first_failure = std::current_exception();
      // When the batch sync fails, no file counts as being on disk, so none is reported as
      // written.
      in_place.clear();
    }
  }
  if (written)
    for (const std::string& file : in_place) written(file);
  if (first_failure) std::rethrow_exception(first_failure);
}
