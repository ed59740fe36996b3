#pragma once
// Why a file read back (a run's record, a file it lists, a sweep table) was
// refused, as a value kept beside the message: the message is the program's
// own sentence, which the command-line companion says as it stands; each
// other front end can say the same in its own words from this.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

struct ReadRefusal {
  enum class Why {
    not_regular,       // the file is `kind`, not a regular file
    too_large,         // `found` bytes, more than such a file can be (`expected`)
    no_record,         // the directory holds no completion record
    not_a_directory,   // `file` is not a directory
    earlier_record,    // a record of an earlier version, which cannot vouch for its files
    missing,           // a file the record lists is not there
    not_listed,        // the record lists no `file`
    size_changed,      // `expected` bytes recorded, `found` found
    digest_changed,    // its SHA-256 is not the one recorded
    empty_table,       // no header line
    not_table_header,  // line 1 is not the header of a sweep table
    field_count,       // `line` has `found` fields, the header `expected`
    too_many_rows,     // more than `expected` rows
    no_rows,           // a header and no row
    rows_alike,        // the rows differ in no edit
    edits_not_numbers  // the rows differ only in the edits `names`, which are not numbers
  };
  enum class Kind { link, directory, fifo, device, socket, unknown };

  explicit ReadRefusal(Why reason, std::filesystem::path refused = {})
      : why(reason), file(std::move(refused)) {}
  ReadRefusal of_kind(Kind k) && {
    kind = k;
    return std::move(*this);
  }
  ReadRefusal at_line(std::uint64_t l) && {
    line = l;
    return std::move(*this);
  }
  ReadRefusal with_counts(std::uint64_t expected_count, std::uint64_t found_count) && {
    expected = expected_count;
    found = found_count;
    return std::move(*this);
  }
  ReadRefusal naming(std::string edits) && {
    names = std::move(edits);
    return std::move(*this);
  }

  Why why;
  std::filesystem::path file;  // empty where the file is not known
  Kind kind = Kind::unknown;
  std::uint64_t line = 0;
  std::uint64_t expected = 0;  // a count or size as it should be, or the most it can be
  std::uint64_t found = 0;     // as it is
  std::string names;
};
