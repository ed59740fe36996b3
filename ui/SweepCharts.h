#pragma once
// The charts of a sweep table (`percsim-batch table`, `<out>/table.csv` of a
// sweep): the threshold, d_s and d_w of every row against the swept edit with
// their error bars, and for a sweep over the lattice side the finite-size fit
// of the threshold. Merged results are filled points joined by a line; the
// results of single runs are hollow grey points beside them; the values
// without a result (no merged result, or none of the quantity) are not drawn
// and are named in the legend.

#include "results/SweepTableFile.h"
#include "ui/ResultCharts.h"

class QValueAxis;

struct SweepInput {
  const SweepTable& table;
  const SweepAxis& axis;
};

class SweepChart : public SavedChart {
 public:
  virtual void draw(const SweepInput& input) = 0;

 protected:
  using SavedChart::SavedChart;
};

class SweepQuantityChart : public SweepChart {
 public:
  SweepQuantityChart(SweepQuantity quantity, QWidget* parent);
  void draw(const SweepInput& input) override;

 private:
  SweepQuantity quantity_;
  QValueAxis* x_;
  QValueAxis* y_;
};

// The mean spanning concentration against L^(-1/nu) (nu = 4/3) with its
// errors, the fit of `percsim-batch fss` to every row with a threshold and its
// error: with four sides or more the curve p(L) = p_inf + b L^(-1/nu) +
// c L^(-2/nu) and beside it, dashed, the plain line p_inf + b L^(-1/nu), whose
// p_inf differs by the fit's systematic error; with fewer the plain line
// alone. p_inf with its error at L^(-1/nu) = 0, and the threshold of the
// infinite square lattice for comparison. When the rows allow no fit, the
// title says why.
class FiniteSizeChart : public SweepChart {
 public:
  explicit FiniteSizeChart(QWidget* parent);
  void draw(const SweepInput& input) override;
  // The fit drawn, if any (the corrected one when there is one), and the
  // plain fit beside a corrected one.
  const std::optional<FssFit>& fit() const { return fit_; }
  const std::optional<FssFit>& plain() const { return plain_; }

 private:
  QValueAxis* x_;
  QValueAxis* y_;
  std::optional<FssFit> fit_;
  std::optional<FssFit> plain_;
};

// The threshold of site percolation on the infinite square lattice.
inline constexpr double kSquareLatticeThreshold = 0.592746;
