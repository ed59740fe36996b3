#pragma once
// The attempts file: one CSV line for every percolation attempt of a run, in
// the order they were made, so that the concentration at which the largest
// cluster spans the lattice can be studied over many attempts and runs.
//
// Columns: N_Matrix (source lattice, from 0), try_pKlast_build (attempt for the
// wanted cluster, from 1), agul_kol_sprob_Bclust (attempt of the run, from 1),
// kol_act_adz (active elements when the attempt ended), kol_adz_full (elements
// of the lattice), concentration (their ratio, shortest exact decimal form,
// empty for a lattice without elements), percolated (1 when the largest cluster
// touched all four edges, else 0), accepted (1 when the attempt gave an accepted
// cluster), counted (1 when that cluster also lay within the window of active
// elements and was walked on), verdict (the concentration verdict as the
// window shows it, UTF-8) and check_verdict (the checking-element verdict as
// the window shows it, or the thirty dots when it was not asked).
//
// The lines go to the file's twin (base/ReplaceFile.h: its name followed by
// ".part-" and eight random digits, created anew beside it) and are written
// out as soon as they are made, so that the lines of a run that was killed are
// kept there; when the run ends, however it ended, the file is put in place
// whole, on disk.

#include <filesystem>
#include <string>

#include "base/ReplaceFile.h"

#include "shell/Unit1.h"

class AttemptsFile {
 public:
  // Creates the twin beside `path`, so that a name that cannot be written is
  // known before the run; `path` itself is not touched yet. An IoError when it
  // cannot be created.
  explicit AttemptsFile(const std::filesystem::path& path);
  // A file never finished is put in place when it holds the whole lines of a
  // run (the run ended on a failure elsewhere), and removed when it holds
  // none or a line could not be written.
  ~AttemptsFile();
  AttemptsFile(const AttemptsFile&) = delete;
  AttemptsFile& operator=(const AttemptsFile&) = delete;

  // Appends the line of one attempt; an IoError when it cannot be written.
  void write(const AttemptRecord& record);

  // When the run begins: removes the file of an earlier run at `path` (a
  // link there, not what it leads to) and writes the header row. An IoError when either cannot be
  // done.
  void begin();

  // Closes the file and renames it into place; an IoError when it cannot be,
  // or when a line could not be written before.
  void finish();

  const std::filesystem::path& path() const { return path_; }

 private:
  void put(const std::string& line);

  std::filesystem::path path_;
  PartFile twin_;
  bool lines_ = false;
  bool failed_ = false;
  bool finished_ = false;
};

// The text of one field, quoted when it holds a comma, a quote or a line end.
std::string csv_field(const std::string& text);
