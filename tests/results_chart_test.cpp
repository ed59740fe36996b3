// What the results window's charts draw, without a window: the steps a walk
// chart shows, the bins of the threshold histogram, and the sweep table read
// back with the points of its charts.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <numeric>
#include <vector>

#include "ChildProcess.h"
#include "base/Errors.h"
#include "results/ChartSteps.h"
#include "results/Histogram.h"
#include "results/SweepTableFile.h"

namespace {

// Pins the shape of the list: steps 1 to 100 one by one, then a thinning choice capped at 501
// entries. The lengths 100 and 101 sit on both sides of the change, where an entry could be lost
// or doubled.
TEST(ChartSteps, EveryStepOfAShortWalkAndAFewHundredOfALongOne) {
  EXPECT_TRUE(chart_steps(0).empty());
  EXPECT_EQ(chart_steps(1), std::vector<std::size_t>{1});
  for (const std::size_t steps :
       {std::size_t{100}, std::size_t{101}, std::size_t{1000}, std::size_t{65535}}) {
    SCOPED_TRACE(steps);
    const std::vector<std::size_t> ks = chart_steps(steps);
    // Has to be an ASSERT: the loop below indexes ks up to this length and back() needs an entry,
    // so a shorter list would be read past its end.
    ASSERT_GE(ks.size(), std::min<std::size_t>(steps, 100));
    EXPECT_LE(ks.size(), 501u);
    for (std::size_t k = 1; k <= std::min<std::size_t>(steps, 100); ++k) EXPECT_EQ(ks[k - 1], k);
    EXPECT_EQ(ks.back(), steps);  // the fit range usually ends there
    // Strict order also rules out duplicates, which rounding can produce where neighbouring
    // log-spaced steps fall on the same whole number.
    for (std::size_t i = 1; i < ks.size(); ++i) ASSERT_LT(ks[i - 1], ks[i]) << i;
  }
  // Spread evenly in log k: no decade of a long walk is left thin.
  const std::vector<std::size_t> ks = chart_steps(65535);
  // Half open, (from, to], so a step at exactly 10000 counts in the first range and not again in
  // the second.
  const auto in = [&](std::size_t from, std::size_t to) {
    return std::count_if(ks.begin(), ks.end(), [&](std::size_t k) { return k > from && k <= to; });
  };
  // The bounds tell log spacing from linear. 400 steps spread evenly in k from 100 to 65535 would
  // leave about 55 in this decade; spread evenly in log k they give about 142 here and 116 in the
  // range below.
  EXPECT_GT(in(1000, 10000), 100);
  EXPECT_GT(in(10000, 65535), 70);
}

TEST(Histogram, EveryValueLandsInExactlyOneBin) {
  // The expected bin counts cover both few and many values: 1, 3 and 6 values all get 5 bins, 100
  // get 12 and 10000 get 40.
  const struct {
    const char* name;
    std::vector<double> values;
    std::size_t bins;
  } cases[] = {
      {"one value", {0.6}, 5},
      {"equal values", {0.59, 0.59, 0.59}, 5},
      {"spread", {0.55, 0.6, 0.65, 0.57, 0.62, 0.58}, 5},
      {"a hundred", std::vector<double>(100, 0.0), 12},
      {"ten thousand", std::vector<double>(10000, 0.0), 40},
  };
  // Taken by copy because the table is const and the two large cases have their zeros overwritten
  // below.
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    // Dividing by size - 1 puts the last value at the top of the range: with 100 values, i = 99
    // gives 0.5 + 0.2 * 99 / 99 = 0.7.
    if (c.values.size() >= 100)  // 0.5 .. 0.7 in even steps
      for (std::size_t i = 0; i < c.values.size(); ++i)
        c.values[i] = 0.5 + 0.2 * static_cast<double>(i) / static_cast<double>(c.values.size() - 1);
    const Histogram h = histogram_of(c.values);
    // Stops the case on a mismatch, since front(), back() and the middle index below rely on this
    // many bins.
    ASSERT_EQ(h.counts.size(), c.bins);
    // The total catches a value dropped at an edge as well as one counted in two neighbouring
    // bins.
    EXPECT_EQ(std::accumulate(h.counts.begin(), h.counts.end(), std::size_t{0}), c.values.size());
    // These are iterators into c.values, hence the dereferencing below; the vector must not change
    // while they are in use.
    const auto [min, max] = std::minmax_element(c.values.begin(), c.values.end());
    EXPECT_LE(h.low, *min);
    EXPECT_GE(h.high(), *max);
    EXPECT_GT(h.width, 0.0);
    // Separates the cases with a real spread (0.1 or 0.2) from those whose values are all equal,
    // where the range is 0 and a width taken from it would be 0 too.
    if (*max - *min > 1e-3) {
      EXPECT_GE(h.counts.front(), 1u);  // the smallest value
      EXPECT_GE(h.counts.back(), 1u);   // the largest, on the right edge
    } else {                            // a window around them, with the values in its middle
      // 5 / 2 = 2, the middle of bins 0 to 4.
      EXPECT_EQ(h.counts[c.bins / 2], c.values.size());
    }
  }
}

TEST(Histogram, NoValuesGiveNoBinsAndOddValuesAreLeftOut) {
  EXPECT_TRUE(histogram_of({}).empty());
  EXPECT_EQ(histogram_of({}).most(), 0u);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // With nothing finite left, the result is the same as for no input at all, not a set of empty
  // bins.
  EXPECT_TRUE(histogram_of({nan, inf}).empty());
  // Only 0.6 and 0.61 remain. Letting -inf into the range would make the bin width infinite and
  // spoil the bins of the finite values.
  const Histogram h = histogram_of({0.6, nan, 0.61, -inf});
  EXPECT_EQ(std::accumulate(h.counts.begin(), h.counts.end(), std::size_t{0}), 2u);
  // The two remaining values are the smallest and the largest, so they belong in different bins
  // and no bin holds more than one.
  EXPECT_EQ(h.most(), 1u);
}

// A sweep over L0 as `percsim-batch table` writes it: four merged values on
// the finite-size form p = 0.592746 + 0.3 L^(-3/4), a value without a merged
// result, and a single run; h_l is the same in every row.
std::string l0_table() {
  std::string text =
      "directory,runs,seed,L0,h_l,outcome,clusters,walks,threshold_n,threshold_mean,"
      "threshold_se,d_s,d_s_se,d_w,d_w_se,fit_from,fit_to,status\n";
  // Becomes the last digit of both exponents, so each row can be recognised by its values: d_s
  // runs from 1.20 to 1.23 and d_w from 2.80 to 2.83.
  int n = 0;
  for (const int L : {50, 100, 200, 300}) {
    // For L = 100 this is 0.592746 + 0.3 / 31.62 = 0.602233. to_string keeps six decimals, a
    // rounding far below the standard error of 0.0001 written beside it.
    const double p = 0.592746 + 0.3 * std::pow(double(L), -0.75);
    text += "sweep/L0-" + std::to_string(L) + "/merged,3,," + std::to_string(L) +
            ",4,finished,30,3000,90," + std::to_string(p) + ",0.0001,1.2" + std::to_string(n) +
            ",0.01,2.8" + std::to_string(n) + ",0.02,100,1000,merged\n";
    ++n;
  }
  // Everything but the directory, L0 and the status is blank, h_l included; the sweep test expects
  // no other differing edit, so a blank must not count as a difference.
  text += "sweep/L0-400,,,400,,,,,,,,,,,,,,unfinished runs\n";
  // The quoted comma must not split the directory in two, and d_s comes without its error. At L =
  // 150 the form gives about 0.5997, so 0.61 lies clearly above it.
  text += "\"odd, dir\",1,7,150,4,finished,2,20,3,0.61,0.01,1.3,,2.9,0.1,10,100,run\n";
  return text;
}

TEST(SweepTable, AnL0SweepGivesItsPointsItsGapsAndItsFiniteSizeFit) {
  const SweepTable table = sweep_table_from_text(l0_table());
  // The edits are the columns between seed and outcome, kept in the header's order.
  EXPECT_EQ(table.edit_names, (std::vector<std::string>{"L0", "h_l"}));
  ASSERT_EQ(table.rows.size(), 6u);
  EXPECT_EQ(table.rows[5].directory, "odd, dir");
  EXPECT_EQ(table.rows[5].line, 7u);
  EXPECT_EQ(table.rows[4].status, "unfinished runs");
  EXPECT_FALSE(table.rows[4].d_w);

  const SweepAxis axis = sweep_axis(table);
  EXPECT_EQ(axis.edit, "L0");
  EXPECT_TRUE(axis.others.empty());
  EXPECT_TRUE(sweeps_lattice_side(axis));

  const std::vector<SweepPoint> d_w = sweep_points(table, axis, SweepQuantity::d_w);
  ASSERT_EQ(d_w.size(), 5u);  // the unfinished value has none
  EXPECT_EQ(d_w[1].x, 100.0);
  // Exact equality is fair here: the text 2.81 and the literal 2.81 convert to the same double.
  EXPECT_EQ(d_w[1].y, 2.81);
  EXPECT_EQ(d_w[1].se, 0.02);
  EXPECT_TRUE(d_w[3].merged);
  EXPECT_FALSE(d_w[4].merged);  // the single run, drawn apart
  // Row 4 gives no point, so point 4 comes from row 5. A point carries its row because its own
  // index cannot be used to find it in the table.
  EXPECT_EQ(d_w[4].row, 5u);
  // A value without its error is still a point, without an error bar.
  const std::vector<SweepPoint> d_s = sweep_points(table, axis, SweepQuantity::d_s);
  ASSERT_EQ(d_s.size(), 5u);
  EXPECT_FALSE(d_s[4].se);
  // Returns indices into table.rows, not line numbers of the file.
  EXPECT_EQ(rows_without_result(table, SweepQuantity::threshold), std::vector<std::size_t>{4});

  const std::vector<SizePoint> sizes = size_points(table, axis);
  ASSERT_EQ(sizes.size(), 5u);
  // Without the single run, whose L = 150 lies off the form, the fit gives
  // back the threshold of the form.
  const std::vector<SizePoint> merged(sizes.begin(), sizes.begin() + 4);
  // The form's exponent of -3/4 is -1/nu with nu = 4/3, the value for percolation in two
  // dimensions; a different nu would bend these points away from a straight line and shift p_inf.
  const FssFit fit = fit_finite_size(merged, kPercolationNu);
  EXPECT_NEAR(fit.p_inf, 0.592746, 3 * fit.p_inf_se);
}

TEST(SweepTable, TheSweptEditIsTheOneTheRowsDifferIn) {
  const std::string header =
      "directory,runs,seed,a,b,c,outcome,clusters,walks,threshold_n,threshold_mean,"
      "threshold_se,d_s,d_s_se,d_w,d_w_se,fit_from,fit_to,status\n";
  // Fills in the three edits and keeps all other fields alike, so only a, b and c can decide the
  // axis. A value holding a comma has to arrive already quoted.
  const auto row = [](const std::string& a, const std::string& b, const std::string& c) {
    return "d,1,1," + a + "," + b + "," + c + ",finished,1,1,1,0.6,,1.3,,2.8,,1,10,run\n";
  };
  // Alike as numbers: "0,5" is 0.5, " 7" is 7.
  SweepAxis axis = sweep_axis(sweep_table_from_text(header + row("1", "\"0,5\"", "7") +
                                                    row("1", "0.5", " 7") + row("1", "x", "9")));
  EXPECT_EQ(axis.edit, "c");
  EXPECT_EQ(axis.values, (std::vector<std::optional<double>>{7.0, 7.0, 9.0}));
  EXPECT_EQ(axis.others, std::vector<std::string>{"b"});  // differs, but not in numbers
  // Both a and b differ in numbers here; the first in column order becomes the axis and the other
  // is reported in others.
  axis =
      sweep_axis(sweep_table_from_text(header + row("1", "\"0,5\"", "7") + row("2", "0.25", "7")));
  EXPECT_EQ(axis.edit, "a");
  EXPECT_EQ(axis.values[1], 2.0);
  EXPECT_EQ(axis.others, std::vector<std::string>{"b"});

  const struct {
    const char* name;
    std::string rows;
    const char* message;
  } refused[] = {
      {"one row", row("1", "2", "3"), "do not differ"},
      {"no row", "", "no row"},
      {"only words differ", row("1", "x", "3") + row("1", "y", "3"), "not numbers (b)"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    try {
      // Reading and choosing the axis share one try block, so a refusal from either step is
      // checked against the expected message.
      sweep_axis(sweep_table_from_text(header + c.rows));
      ADD_FAILURE() << "accepted";
    } catch (const ConversionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(SweepTable, AMalformedTableIsRefusedNamingWhereAndWhy) {
  const std::string header =
      "directory,runs,seed,L0,outcome,clusters,walks,threshold_n,threshold_mean,"
      "threshold_se,d_s,d_s_se,d_w,d_w_se,fit_from,fit_to,status\n";
  const std::string good = "d,1,1,60,finished,1,1,1,0.6,,1.3,,2.8,,1,10,run\n";
  // Text that cannot be held as a double (abc, 1e999) is "not a number", while inf and nan do
  // parse and are refused as not finite. The count limit 9007199254740992 is 2^53, up to which a
  // double holds every whole number; 4294967295 is 2^32 - 1. A very long field is described by its
  // length instead of being quoted in the message.
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"empty", "", "no header"},
      {"another CSV", "k,clusters,d_s,d_s_se,d_w,d_w_se\n1,2,3,4,5,6\n",
       "line 1 is not the header"},
      {"a column missing", "directory,runs,seed,L0,status\n", "line 1 is not the header"},
      {"a field short", header + good + "d,1,1,60,finished\n", "line 3 has 5 fields"},
      {"a quote left open", header + good + "\"d,1,1\n", "line 3: a quoted field is never closed"},
      {"a stray quote", header + "d\"x,1,1,60,finished,1,1,1,0.6,,1.3,,2.8,,1,10,run\n",
       "line 2: a quote inside a field"},
      {"a word for a number", header + "d,1,1,60,finished,1,1,1,0.6,,1.3,,abc,,1,10,run\n",
       "line 2, column d_w: 'abc' is not a number"},
      {"not finite", header + "d,1,1,60,finished,1,1,1,inf,,1.3,,2.8,,1,10,run\n",
       "line 2, column threshold_mean: 'inf' is not a finite number"},
      {"a threshold above 1", header + "d,1,1,60,finished,1,1,1,1.5,,1.3,,2.8,,1,10,run\n",
       "line 2, column threshold_mean: '1.5' is outside (0, 1]"},
      {"a threshold of 0", header + "d,1,1,60,finished,1,1,1,0,,1.3,,2.8,,1,10,run\n",
       "line 2, column threshold_mean: '0' is outside (0, 1]"},
      {"a negative error", header + "d,1,1,60,finished,1,1,1,0.6,-0.01,1.3,,2.8,,1,10,run\n",
       "line 2, column threshold_se: '-0.01' is outside 0 and above"},
      {"an error not a number", header + "d,1,1,60,finished,1,1,1,0.6,,1.3,nan,2.8,,1,10,run\n",
       "line 2, column d_s_se: 'nan' is not a finite number"},
      {"an exponent beyond a double",
       header + "d,1,1,60,finished,1,1,1,0.6,,1.3,,1e999,,1,10,run\n",
       "line 2, column d_w: '1e999' is not a number"},
      {"an infinite exponent", header + "d,1,1,60,finished,1,1,1,0.6,,-inf,,2.8,,1,10,run\n",
       "line 2, column d_s: '-inf' is not a finite number"},
      {"a negative count", header + "d,1,1,60,finished,1,-5,1,0.6,,1.3,,2.8,,1,10,run\n",
       "line 2, column walks: '-5' is not a whole number 0..9007199254740992"},
      {"a negative number of runs", header + "d,-1,1,60,finished,1,1,1,0.6,,1.3,,2.8,,1,10,run\n",
       "line 2, column runs: '-1' is not a whole number"},
      {"a seed no run has", header + "d,1,86400000,60,finished,1,1,1,0.6,,1.3,,2.8,,1,10,run\n",
       "line 2, column seed: '86400000' is not a whole number 0..86399999"},
      {"a step beyond a walk", header + "d,1,1,60,finished,1,1,1,0.6,,1.3,,2.8,,1,4294967296,run\n",
       "line 2, column fit_to: '4294967296' is not a whole number 0..4294967295"},
      {"a long field in a message",
       header + "d,1,1,60,finished,1,1,1," + std::string(5000, '9') + ",,1.3,,2.8,,1,10,run\n",
       "line 2, column threshold_mean: a text of 5000 bytes is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      sweep_table_from_text(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const ConversionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // CR LF line ends, a quoted line end and a doubled quote read as written.
  const SweepTable t = sweep_table_from_text(
      header + "\"a\r\nb \"\"q\"\"\",1,1,60,finished,1,1,1,0.6,,1.3,,2.8,,1,10,run\r\n" + good);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].directory, "a\r\nb \"q\"");
  EXPECT_EQ(t.rows[0].status, "run");
  EXPECT_EQ(t.rows[1].line, 4u);
}

// The window opens a table the user chose: whatever stands under its name is
// read only as a regular file of a table's size, and refused naming it.
TEST(SweepTable, TheWindowReadsOnlyARegularFileOfATablesSize) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("percsim-table-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path table = dir / "table.csv";
  const std::string header =
      "directory,runs,seed,L0,outcome,clusters,walks,threshold_n,threshold_mean,"
      "threshold_se,d_s,d_s_se,d_w,d_w_se,fit_from,fit_to,status\n";
  // Each make() puts one kind of entry under the same name. A plain open of a FIFO for reading
  // waits for a writer, and /dev/zero never ends, so a reader that did not check the type first
  // would hang or read without limit here.
  const struct {
    const char* name;
    std::function<void()> make;
    const char* message;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(table.c_str(), 0644), 0); },
       "table.csv is not a regular file (a FIFO)"},
      {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", table); },
       "table.csv is not a regular file (a symbolic link)"},
      {"a directory", [&] { std::filesystem::create_directory(table); },
       "table.csv is not a regular file (a directory)"},
      {"larger than a table can be",
       [&] {
         write_file(table, header);
         // One byte over the limit: 64 * 1024 * 1024 + 1 = 67108865. Extending the file avoids
         // building that much text in memory.
         std::filesystem::resize_file(table, kLargestSweepTableBytes + 1);
       },
       "table.csv is 67108865 bytes (64 MiB), more than such a file can be"},
      {"more rows than a table holds",
       [&] {
         std::string text = header;
         const std::string row = "d,,,1,,,,,,,,,,,,,x\n";
         for (std::size_t n = 0; n <= kMostSweepTableRows; ++n) text += row;
         write_file(table, text);
       },
       "line 100002: more than 100000 rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears whatever the previous case left, of any kind; for the symbolic link it removes the
    // link and not its target.
    std::filesystem::remove_all(table);
    c.make();
    try {
      read_sweep_table(table);
      ADD_FAILURE() << "accepted";
    } catch (const SimError& e) {
      EXPECT_NE(std::string(e.what()).find(table.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove_all(table);
  // A regular file under the same name is read in full, which shows that the refusals above come
  // from the entry and not from the path.
  write_file(table, l0_table());
  EXPECT_EQ(read_sweep_table(table).rows.size(), 6u);
  std::filesystem::remove_all(dir);
}

// The window's finite-size chart on rows that allow no fit: a reason, never a
// line through NaN.
TEST(SweepTable, RowsThatAllowNoFiniteSizeFitSaySo) {
  // With weights of 1/se^2, an error of 1e-300 overflows to infinity and one of 1e300 underflows
  // to 0. Sides near 1e300 give L^(-3/4) near 1e-225, whose squares also vanish. The last two
  // cases are refused for their input: too few sides, or an error of 0.
  const struct {
    const char* name;
    std::vector<SizePoint> sizes;
    const char* message;
  } cases[] = {
      {"errors too small to weigh", {{50, 0.60, 1e-300}, {100, 0.59, 1e-300}}, "no finite value"},
      {"errors too large to weigh", {{50, 0.60, 1e300}, {100, 0.59, 1e300}}, "no finite value"},
      {"sides a double cannot tell apart",
       {{1e300, 0.60, 0.01}, {2e300, 0.59, 0.01}},
       "no finite value"},
      {"one side", {{50, 0.60, 0.01}}, "2 lattice sides at least"},
      {"no error", {{50, 0.60, 0}, {100, 0.59, 0.01}}, "no standard error above 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // The result is kept so that an accepted fit shows its p_inf in the failure message.
      const FssFit fit = fit_finite_size(c.sizes, kPercolationNu);
      ADD_FAILURE() << "fitted p_inf = " << fit.p_inf;
    } catch (const RangeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(PaddedRange, HoldsEveryValueWithAMarginAndNeverCollapses) {
  EXPECT_EQ(padded_range({}).low, 0.0);
  EXPECT_EQ(padded_range({}).high, 1.0);
  // The values come unsorted on purpose. Their span is 3 - 1 = 2, so a margin of 0.1 adds 0.2 on
  // each side.
  const AxisRange r = padded_range({2.0, 1.0, 3.0}, 0.1);
  EXPECT_DOUBLE_EQ(r.low, 0.8);
  EXPECT_DOUBLE_EQ(r.high, 3.2);
  // Equal values have a span of 0, so a margin in proportion to it would vanish. Zero and a
  // negative value also rule out a margin taken from the value itself, which would be 0 or have
  // the wrong sign.
  for (const double v : {0.0, 2.8, -5.0}) {
    SCOPED_TRACE(v);
    const AxisRange one = padded_range({v, v});
    EXPECT_LT(one.low, v);
    EXPECT_GT(one.high, v);
  }
}

}  // namespace
