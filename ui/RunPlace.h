#pragma once
// Where a run's files go and how its generator is seeded, as the status bar
// and the results window's header show them: "файлы ў /dir, зерне 123" or
// "..., рэальны гадзіннік".

#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>

// %1 the directory, %2 the seed.
inline constexpr char kRunPlace[] = "файлы ў %1, %2";

struct RunPlace {
  std::filesystem::path dir;  // empty: the working directory
  std::optional<std::uint32_t> seed;
};

// The directory as an absolute path (the working directory as it is now when
// none was given).
QString run_directory_text(const std::filesystem::path& dir);
// "зерне 123" or "рэальны гадзіннік".
QString seed_text(const std::optional<std::uint32_t>& seed);
QString run_place_text(const RunPlace& place);
