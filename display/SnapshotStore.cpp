#include "display/SnapshotStore.h"

#include <exception>
#include <string_view>
#include <utility>

#include "base/ReplaceFile.h"
#include "display/BmpEncoder.h"
#include "display/UF_Save.h"

void SnapshotStore::keep(const std::string& name, KeptPicture picture) {
  kept_.insert_or_assign(snapshot_file_name(name), std::move(picture));
}

void SnapshotStore::flush(const std::filesystem::path& dir,
                          const std::function<void(const std::string& file)>& written) {
  std::exception_ptr first_failure;
  for (const auto& [file, picture] : kept_) {
    try {
      const BmpImage image = EncodeBmp(picture.pixels());
      replace_file(dir / file,
                   std::string_view(reinterpret_cast<const char*>(image.bytes.get()), image.size));
      if (written) written(file);
    } catch (const std::exception&) {
      if (!first_failure) first_failure = std::current_exception();
    }
  }
  kept_.clear();
  if (first_failure) std::rethrow_exception(first_failure);
}
