// One excitation walk on the accepted cluster pKlast.
//
// The start cell is drawn at random among the elements of pKlast that lie far
// enough from the previous start; under the specified generator every step
// reseeds it from the clock and draws directions until one leads to a
// neighbour in pKlast, under the streams it draws one of those directions. A walk
// that touches the lattice edge before its last step is abandoned: its marks
// are erased and it begins again from a new start, so that a finished walk has
// exactly MaxN_kroku steps. A walk that keeps touching the edge (a lifetime
// too long for the lattice) is given up after a bounded number of new starts,
// and a stop request ends it at the next step.
//
// Every step goes into the step list, whose entries erase the walk's marks;
// S and R2 are written only at the recorded steps of the walk's grid, which
// the step loop finds by comparing the step with the next of them: a branch
// taken at every step of a walk within 65535 steps, and at a few of a longer
// one.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Errors.h"
#include "excitation/Walk.h"
#include "runapi/RunProblem.h"

namespace {

// Failed start draws after which the cluster is searched once for any
// admissible start. An ordinary cluster accepts a draw within a few tries, a
// thin spanning one within some hundreds, so the search is almost never made.
constexpr std::uint64_t kDrawsBeforeSearch = 4096;

// New starts of one walk after which it is given up. A lifetime the lattice
// allows needs a handful; one that it does not would begin again for ever.
constexpr std::uint32_t kMaxRestarts = 100000;

struct WalkArea {
  const WalkCluster& cluster;
  int L;
  int d_krok_i;
  int d_krok_j;

  bool admissible(int i, int j, int i0, int j0) const {
    if (std::abs(i - i0) <= d_krok_i) return false;
    if (std::abs(j - j0) <= d_krok_j) return false;
    return cluster.member(i, j);
  }

  // Whether any cell a start draw can give (2..L-2 on both axes) is admissible.
  bool any_admissible(int i0, int j0) const {
    for (int i = 2; i <= L - 2; ++i)
      for (int j = 2; j <= L - 2; ++j)
        if (admissible(i, j, i0, j0)) return true;
    return false;
  }

  [[noreturn]] void no_start(int i0, int j0) const {
    throw ProblemError(WalkImpossible{.why = WalkImpossible::Why::no_start,
                                      .L = L,
                                      .i = i0,
                                      .j = j0,
                                      .d_krok_i = d_krok_i,
                                      .d_krok_j = d_krok_j});
  }
};

// A start draw, uniform in 0..n-1.
std::uint32_t start_draw(RandomGenerator& rng, std::uint32_t n) {
  return rng.r(n);
}
std::uint32_t start_draw(RandomStream& stream, std::uint32_t n) {
  return stream.uniform(n);
}

// The direction 1..4 of a step among the allowed ones (bit d - 1 for d).
// Specified: reseed, then directions drawn until one is allowed.
std::uint32_t step_direction(RandomGenerator& rng, std::uint32_t allowed) {
  rng.reseed();
  return rng.r4_until(allowed) + 1;
}
// Streams: the uniform(count)-th of the allowed directions, one draw.
// kAllowed[allowed] holds how many bits of allowed are set and the direction
// of each; the count comes from the table because std::popcount is a library
// call on the baseline x86-64, which has no popcnt instruction.
struct AllowedDirections {
  std::uint8_t count = 0;
  std::array<std::uint8_t, 4> nth{};
};
constexpr auto kAllowed = [] {
  std::array<AllowedDirections, 16> t{};
  for (std::uint32_t bits = 0; bits < 16; ++bits)
    for (std::uint32_t d = 0; d < 4; ++d)
      if ((bits >> d & 1u) != 0) t[bits].nth[t[bits].count++] = static_cast<std::uint8_t>(d + 1);
  return t;
}();
std::uint32_t step_direction(RandomStream& stream, std::uint32_t allowed) {
  const AllowedDirections& a = kAllowed[allowed];
  return a.nth[stream.uniform(a.count)];
}

// Draws start cells (i first, then j, each in 2..L-2) until one is admissible
// and makes it the new start i0, j0. No reseed: the start draws run on from
// the generator's state.
template <class Draws>
void choose_start(ExcitationState& st, const WalkArea& area, Draws& rng) {
  const int i0 = st.i0;
  const int j0 = st.j0;
  if (area.L < 4) area.no_start(i0, j0);
  const auto span = static_cast<std::uint32_t>(area.L - 3);
  for (std::uint64_t draws = 1;; ++draws) {
    const int i = static_cast<int>(start_draw(rng, span)) + 2;
    const int j = static_cast<int>(start_draw(rng, span)) + 2;
    if (area.admissible(i, j, i0, j0)) {
      st.i0 = static_cast<std::uint16_t>(i);
      st.j0 = static_cast<std::uint16_t>(j);
      return;
    }
    if (draws == kDrawsBeforeSearch && !area.any_admissible(i0, j0)) area.no_start(i0, j0);
  }
}

// The site of the element at the new start. A connected cluster of more than
// one element gives each of its elements a neighbour in it; without one the
// step draw would never end.
std::uint32_t start_site(const ExcitationState& st, const WalkArea& area) {
  const std::uint32_t s = area.cluster.site(st.i0, st.j0);
  if (area.cluster.member(st.i0, st.j0) && area.cluster.directions(s) != 0) return s;
  throw ProblemError(WalkImpossible{
      .why = WalkImpossible::Why::no_neighbour, .L = area.L, .i = st.i0, .j = st.j0});
}

template <class Draws>
void walk_with(ExcitationState& st, const WalkCluster& cluster, const TSimParams& p, Draws& rng,
               const StopRequest* stop) {
  const std::uint32_t MaxN_kroku = p.MaxN_kroku;
  const std::size_t recorded = st.grid.size();
  if (!st.S_uzb || !st.R2_uzb || st.S_uzb->count() < recorded || st.R2_uzb->count() < recorded ||
      st.krokS.node_count() < MaxN_kroku || st.grid.last() != MaxN_kroku ||
      st.record_at.size() != recorded + 1)
    throw InternalError("the step list and the series are not set up for walks of " +
                        std::to_string(MaxN_kroku) + " steps");

  const WalkArea area{cluster, p.L, p.d_krok_i, p.d_krok_j};
  const int L = p.L;
  TDataS& S_uzb = *st.S_uzb;
  TDataS& R2_uzb = *st.R2_uzb;
  TKrokS_Sp& krokS = st.krokS;
  ByteMatrix& karta_sliadou = st.karta_sliadou;

  st.N_Kroku = 0;
  st.cul_col_sliadou = 0;
  choose_start(st, area, rng);
  std::uint32_t site = MaxN_kroku > 0 ? start_site(st, area) : 0;
  // The k-th step goes into node k of the step list, and the values of the
  // r-th recorded step into node r of both series; their cursors are set once
  // the walk is over. The walk state stays in locals: the marks are bytes,
  // whose writes the compiler must assume may change anything it would
  // otherwise have to read back from memory.
  TKrok_Sp* const steps = krokS.data();
  double* const S = S_uzb.data();
  double* const R2 = R2_uzb.data();
  int i0 = st.i0;
  int j0 = st.j0;
  std::uint32_t N_Kroku = 0;
  std::uint32_t cul_col_sliadou = 0;
  std::uint32_t restarts = 0;
  // The next recorded step and its value's node; past the last recorded step
  // the next is one past the walk.
  const std::uint32_t* const record_at = st.record_at.data();
  std::size_t r = 0;
  std::uint32_t next_recorded = record_at[0];

  // The walker's site and position move together, one addition each a step.
  const NeighbourSteps neighbour(cluster.stride());
  // The start's coordinates: a walk of no step has no start element.
  int i = st.i0;
  int j = st.j0;

  while (N_Kroku < MaxN_kroku) {
    stop_point(stop);
    // One step, to a neighbour that belongs to pKlast.
    const std::uint32_t d = step_direction(rng, cluster.directions(site));
    site += static_cast<std::uint32_t>(neighbour.step[d]);
    i += kNeighbourDi[d];
    j += kNeighbourDj[d];
    steps[N_Kroku] = TKrok_Sp{static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j)};
    std::uint8_t& mark = karta_sliadou.at(i, j);
    cul_col_sliadou += (mark == 0);
    mark = 1;
    ++N_Kroku;
    if (N_Kroku == next_recorded) {
      R2[r] = static_cast<double>((i0 - i) * (i0 - i) + (j0 - j) * (j0 - j));
      S[r] = cul_col_sliadou;
      next_recorded = record_at[++r];
    }

    if (N_Kroku < MaxN_kroku && (i == 1 || i == L || j == 1 || j == L)) {
      // Touched the edge too early: forget this attempt and begin again; its
      // values are overwritten from the first step on.
      if (++restarts > kMaxRestarts) {
        krokS.EraseMarks(N_Kroku, karta_sliadou);
        throw ProblemError(WalkImpossible{.why = WalkImpossible::Why::edge_too_soon,
                                          .L = L,
                                          .MaxN_kroku = MaxN_kroku,
                                          .walk = st.N_Uzb + 1,
                                          .statistic = st.N_UzbS + 1,
                                          .restarts = kMaxRestarts});
      }
      krokS.EraseMarks(N_Kroku, karta_sliadou);
      st.N_Kroku = N_Kroku = 0;
      st.cul_col_sliadou = cul_col_sliadou = 0;
      r = 0;
      next_recorded = record_at[0];
      choose_start(st, area, rng);
      site = start_site(st, area);
      i0 = i = st.i0;
      j0 = j = st.j0;
    }
  }
  krokS.Seek(N_Kroku);
  S_uzb.Seek(r);
  R2_uzb.Seek(r);
  st.N_Kroku = N_Kroku;
  st.cul_col_sliadou = cul_col_sliadou;
  st.walked_since_setup = true;
}

WalkCluster cluster_of(const TPole& pole, const TKlast* pKlast) {
  if (pKlast == nullptr) throw InternalError("an excitation walk needs a cluster to walk on");
  return WalkCluster(pole, pKlast);
}

}  // namespace

void run_one_walk(ExcitationState& st, const WalkCluster& cluster, const TSimParams& p,
                  RandomGenerator& rng, const StopRequest* stop) {
  walk_with(st, cluster, p, rng, stop);
}

void run_one_walk(ExcitationState& st, const WalkCluster& cluster, const TSimParams& p,
                  RandomStream& stream, const StopRequest* stop) {
  walk_with(st, cluster, p, stream, stop);
}

void run_one_walk(ExcitationState& st, const TPole& pole, const TKlast* pKlast, const TSimParams& p,
                  RandomGenerator& rng, const StopRequest* stop) {
  walk_with(st, cluster_of(pole, pKlast), p, rng, stop);
}
