// Number rules: rounding, the 6-byte real, number texts, checked integers,
// the random generator and the code page of the run description.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <utility>

#include "base/Checked.h"
#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/Grid.h"
#include "base/NumberText.h"
#include "base/Random.h"
#include "base/RandomId.h"
#include "base/Real48.h"
#include "base/Round.h"
#include "base/Sha256.h"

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
// the same draw, and the same state afterwards, for every set of allowed draws
// and many states, among them runs of more than four refused draws.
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
