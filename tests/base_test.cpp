// Number rules: rounding, the 6-byte real, number texts, checked integers,
// the random generator, the independent random streams and the code page of
// the run description; the memory a run may still take and the cores it may
// use; and how a file someone else may have put in place is read.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "FileSizeLimit.h"
#include "base/Checked.h"
#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/Grid.h"
#include "base/MemoryAvailable.h"
#include "base/NumberText.h"
#include "base/Philox.h"
#include "base/Random.h"
#include "base/RandomId.h"
#include "base/RandomStream.h"
#include "base/ReadFile.h"
#include "base/Real48.h"
#include "base/ReplaceFile.h"
#include "base/Round.h"
#include "base/Sha256.h"
#include "base/UsableCores.h"

TEST(Round, TiesGoToTheEvenInteger) {
  const struct {
    double x;
    std::int64_t expected;
  } cases[] = {{12.5, 12},  {13.5, 14},   {0.5, 0},      {1.5, 2},
               {-2.5, -2},  {1.875, 2},   {10.714, 11},  {139.99999999996, 140},
               {16.65, 17}, {462.5, 462}, {5937.5, 5938}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(Round(c.x), c.expected);
  }
}

TEST(Real48, HasFortyBitsOfSignificand) {
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {350 * 0.001, "0.349999999999909"},
      {0.65, "0.649999999999636"},
      {140.0 / 400.0, "0.349999999999909"},
      {0.0, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(general_real_text(to_real48(c.x), '.'), c.text);
  }
}

TEST(Real48, TheConcentrationWindowOfThePanel) {
  const double Xc = to_real48(650 * 0.001);
  const double dXc = to_real48(80 * 0.001);
  EXPECT_EQ(general_real_text(Xc - dXc, '.'), "0.569999999999595");
  EXPECT_EQ(general_real_text(Xc + dXc, '.'), "0.729999999999677");
  EXPECT_EQ(Round((Xc - dXc) * 26000), 14820);
  EXPECT_EQ(Round((Xc + dXc) * 26000), 18980);
  EXPECT_EQ(Round((Xc - dXc) * 40000), 22800);
  EXPECT_EQ(Round((Xc + dXc) * 40000), 29200);
}

TEST(Real48, TiesRoundAwayFromZeroAndRangeIsChecked) {
  const double tie = 1.0 + std::ldexp(1.0, -40);  // halfway between two 40-bit significands
  EXPECT_EQ(to_real48(tie), 1.0 + std::ldexp(1.0, -39));
  EXPECT_EQ(to_real48(-tie), -(1.0 + std::ldexp(1.0, -39)));
  EXPECT_EQ(to_real48(1e-40), 0.0);
  EXPECT_THROW(to_real48(1e39), OverflowError);
}

TEST(NumberText, GeneralReal) {
  const struct {
    double x;
    char sep;
    const char* text;
  } cases[] = {{0.35, '.', "0.35"},
               {140, '.', "140"},
               {0.00005, '.', "5E-5"},
               {0.0001, '.', "0.0001"},
               {0.35, ',', "0,35"},
               {-1.5, '.', "-1.5"},
               {1e15, '.', "1E15"},
               {123456789012345, '.', "123456789012345"},
               {1.5e20, ',', "1,5E20"},
               {0.000123, '.', "0.000123"},
               {0, ',', "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(general_real_text(c.x, c.sep), c.text);
  }
}

// Messages show a number as a person writes it: the fewest digits within the
// error the value carries, in the general form and with the user's separator.
TEST(NumberText, RoundedReal) {
  const double Xc = to_real48(30 * 0.001);
  const double dXc = to_real48(80 * 0.001);
  const struct {
    double x;
    double tolerance;
    char sep;
    const char* text;
  } cases[] = {{Xc - dXc, 1e-12, '.', "-0.05"},
               {to_real48(650 * 0.001) - to_real48(80 * 0.001), 1e-11, ',', "0,57"},
               {to_real48(650.5 * 0.001), 1e-11, '.', "0.6505"},
               {1.0 / 3.0, 1e-11, '.', "0.33333333333"},
               {0.00005 + 1e-17, 1e-15, '.', "5E-5"},
               {1.0 / 3.0, 0, '.', "0.333333333333333"},  // no digit to spare: the general form
               {0, 1e-11, '.', "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rounded_real_text(c.x, c.tolerance, c.sep), c.text);
  }
}

TEST(NumberText, LongRealIsTwentyThreeCharacters) {
  EXPECT_EQ(long_real_text(22800.0 / 40000.0), " 5.70000000000000E-0001");
  EXPECT_EQ(long_real_text(-1234.5), "-1.23450000000000E+0003");
  EXPECT_EQ(long_real_text(0.0), " 0.00000000000000E+0000");
  EXPECT_EQ(long_real_text(1.0 / 3.0).size(), 23u);
}

TEST(NumberText, FixedEightThree) {
  EXPECT_EQ(fixed_8_3_text(7.25), "   7.250");
  EXPECT_EQ(fixed_8_3_text(10.5), "  10.500");
  EXPECT_EQ(fixed_8_3_text(0.0), "   0.000");
  EXPECT_EQ(fixed_8_3_text(12345.6789), "12345.679");
  EXPECT_EQ(fixed_8_3_text(static_cast<double>(7.0f / 3.0f)), "   2.333");
}

TEST(NumberText, ParsingRefusesWhatIsNotANumber) {
  EXPECT_EQ(parse_integer("200"), 200);
  EXPECT_EQ(parse_integer(" -5 "), -5);
  EXPECT_EQ(parse_integer("+7"), 7);
  for (const char* bad : {"12a", "", " ", "1.5", "99999999999", "0x10"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parse_integer(bad), ConversionError);
  }
  EXPECT_DOUBLE_EQ(parse_real("650", '.'), 650);
  EXPECT_DOUBLE_EQ(parse_real("6,5", ','), 6.5);
  EXPECT_DOUBLE_EQ(parse_real("6.5E1", '.'), 65);
  for (const char* bad : {"6.5", "abc", "", "1,2,3"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parse_real(bad, ','), ConversionError);
  }
  EXPECT_THROW(
      {
        try {
          parse_integer("12a");
        } catch (const ConversionError& e) {
          EXPECT_NE(std::string(e.what()).find("'12a'"), std::string::npos) << e.what();
          throw;
        }
      },
      ConversionError);
}

TEST(Checked, SixteenAndThirtyTwoBitRanges) {
  EXPECT_EQ(to_u16(65535), 65535);
  EXPECT_THROW(to_u16(65536), RangeError);
  EXPECT_THROW(to_u16(-1), RangeError);
  EXPECT_THROW(to_i32(int64_t{1} << 31), OverflowError);
  std::uint16_t c = 65534;
  inc_u16(c);
  EXPECT_EQ(c, 65535);
  EXPECT_THROW(inc_u16(c), OverflowError);
  EXPECT_EQ(c, 65535);
}

TEST(Random, DrawsFollowTheStateUpdate) {
  // state := state * 134775813 + 1; r(n) = high 32 bits of state * n.
  RandomGenerator g([] { return 1000u; });
  g.reseed();
  EXPECT_EQ(g.state(), 1000u);
  // 1000 x 134775813 + 1 = 134775813001 = 31 x 2^32 + 0x6143B389; 0x6143B389 x 10 >> 32 = 3
  EXPECT_EQ(g.r(10), 3u);
  EXPECT_EQ(g.state(), 0x6143B389u);
  // 0x6143B389 x 134775813 + 1 = 0xB32D25AE (mod 2^32); 0xB32D25AE x 400 >> 32 = 279
  EXPECT_EQ(g.r(400), 279u);
  EXPECT_EQ(g.state(), 0xB32D25AEu);
  RandomGenerator zero([] { return 0u; });
  zero.reseed();
  EXPECT_EQ(zero.r(4), 0u);  // state 1: 1 * 4 >> 32
  EXPECT_EQ(zero.state(), 1u);
  EXPECT_EQ(zero.r(0), 0u);
}

// r4_until(allowed) is r(4) drawn one at a time until an allowed draw comes:
// the same draw, the same state and the same count of draws afterwards, for
// every set of allowed draws and many states, among them runs of more than
// four refused draws.
TEST(Random, DrawingUntilAllowedIsDrawingOneByOne) {
  RandomGenerator states([] { return 0u; });
  states.set_state(20240611u);
  int long_runs = 0;
  for (int n = 0; n < 2000; ++n) {
    const std::uint32_t start = states.r(0xFFFFFFFFu) ^ static_cast<std::uint32_t>(n);
    for (std::uint32_t allowed = 1; allowed < 16; ++allowed) {
      RandomGenerator one_by_one([] { return 0u; });
      one_by_one.set_state(start);
      std::uint32_t want = 0;
      int draws = 0;
      do {
        want = one_by_one.r(4);
        ++draws;
      } while ((allowed >> want & 1u) == 0);
      long_runs += draws > 4;

      RandomGenerator g([] { return 0u; });
      g.set_state(start);
      ASSERT_EQ(g.r4_until(allowed), want) << "state " << start << ", allowed " << allowed;
      ASSERT_EQ(g.state(), one_by_one.state()) << "state " << start << ", allowed " << allowed;
      ASSERT_EQ(g.draws(), static_cast<std::uint64_t>(draws))
          << "state " << start << ", allowed " << allowed;
      ASSERT_EQ(one_by_one.draws(), static_cast<std::uint64_t>(draws));
    }
  }
  EXPECT_GT(long_runs, 100);
}

TEST(Random, ReseedInTheSameMillisecondKeepsTheState) {
  std::deque<std::uint32_t> clock = {500, 500, 501, 500};
  RandomGenerator g([&] {
    const auto v = clock.front();
    clock.pop_front();
    return v;
  });
  g.reseed();
  EXPECT_EQ(g.state(), 500u);
  const std::uint32_t a = g.r(100);
  const std::uint32_t state_after = g.state();
  g.reseed();  // still millisecond 500: the state goes on
  EXPECT_EQ(g.state(), state_after);
  (void)a;
  g.r(100);
  EXPECT_EQ(g.state(), state_after * 134775813u + 1u);
  g.reseed();  // a new millisecond sets the state exactly
  EXPECT_EQ(g.state(), 501u);
  g.reseed();  // an earlier millisecond again is a new reseed too
  EXPECT_EQ(g.state(), 500u);
}

// The published known-answer vectors of Philox4x32-10: counter and key all
// zero, all ones, and the digits of pi. The last has a different value in
// every word, so it also pins which word is multiplied by which constant and
// where each key word goes.
TEST(Philox, PublishedVectors) {
  const struct {
    PhiloxCounter counter;
    PhiloxKey key;
    PhiloxBlock expected;
  } cases[] = {
      {{0, 0, 0, 0}, {0, 0}, {0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}},
      {{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff},
       {0xffffffff, 0xffffffff},
       {0x408f276d, 0x41c83b0e, 0xa20bc7c6, 0x6d5451fd}},
      {{0x243f6a88, 0x85a308d3, 0x13198a2e, 0x03707344},
       {0xa4093822, 0x299f31d0},
       {0xd16cfe09, 0x94fdcceb, 0x5001e420, 0x24126ea1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.counter[0] << " " << c.key[0]);
    EXPECT_EQ(philox4x32_10(c.counter, c.key), c.expected);
  }
}

namespace {

// The first `count` words of a stream.
std::vector<std::uint32_t> stream_words(std::uint64_t seed, StreamKind kind, std::uint64_t number,
                                        int count) {
  RandomStream s(seed, kind, number);
  std::vector<std::uint32_t> words(static_cast<std::size_t>(count));
  for (auto& w : words) w = s.u32();
  return words;
}

// Pearson's chi-square of counts against equal expected counts.
double chi_square(const std::vector<std::int64_t>& counts) {
  double total = 0;
  for (const auto c : counts) total += static_cast<double>(c);
  const double expected = total / static_cast<double>(counts.size());
  double chi2 = 0;
  for (const auto c : counts)
    chi2 += (static_cast<double>(c) - expected) * (static_cast<double>(c) - expected) / expected;
  return chi2;
}

// The chi-square over `cells` cells (cells - 1 degrees of freedom) that is
// exceeded with probability 0.001.
double chi_square_limit(std::size_t cells) {
  const std::map<std::size_t, double> limits = {
      {3, 13.816}, {4, 16.266}, {7, 22.458}, {10, 27.877}};
  return limits.at(cells);
}

}  // namespace

// The words of a stream are the Philox blocks at the counters its header
// names, word 0 first, block after block; seed 0, the first kind and number 0
// make the all-zero published vector. What every run beyond the window's
// limits draws rests on this layout.
TEST(RandomStream, DrawsTheBlocksOfItsCounters) {
  EXPECT_EQ(stream_words(0, StreamKind::source_lattice, 0, 4),
            (std::vector<std::uint32_t>{0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}));

  const struct {
    std::uint64_t seed;
    StreamKind kind;
    std::uint64_t number;
  } cases[] = {
      {1, StreamKind::source_lattice, 0},
      {0x0123456789abcdefu, StreamKind::attempt, 0x00000002fedcba98u},
      {~std::uint64_t{0}, StreamKind::cluster_walks, RandomStream::kNumberLimit - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", number " << c.number);
    const PhiloxKey key = {static_cast<std::uint32_t>(c.seed),
                           static_cast<std::uint32_t>(c.seed >> 32)};
    const std::uint32_t c3 =
        static_cast<std::uint32_t>(c.number >> 32) | static_cast<std::uint32_t>(c.kind) << 30;
    std::vector<std::uint32_t> expected;
    for (std::uint32_t b = 0; b < 3; ++b)
      for (const auto w : philox4x32_10({b, 0, static_cast<std::uint32_t>(c.number), c3}, key))
        expected.push_back(w);
    EXPECT_EQ(stream_words(c.seed, c.kind, c.number, 12), expected);

    // uniform01 takes two words, the first as the upper 32 of its 53 bits.
    RandomStream s(c.seed, c.kind, c.number);
    EXPECT_EQ(s.uniform01(), std::ldexp(static_cast<double>(expected[0]), -32) +
                                 std::ldexp(static_cast<double>(expected[1] >> 11), -53));
    EXPECT_EQ(s.u32(), expected[2]);
  }
  EXPECT_THROW(RandomStream(1, StreamKind::attempt, RandomStream::kNumberLimit), std::out_of_range);
  EXPECT_THROW(RandomStream(1, StreamKind::attempt, ~std::uint64_t{0}), std::out_of_range);
  // Kind 4 would alias kind 0 in the counter's two bits.
  EXPECT_THROW(RandomStream(1, static_cast<StreamKind>(4), 0), std::out_of_range);
}

// The same (seed, kind, number) draws the same numbers every time; changing
// any one of them, in a low or a high bit, gives a stream that shares no run
// of words with the first: not the same words, and not the same words further
// along (as a stream whose number shifted its counter would).
TEST(RandomStream, EachNameIsAStreamOfItsOwn) {
  constexpr std::uint64_t kSeed = 20240611;
  constexpr std::uint64_t kNumber = 17;
  const auto base = stream_words(kSeed, StreamKind::attempt, kNumber, 4096);

  RandomStream a(kSeed, StreamKind::attempt, kNumber), b(kSeed, StreamKind::attempt, kNumber);
  for (int k = 0; k < 10000; ++k) {
    ASSERT_EQ(a.uniform(static_cast<std::uint32_t>(k) + 1),
              b.uniform(static_cast<std::uint32_t>(k) + 1));
    ASSERT_EQ(a.uniform01(), b.uniform01());
  }

  const struct {
    const char* change;
    std::uint64_t seed;
    StreamKind kind;
    std::uint64_t number;
  } cases[] = {
      {"seed + 1", kSeed + 1, StreamKind::attempt, kNumber},
      {"seed bit 40", kSeed ^ std::uint64_t{1} << 40, StreamKind::attempt, kNumber},
      {"seed bit 63", kSeed ^ std::uint64_t{1} << 63, StreamKind::attempt, kNumber},
      {"source lattice", kSeed, StreamKind::source_lattice, kNumber},
      {"cluster walks", kSeed, StreamKind::cluster_walks, kNumber},
      {"number + 1", kSeed, StreamKind::attempt, kNumber + 1},
      {"number - 1", kSeed, StreamKind::attempt, kNumber - 1},
      {"number bit 40", kSeed, StreamKind::attempt, kNumber ^ std::uint64_t{1} << 40},
      {"number bit 61", kSeed, StreamKind::attempt, kNumber ^ std::uint64_t{1} << 61},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    const auto other = stream_words(c.seed, c.kind, c.number, 4096);
    int same_place = 0;
    for (std::size_t k = 0; k < base.size(); ++k) same_place += base[k] == other[k];
    EXPECT_LE(same_place, 1);
    // Neither stream's first four words appear anywhere in the other's start.
    const auto start_found_in = [](const std::vector<std::uint32_t>& start,
                                   const std::vector<std::uint32_t>& words) {
      return std::search(words.begin(), words.end(), start.begin(), start.begin() + 4) -
             words.begin();
    };
    EXPECT_EQ(start_found_in(other, base), 4096) << "the other starts within this stream";
    EXPECT_EQ(start_found_in(base, other), 4096) << "this stream starts within the other";
  }
}

// uniform(n) is exactly uniform: chi-square over the n results for small n,
// at the 0.1 % level with a fixed seed (the test is deterministic). For
// n = 3 x 2^30 a quarter of the words must be rejected: drawing u mod n would
// give the lowest third of the range half of the time, and the multiplication
// without rejection would give multiples of 3 half of the time; both
// partitions are tested.
TEST(RandomStream, UniformBelowNIsUnbiased) {
  constexpr int kDraws = 300000;
  for (const std::uint32_t n : {3u, 4u, 7u}) {
    SCOPED_TRACE(n);
    RandomStream s(7, StreamKind::cluster_walks, n);
    std::vector<std::int64_t> counts(n);
    for (int k = 0; k < kDraws; ++k) {
      const std::uint32_t r = s.uniform(n);
      ASSERT_LT(r, n);
      ++counts[r];
    }
    EXPECT_LT(chi_square(counts), chi_square_limit(n)) << testing::PrintToString(counts);
  }

  constexpr std::uint32_t kLarge = 3u << 30;
  RandomStream s(7, StreamKind::cluster_walks, kLarge);
  std::vector<std::int64_t> thirds(3), residues(3);
  for (int k = 0; k < kDraws; ++k) {
    const std::uint32_t r = s.uniform(kLarge);
    ASSERT_LT(r, kLarge);
    ++thirds[r >> 30];
    ++residues[r % 3];
  }
  EXPECT_LT(chi_square(thirds), chi_square_limit(3)) << testing::PrintToString(thirds);
  EXPECT_LT(chi_square(residues), chi_square_limit(3)) << testing::PrintToString(residues);

  RandomStream edges(7, StreamKind::attempt, 0);
  bool top_seen = false;
  for (int k = 0; k < 1000; ++k) {
    EXPECT_EQ(edges.uniform(0), 0u);
    EXPECT_EQ(edges.uniform(1), 0u);
    top_seen |= edges.uniform(0xFFFFFFFFu) >= 0xF0000000u;
  }
  EXPECT_TRUE(top_seen);
}

// uniform01 lies in [0, 1) on the grid of 2^-53, uses the bits below 2^-32
// (a one-word double would not), and fills ten equal bins evenly.
TEST(RandomStream, UniformInUnitIntervalHasFiftyThreeBits) {
  constexpr int kDraws = 200000;
  RandomStream s(11, StreamKind::source_lattice, 3);
  std::vector<std::int64_t> bins(10);
  int below_two_to_minus_32 = 0;
  for (int k = 0; k < kDraws; ++k) {
    const double x = s.uniform01();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    const double scaled = std::ldexp(x, 53);
    ASSERT_EQ(scaled, std::floor(scaled)) << x;
    below_two_to_minus_32 += std::ldexp(x, 32) != std::floor(std::ldexp(x, 32));
    ++bins[static_cast<std::size_t>(x * 10)];
  }
  EXPECT_GT(below_two_to_minus_32, kDraws * 99 / 100);
  EXPECT_LT(chi_square(bins), chi_square_limit(10)) << testing::PrintToString(bins);
}

// A stream made on its own draws what it draws when made among others: the
// streams 0..9 of each kind made in order and drawn in turn, a few draws at a
// time, against stream 5 made first and alone, and the rest made in reverse.
// A copy taken midway goes on as the original does.
TEST(RandomStream, MakingAStreamOutOfOrderDrawsTheSame) {
  constexpr std::uint64_t kSeed = 86399999;
  constexpr int kStreams = 10, kRounds = 50;
  const auto draw_some = [](RandomStream& s, int round, std::vector<double>& out) {
    for (int k = 0; k <= round % 5; ++k) out.push_back(s.uniform(4));
    out.push_back(s.uniform01());
    out.push_back(s.u32());
  };
  for (const auto kind :
       {StreamKind::source_lattice, StreamKind::attempt, StreamKind::cluster_walks}) {
    SCOPED_TRACE(static_cast<int>(kind));
    std::vector<RandomStream> in_order;
    std::vector<std::vector<double>> drawn_in_order(kStreams);
    for (int n = 0; n < kStreams; ++n) in_order.emplace_back(kSeed, kind, n);
    for (int round = 0; round < kRounds; ++round)
      for (int n = 0; n < kStreams; ++n) draw_some(in_order[n], round, drawn_in_order[n]);

    std::vector<int> order = {5};
    for (int n = kStreams - 1; n >= 0; --n)
      if (n != 5) order.push_back(n);
    for (const int n : order) {
      RandomStream alone(kSeed, kind, static_cast<std::uint64_t>(n));
      std::vector<double> drawn;
      std::optional<RandomStream> copy;
      std::vector<double> drawn_by_copy;
      for (int round = 0; round < kRounds; ++round) {
        if (round == kRounds / 2) {
          copy = alone;
          drawn_by_copy = drawn;
        }
        draw_some(alone, round, drawn);
        if (copy) draw_some(*copy, round, drawn_by_copy);
      }
      ASSERT_EQ(drawn, drawn_in_order[static_cast<std::size_t>(n)]) << "stream " << n;
      ASSERT_EQ(drawn_by_copy, drawn) << "copy of stream " << n;
    }
  }
}

TEST(Cp1251, BelarusianLettersAndAscii) {
  EXPECT_EQ(utf8_to_cp1251("AZ az 09"), "AZ az 09");
  EXPECT_EQ(utf8_to_cp1251("АЯая"), "\xC0\xDF\xE0\xFF");
  EXPECT_EQ(utf8_to_cp1251("ІіЎўЁё"), "\xB2\xB3\xA1\xA2\xA8\xB8");
  EXPECT_EQ(utf8_to_cp1251("€"), "\x88");
}

// The published test vectors of SHA-256, fed whole and in pieces that cross
// the 64-byte blocks at every offset.
TEST(Sha256, PublishedVectors) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
       "nopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.substr(0, 20));
    EXPECT_EQ(sha256_hex(c.message), c.digest);
    if (c.message.size() > 1000) continue;
    for (std::size_t cut = 0; cut <= c.message.size(); ++cut) {
      Sha256 h;
      h.update(std::string_view(c.message).substr(0, cut));
      h.update(std::string_view(c.message).substr(cut));
      ASSERT_EQ(h.hex_digest(), c.digest) << "cut at " << cut;
    }
  }
  // A message of 55, 56 and 64 bytes: the length fits in the last block or
  // takes a block of its own.
  EXPECT_EQ(sha256_hex(std::string(55, 'a')),
            "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
  EXPECT_EQ(sha256_hex(std::string(56, 'a')),
            "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
  EXPECT_EQ(sha256_hex(std::string(64, 'a')),
            "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

TEST(RandomId, ThirtyTwoHexDigitsNeverTheSame) {
  std::set<std::string> ids;
  for (int k = 0; k < 100; ++k) {
    const std::string id = random_hex_id();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 100u);
}

TEST(MemoryAvailable, TheLeastRoomAndItsLimitAreTaken) {
  constexpr std::uint64_t MiB = 1024 * 1024;
  const auto readings =
      [](std::optional<std::uint64_t> machine, std::optional<std::uint64_t> cgroup_limit,
         std::optional<std::uint64_t> as_limit, std::optional<std::uint64_t> data_limit) {
        MemoryReadings r;
        r.mem_available = machine;
        r.cgroup_limit = cgroup_limit;
        r.cgroup_used = 100 * MiB;
        r.address_space_limit = as_limit;
        r.address_space_used = 300 * MiB;
        r.data_limit = data_limit;
        r.data_used = 50 * MiB;
        return r;
      };
  const std::nullopt_t none = std::nullopt;
  const struct {
    const char* name;
    MemoryReadings readings;
    MemoryBound bound;
    std::uint64_t bytes;
    std::uint64_t limit;
  } cases[] = {
      {"no limit but the machine", readings(8000 * MiB, none, none, none), MemoryBound::machine,
       8000 * MiB, 0},
      {"the control group below the machine", readings(8000 * MiB, 1100 * MiB, none, none),
       MemoryBound::control_group, 1000 * MiB, 1100 * MiB},
      {"ulimit -v less what the process holds", readings(8000 * MiB, 2000 * MiB, 1000 * MiB, none),
       MemoryBound::address_space, 700 * MiB, 1000 * MiB},
      {"ulimit -d less the data segment", readings(8000 * MiB, none, 1000 * MiB, 400 * MiB),
       MemoryBound::data_segment, 350 * MiB, 400 * MiB},
      {"a limit below what is used leaves nothing", readings(8000 * MiB, none, 200 * MiB, none),
       MemoryBound::address_space, 0, 200 * MiB},
      {"a process limit without MemAvailable", readings(none, none, 1000 * MiB, none),
       MemoryBound::address_space, 700 * MiB, 1000 * MiB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<MemoryRoom> room = least_room(c.readings);
    ASSERT_TRUE(room.has_value());
    EXPECT_EQ(room->bound, c.bound);
    EXPECT_EQ(room->bytes, c.bytes);
    EXPECT_EQ(room->limit, c.limit);
  }
  // A limit whose use could not be read says nothing; nothing read, no room.
  MemoryReadings unread;
  unread.address_space_limit = 10 * MiB;
  unread.cgroup_limit = 10 * MiB;
  EXPECT_FALSE(least_room(unread).has_value());
}

TEST(MemoryAvailable, UlimitsOfTheProcessAreRead) {
  // In a child, whose limits end with it: a soft limit of the address space
  // 64 MiB above what the process holds leaves about 64 MiB; one of the data
  // segment 32 MiB above its data, about 32 MiB.
  constexpr std::uint64_t MiB = 1024 * 1024;
  const struct {
    int resource;
    MemoryBound bound;
    std::uint64_t room;
  } cases[] = {{RLIMIT_AS, MemoryBound::address_space, 64 * MiB},
               {RLIMIT_DATA, MemoryBound::data_segment, 32 * MiB}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bound == MemoryBound::address_space ? "RLIMIT_AS" : "RLIMIT_DATA");
    const pid_t pid = ::fork();
    if (pid == 0) {
      // What the process holds, from the same file the reading takes it from.
      std::ifstream status("/proc/self/status");
      std::uint64_t held_kb = 0;
      for (std::string name; status >> name;) {
        if (name == (c.resource == RLIMIT_AS ? "VmSize:" : "VmData:")) {
          status >> held_kb;
          break;
        }
        status.ignore(4096, '\n');
      }
      const rlimit limit{held_kb * 1024 + c.room, RLIM_INFINITY};
      if (held_kb == 0 || ::setrlimit(c.resource, &limit) != 0) ::_exit(10);
      const std::optional<MemoryRoom> room = memory_available();
      if (!room) ::_exit(11);
      if (room->bound != c.bound) ::_exit(12);
      if (room->limit != limit.rlim_cur) ::_exit(13);
      // Within 4 MiB of it: reading allocates a little.
      if (room->bytes > c.room || room->bytes + 4 * MiB < c.room) ::_exit(14);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no limit set, 11 no room, 12 another bound, 13 "
                                         "another limit, 14 another room";
  }
}

TEST(UsableCores, TheQuotaFilesOfBothVersions) {
  const std::nullopt_t none = std::nullopt;
  const struct {
    const char* cpu_max;
    std::optional<unsigned> cores;
  } v2[] = {
      {"max 100000\n", none},
      {"200000 100000\n", 2},
      {"150000 100000\n", 2},  // a core and a half: the half is a second core's work
      {"50000 100000\n", 1},
      {"100000 100000", 1},
      {"1000 1000000", 1},
      {"6400000 100000", 64},
      {"", none},
      {"max", none},
      {"200000", none},
      {"200000 100000 1", none},
      {"200000 0", none},
      {"0 100000", none},
      {"-1 100000", none},
      {"2e5 100000", none},
      {"200000 100000x", none},
      {"99999999999999999999 100000", none},  // beyond 64 bits
  };
  for (const auto& c : v2) {
    SCOPED_TRACE(c.cpu_max);
    EXPECT_EQ(cpu_max_cores(c.cpu_max), c.cores);
  }
  const struct {
    const char* quota;
    const char* period;
    std::optional<unsigned> cores;
  } v1[] = {
      {"-1\n", "100000\n", none},  {"200000\n", "100000\n", 2},
      {"250000\n", "100000\n", 3}, {"50000\n", "100000\n", 1},
      {"-2\n", "100000\n", none},  {"200000\n", "0\n", none},
      {"", "100000\n", none},      {"200000 100000\n", "100000\n", none},
  };
  for (const auto& c : v1) {
    SCOPED_TRACE(std::string(c.quota) + " / " + c.period);
    EXPECT_EQ(cfs_quota_cores(c.quota, c.period), c.cores);
  }
}

TEST(UsableCores, TheGroupOfTheProcessAndWhereItIsMounted) {
  const std::nullopt_t none = std::nullopt;
  const struct {
    const char* name;
    const char* proc_self_cgroup;
    std::optional<std::string> unified;
    std::optional<std::string> cpu;
  } groups[] = {
      {"cgroup v2", "0::/user.slice/user-1000.slice/session-2.scope\n",
       "/user.slice/user-1000.slice/session-2.scope", none},
      {"cgroup v1 of a Slurm job",
       "12:cpuset:/slurm/uid_1000/job_7\n11:cpuacct:/other\n4:cpu,cpuacct:/"
       "slurm/uid_1000/job_7\n"
       "1:name=systemd:/init.scope\n",
       none, "/slurm/uid_1000/job_7"},
      {"both, the unified hierarchy without controllers", "1:cpu:/\n0::/init.scope\n",
       "/init.scope", "/"},
      {"neither", "1:name=systemd:/a\n2:cpuset:/b", none, none},
      {"a path with a colon", "0::/a:b\n", "/a:b", none},
      {"lines that are no group", "garbage\n0:\n\n", none, none},
  };
  for (const auto& c : groups) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(process_cgroup(c.proc_self_cgroup, CgroupHierarchy::unified), c.unified);
    EXPECT_EQ(process_cgroup(c.proc_self_cgroup, CgroupHierarchy::cpu), c.cpu);
  }

  const char* const hybrid =
      "32 23 0:29 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
      "33 32 0:30 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:9 - cgroup "
      "cgroup rw,cpu,cpuacct\n"
      "34 32 0:31 / /sys/fs/cgroup/cpuset rw,relatime - cgroup cgroup "
      "rw,cpuset\n"
      "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
  // A container sees its own group as the root of the mount.
  const char* const container =
      "700 690 0:40 /docker/ab12 /sys/fs/cgroup "
      "ro,nosuid - cgroup2 cgroup rw\n";
  const char* const escaped = "50 1 0:41 / /mnt/cgroup\\040two rw - cgroup2 none rw\n";
  const struct {
    const char* name;
    const char* mountinfo;
    CgroupHierarchy hierarchy;
    const char* group;
    std::optional<std::string> mount_point;
    std::string path;
  } places[] = {
      {"v2 mounted whole", "24 1 0:22 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw,nsdelegate\n",
       CgroupHierarchy::unified, "/a/b", "/sys/fs/cgroup", "/a/b"},
      {"v2 at the root group", "24 1 0:22 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
       CgroupHierarchy::unified, "/", "/sys/fs/cgroup", ""},
      {"hybrid: unified", hybrid, CgroupHierarchy::unified, "/init.scope", "/sys/fs/cgroup/unified",
       "/init.scope"},
      {"hybrid: v1 cpu, not cpuset", hybrid, CgroupHierarchy::cpu, "/job",
       "/sys/fs/cgroup/cpu,cpuacct", "/job"},
      {"a container's own group", container, CgroupHierarchy::unified, "/docker/ab12",
       "/sys/fs/cgroup", ""},
      {"a group below the container's", container, CgroupHierarchy::unified, "/docker/ab12/x",
       "/sys/fs/cgroup", "/x"},
      {"a group outside the mount's root", container, CgroupHierarchy::unified, "/docker/ab123",
       "/sys/fs/cgroup", ""},
      {"a blank in the mount point", escaped, CgroupHierarchy::unified, "/g", "/mnt/cgroup two",
       "/g"},
      {"no v1 cpu mounted", escaped, CgroupHierarchy::cpu, "/g", none, ""},
      {"no cgroup mounted", "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n", CgroupHierarchy::unified, "/",
       none, ""},
  };
  for (const auto& c : places) {
    SCOPED_TRACE(c.name);
    const std::optional<CgroupPlace> place = cgroup_place(c.mountinfo, c.hierarchy, c.group);
    ASSERT_EQ(place.has_value(), c.mount_point.has_value());
    if (!place) continue;
    EXPECT_EQ(place->mount_point, *c.mount_point);
    EXPECT_EQ(place->path, c.path);
  }
}

TEST(UsableCores, TheAffinityMaskLimitedByTheLeastQuotaAbove) {
  const char* const v2_mount = "24 1 0:22 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n";
  const char* const v1_mount = "33 1 0:30 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n";
  const char* const hybrid_mounts =
      "33 1 0:30 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n"
      "42 1 0:39 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n";
  using Files = std::map<std::string, std::string>;
  const struct {
    const char* name;
    unsigned affinity;
    const char* proc_self_cgroup;
    const char* mountinfo;
    Files files;
    unsigned cores;
  } cases[] = {
      {"no quota", 8, "0::/a/b\n", v2_mount, {{"/sys/fs/cgroup/a/b/cpu.max", "max 100000\n"}}, 8},
      {"the group's quota",
       8,
       "0::/a/b\n",
       v2_mount,
       {{"/sys/fs/cgroup/a/b/cpu.max", "150000 100000\n"}},
       2},
      {"a quota on the group above",
       8,
       "0::/a/b\n",
       v2_mount,
       {{"/sys/fs/cgroup/a/b/cpu.max", "max 100000\n"},
        {"/sys/fs/cgroup/a/cpu.max", "300000 100000\n"}},
       3},
      {"the least of the groups",
       8,
       "0::/a/b\n",
       v2_mount,
       {{"/sys/fs/cgroup/a/b/cpu.max", "400000 100000\n"},
        {"/sys/fs/cgroup/a/cpu.max", "300000 100000\n"}},
       3},
      {"an affinity mask below the quota",
       2,
       "0::/a\n",
       v2_mount,
       {{"/sys/fs/cgroup/a/cpu.max", "400000 100000\n"}},
       2},
      {"less than a core",
       8,
       "0::/a\n",
       v2_mount,
       {{"/sys/fs/cgroup/a/cpu.max", "50000 100000\n"}},
       1},
      {"a text not understood",
       8,
       "0::/a\n",
       v2_mount,
       {{"/sys/fs/cgroup/a/cpu.max", "lots\n"}},
       8},
      {"no file to read", 8, "0::/a\n", v2_mount, {}, 8},
      {"v1 without a quota",
       4,
       "3:cpu,cpuacct:/job\n",
       v1_mount,
       {{"/sys/fs/cgroup/cpu/job/cpu.cfs_quota_us", "-1\n"},
        {"/sys/fs/cgroup/cpu/job/cpu.cfs_period_us", "100000\n"}},
       4},
      {"v1 with a quota",
       4,
       "3:cpu,cpuacct:/job\n",
       v1_mount,
       {{"/sys/fs/cgroup/cpu/job/cpu.cfs_quota_us", "200000\n"},
        {"/sys/fs/cgroup/cpu/job/cpu.cfs_period_us", "100000\n"}},
       2},
      {"v1's quota on a hybrid system",
       4,
       "1:cpu:/job\n0::/job\n",
       hybrid_mounts,
       {{"/sys/fs/cgroup/cpu/job/cpu.cfs_quota_us", "100000\n"},
        {"/sys/fs/cgroup/cpu/job/cpu.cfs_period_us", "100000\n"}},
       1},
      {"no group read", 4, "", v2_mount, {{"/sys/fs/cgroup/cpu.max", "100000 100000\n"}}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TextOfFile read = [&c](const std::string& path) -> std::optional<std::string> {
      const auto at = c.files.find(path);
      if (at == c.files.end()) return std::nullopt;
      return at->second;
    };
    EXPECT_EQ(usable_cores_of(c.affinity, c.proc_self_cgroup, c.mountinfo, read), c.cores);
  }
}

TEST(UsableCores, TheAffinityMaskIsCounted) {
  // In a child, whose mask ends with it: the first CPU alone, then the first
  // two when the process may use two.
  cpu_set_t mask;
  CPU_ZERO(&mask);
  ASSERT_EQ(::sched_getaffinity(0, sizeof mask, &mask), 0);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu)
    if (CPU_ISSET(cpu, &mask)) cpus.push_back(cpu);
  ASSERT_FALSE(cpus.empty());
  for (std::size_t count = 1; count <= cpus.size(); ++count) {
    SCOPED_TRACE(count);
    const pid_t pid = ::fork();
    if (pid == 0) {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (std::size_t i = 0; i < count; ++i) CPU_SET(cpus[i], &set);
      if (::sched_setaffinity(0, sizeof set, &set) != 0) ::_exit(10);
      if (affinity_cpus() != count) ::_exit(11);
      // A quota can only lower it.
      if (usable_cores() < 1 || usable_cores() > count) ::_exit(12);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 the mask not set, 11 another count, 12 beyond it";
  }
}
// Only a regular file of its own is read, up to the limit given and never
// beyond the size it had when opened; anything else is refused at once,
// naming the file and what it is, without waiting on a FIFO or reading a
// device that never ends.
TEST(ReadFile, OnlyARegularFileWithinItsLimit) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("percsim-read-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "f";
  const auto write = [](const fs::path& at, const std::string& text) {
    std::ofstream(at, std::ios::binary) << text;
  };
  const struct {
    const char* name;
    std::function<void()> make;
    const char* message;  // nothing: read
  } cases[] = {
      {"a regular file", [&] { write(file, "abc\ndef"); }, nullptr},
      {"one at its limit", [&] { write(file, std::string(8, 'x')); }, nullptr},
      {"one above its limit", [&] { write(file, std::string(9, 'x')); },
       "f is 9 bytes, more than such a file can be (8 bytes)"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
       "f is not a regular file (a FIFO)"},
      {"a link to a regular file",
       [&] {
         write(dir / "target", "abc");
         fs::create_symlink(dir / "target", file);
       },
       "f is not a regular file (a symbolic link)"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); },
       "f is not a regular file (a symbolic link)"},
      {"a link to nothing", [&] { fs::create_symlink(dir / "nothing", file); },
       "f is not a regular file (a symbolic link)"},
      {"a directory", [&] { fs::create_directory(file); }, "f is not a regular file (a directory)"},
      {"a socket",
       [&] {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(file.string().size(), sizeof address.sun_path);
         file.string().copy(address.sun_path, file.string().size());
         ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(s);
       },
       "f is not a regular file (a socket)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file);
    fs::remove_all(dir / "target");
    c.make();
    try {
      const std::string text = read_regular_file(file, 8);
      EXPECT_EQ(c.message, nullptr) << "read " << text.size() << " bytes";
    } catch (const FileRefused& e) {
      ASSERT_NE(c.message, nullptr) << e.what();
      EXPECT_EQ(e.what(), file.parent_path().string() + "/" + c.message);
    }
  }

  // Missing: an IoError with the system's reason, for the front ends' words.
  fs::remove_all(file);
  try {
    read_regular_file(file, 8);
    ADD_FAILURE() << "read";
  } catch (const IoError& e) {
    ASSERT_TRUE(e.failure());
    EXPECT_EQ(e.failure()->reason, std::errc::no_such_file_or_directory);
  }

  // A file that grows after it was opened is read as it was: its lines
  // through a stream, up to the size found.
  write(file, "one\ntwo\n");
  ReadOnlyFile open(file, 100);
  EXPECT_EQ(open.size(), 8u);
  write(file, "one\ntwo\nthree and more than the limit allows, after the open\n");
  std::istream in(&open);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  fs::remove_all(dir);
}

// Bytes of every value in an order of their own, so that a piece read twice,
// skipped or out of place changes the text.
std::string varied_bytes(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 7919 + i / 251) & 0xff);
  return text;
}

TEST(ReadFile, ReadsOfAnySizeGiveTheBytesInOrder) {
  namespace fs = std::filesystem;
  const fs::path file =
      fs::temp_directory_path() / ("percsim-pieces-" + std::to_string(::getpid()));
  const std::string text = varied_bytes((std::size_t{3} << 20) + 17);
  std::ofstream(file, std::ios::binary) << text;
  // Small reads through the buffer, large ones past it, and their mixtures.
  const std::vector<std::vector<std::streamsize>> requests = {
      {1 << 20}, {5, 1 << 20, 3, 70000}, {65535, 65537}, {1}};
  for (const auto& sizes : requests) {
    SCOPED_TRACE(sizes.front());
    ReadOnlyFile in(file, kAnySize);
    std::string read;
    std::vector<char> piece(std::size_t{1} << 20);
    for (std::size_t n = 0;; ++n) {
      const std::streamsize want = sizes[n % sizes.size()];
      const std::streamsize got = in.sgetn(piece.data(), want);
      read.append(piece.data(), static_cast<std::size_t>(got));
      if (got < want) break;
    }
    EXPECT_EQ(read.size(), text.size());
    EXPECT_TRUE(read == text);
  }
  fs::remove(file);
}

TEST(ReplaceFile, AWrittenFileComesWithTheSizeAndChecksumOfItsBytes) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("percsim-written-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "table.csv";
  // Pieces as the writers hand them on: none, one, and many that cross the
  // writer's buffer of 256 KiB several times, some formed in the buffer.
  const std::string big = varied_bytes(std::size_t{3} << 20);
  const struct {
    const char* name;
    std::vector<std::string_view> pieces;
    bool in_buffer;
  } cases[] = {
      {"empty", {}, false},
      {"one line", {"abc\n"}, false},
      {"one piece past the buffer", {std::string_view(big).substr(0, (1 << 18) + 1)}, false},
      {"many pieces",
       {std::string_view(big).substr(0, 99999), std::string_view(big).substr(99999)},
       false},
      {"formed in the buffer", {std::string_view(big).substr(0, 700001), "x", "yz\n"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PartFile part(file);
    std::string whole;
    for (const std::string_view piece : c.pieces) {
      if (c.in_buffer) {
        part.buffer().append(piece);
        part.append({});
      } else {
        part.append(piece);
      }
      whole.append(piece);
    }
    const WrittenFile written = part.commit();
    ASSERT_EQ(read_regular_file(file, kAnySize), whole);
    EXPECT_EQ(written, (WrittenFile{whole.size(), sha256_hex(whole)}));
  }
  // A file replaced comes with its final bytes.
  replace_file(file, big);
  EXPECT_EQ(replace_file(file, "final\n"), (WrittenFile{6, sha256_hex("final\n")}));
  fs::remove_all(dir);
}

TEST(ReplaceFile, AFileTheDiskCannotHoldFailsNamingItAndLeavesThePreviousOne) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("percsim-no-room-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "table.csv";
  replace_file(file, "before\n");
  // No room at all, room for part of the first buffer written, for several.
  for (const rlim_t room : {rlim_t{0}, rlim_t{100000}, rlim_t{700000}}) {
    SCOPED_TRACE(room);
    try {
      const FileSizeLimit no_room(room);
      PartFile part(file);
      for (int line = 0; line < 1000; ++line) part.append(std::string(999, 'x') + '\n');
      part.commit();
      ADD_FAILURE() << "written";
    } catch (const IoError& e) {
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_regular_file(file, kAnySize), "before\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
  fs::remove_all(dir);
}

// ---------------------------------------------------------------------------
// Tables sized for the run's lattice

TEST(Grid, ATableHoldsExactlyItsSideIndexedFromOne) {
  for (const int side : {2, 7, 401}) {
    SCOPED_TRACE(side);
    ByteMatrix m(side);
    EXPECT_EQ(m.side(), side);
    m.at(1, 1) = 1;
    m.at(side, side) = 2;
    m.at(1, side) = 3;
    EXPECT_EQ(m.at(side, 1), 0);
    EXPECT_EQ(m.at(1, side), 3);
    for (const auto& [i, j] : {std::pair{0, 1}, {1, 0}, {side + 1, 1}, {1, side + 1}, {-1, -1}})
      EXPECT_THROW(m.at(i, j), RangeError) << i << ", " << j;
    EXPECT_THROW(m.fill_square(side + 1, 0), RangeError);
  }
  EXPECT_THROW(ByteMatrix().at(1, 1), RangeError);
  EXPECT_THROW(ByteMatrix(-1), RangeError);
}

// A table grown for a larger lattice keeps what it held where it held it, so
// that a view painted from it afterwards shows what it showed before.
TEST(Grid, GrowingKeepsEveryEntryAndNeverShrinks) {
  ByteMatrix m(3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m.at(i, j) = static_cast<std::uint8_t>(10 * i + j);
  m.ensure_side(5);
  ASSERT_EQ(m.side(), 5);
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j)
      EXPECT_EQ(m.at(i, j), i <= 3 && j <= 3 ? 10 * i + j : 0) << i << ", " << j;
  m.ensure_side(2);
  EXPECT_EQ(m.side(), 5);
  EXPECT_EQ(m.at(3, 3), 33);
}
