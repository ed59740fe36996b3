#pragma once
// Writing a file of the run so that it is never seen half written: the bytes
// go to a file beside it (its name followed by ".part"), which is renamed into
// place once they are all on disk. An interruption or a full disk leaves the
// previous file whole.

#include <filesystem>
#include <string>
#include <string_view>

// The name a file is written under before it is renamed into place.
std::filesystem::path part_file_name(const std::filesystem::path& file);

// Replaces `file` by `bytes`. A file that cannot be written is an
// input/output error that names `file`; the previous one is then left as it was.
void replace_file(const std::filesystem::path& file, std::string_view bytes);
