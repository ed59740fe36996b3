#pragma once
// The images of a run's attempts, kept until the run ends and then written
// once each. Every attempt saves "kanc0", "kanc" + n and "Pkanc" + c again,
// and a later attempt mostly writes over the files of the one before; only the
// last picture kept under a file name is ever encoded and written.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "display/KeptPicture.h"

class SnapshotStore {
 public:
  // Keeps `picture` as the image `name`, saved under snapshot_file_name(name)
  // (display/UF_Save.h), in place of any picture kept before under that file
  // name.
  void keep(const std::string& name, KeptPicture picture);

  // Writes every kept picture into the directory `dir` (empty: the working
  // directory) as a BMP file, each beside its name and renamed into place, in
  // the order of the file names, puts them on disk, calls `written` with each
  // file name once they are, and forgets them all. A picture that cannot be written
  // does not keep the others from being written: the first failure is raised
  // as an input/output error once they have all been tried.
  void flush(const std::filesystem::path& dir,
             const std::function<void(const std::string& file)>& written);

  // Forgets every kept picture.
  void clear() { kept_.clear(); }

  std::size_t size() const { return kept_.size(); }

 private:
  std::map<std::string, KeptPicture> kept_;  // by file name
};
