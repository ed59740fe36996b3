// The checksum of a run's files (base/Sha256.h): SHA-256 over a large file
// fed in the pieces the writers hand on (base/ReplaceFile.h's buffer of
// 256 KiB), in bytes per second, and the whole write of a file with its
// checksum formed on the way (PartFile) against the same write read back for
// it, as the record did before its writers kept the checksum.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/ReplaceFile.h"
#include "base/Sha256.h"
#include "results/RecordedFile.h"

namespace {

constexpr std::size_t kPiece = std::size_t{1} << 18;

// Text much like a table's: digits, commas and line ends.
std::string table_text(std::size_t bytes) {
  std::string text;
  text.reserve(bytes);
  for (std::uint64_t row = 1; text.size() < bytes; ++row)
    text += "1,1,2," + std::to_string(row) + ",12.345678901234567,0.98765432109876543\n";
  text.resize(bytes);
  return text;
}

void BM_Sha256(benchmark::State& state) {
  const std::string text = table_text(std::size_t{64} << 20);
  for (auto _ : state) {
    Sha256 hash;
    for (std::size_t at = 0; at < text.size(); at += kPiece)
      hash.update(std::string_view(text).substr(at, kPiece));
    benchmark::DoNotOptimize(hash.hex_digest());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Sha256)->Unit(benchmark::kMillisecond);

// Writes 256 MiB through a PartFile; `read_back`: then reads the file for its
// checksum as well.
void write_table(benchmark::State& state, bool read_back) {
  const std::string text = table_text(std::size_t{256} << 20);
  const auto dir = std::filesystem::temp_directory_path() / "percsim-hash-bench";
  std::filesystem::create_directories(dir);
  for (auto _ : state) {
    PartFile file(dir / "table.csv", Durability::with_batch);
    for (std::size_t at = 0; at < text.size(); at += kPiece)
      file.append(std::string_view(text).substr(at, kPiece));
    WrittenFile written = file.commit();
    if (read_back) benchmark::DoNotOptimize(record_file(dir, "table.csv"));
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  std::filesystem::remove_all(dir);
}

void BM_WriteHashed(benchmark::State& state) {
  write_table(state, false);
}
void BM_WriteThenReadBack(benchmark::State& state) {
  write_table(state, true);
}
// Wall time: the file is hashed and written on a thread of its own.
BENCHMARK(BM_WriteHashed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WriteThenReadBack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
