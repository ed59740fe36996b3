// percsim-walkcheck: the program's walk, under the streams, on a full lattice
// (every element active), against the exact means of the simple random walk
// on the infinite square lattice.
//
//   percsim-walkcheck [--steps N] [--walks W] [--side L] [--seed S] [--out FILE]
//   (defaults: 16 steps, 100000 walks, L = 4096, seed 1, the table on standard output)
//
// Builds an L x L lattice as a run does (filled without holes, every element
// activated into one cluster), copies the cluster as a run copies it for its
// walks, and makes W walks of N steps (N <= 16) from the stream of one
// cluster's walks. For every step k it writes a CSV line: the mean number of
// distinct sites S, its standard error over the walks, the exact mean, the
// distance from it in standard errors (z), and the same for the squared
// distance R2, whose exact mean is k.
//
// A walk whose start lies within N steps of the edge may touch it and be
// begun again, which holds back the walks that spread furthest: at N = 16 the
// means lie below the infinite lattice's by about 3 / L (S) and 26 / L (R2)
// (measured on L = 64), a tenth of the standard error of 10^5 walks on the
// default L = 4096 and a third of that of 10^6.
//
// Exit code 0 when every |z| <= 3, 1 when one is larger, 2 for a refused
// option.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/Grid.h"
#include "base/RandomStream.h"
#include "excitation/Excitation.h"
#include "excitation/Walk.h"
#include "excitation/WalkCluster.h"
#include "lattice/Pole_U.h"
#include "runapi/SimParams.h"
#include "validation/ExactWalk.h"
#include "validation/WalkMoments.h"

namespace {

struct Options {
  int steps = 16;
  long long walks = 100000;
  int side = 4096;
  std::uint64_t seed = 1;
  std::string out;
};

[[noreturn]] void refuse(const std::string& why) {
  std::cerr << "percsim-walkcheck: " << why
            << "\nusage: percsim-walkcheck [--steps N (1..16)] [--walks W (>= 2)] [--side L "
               "(8..4096)] [--seed S] [--out FILE]\n";
  std::exit(2);
}

unsigned long long number(const std::string& name, const char* text, unsigned long long lo,
                          unsigned long long hi) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (*text == '\0' || *text == '-' || *end != '\0' || errno != 0 || v < lo || v > hi)
    refuse(name + " " + text + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

Options parse(int argc, char** argv) {
  Options o;
  for (int a = 1; a < argc; ++a) {
    const std::string name = argv[a];
    if (name == "--help" || name == "-h") {
      std::cout << "usage: percsim-walkcheck [--steps N] [--walks W] [--side L] [--seed S] "
                   "[--out FILE]\n";
      std::exit(0);
    }
    if (a + 1 >= argc) refuse(name + " needs a value");
    const char* v = argv[++a];
    if (name == "--steps")
      o.steps = static_cast<int>(number(name, v, 1, 16));
    else if (name == "--walks")
      o.walks = static_cast<long long>(number(name, v, 2, 1'000'000'000));
    else if (name == "--side")
      o.side = static_cast<int>(number(name, v, 8, 4096));
    else if (name == "--seed")
      o.seed = number(name, v, 0, UINT64_MAX);
    else if (name == "--out")
      o.out = v;
    else
      refuse("unknown option " + name);
  }
  return o;
}

// The lattice of a run without holes, every element active: one cluster.
std::unique_ptr<TPole> full_lattice(int side) {
  auto pole =
      std::make_unique<TPole>(static_cast<std::uint16_t>(side), static_cast<std::uint16_t>(side));
  const auto BhM = std::make_unique<ByteMatrix>(side);
  pole->Fill(*BhM, side, 1);
  pole->LinkNeighbours();
  for (int i = 1; i <= side; ++i)
    for (int j = 1; j <= side; ++j) pole->Activate(pole->element(i, j));
  return pole;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  const auto pole = full_lattice(o.side);
  const WalkCluster cluster(*pole, pole->element(1, 1).klast());

  TSimParams p;
  p.L = static_cast<std::uint16_t>(o.side);
  p.Scale = 1;
  p.MaxN_kroku = static_cast<std::uint32_t>(o.steps);
  p.d_krok_i = 5;
  p.d_krok_j = 5;
  auto st = std::make_unique<ExcitationState>();
  excitation_setup(*st, p);
  RandomStream stream(o.seed, StreamKind::cluster_walks, 0);

  const auto n = static_cast<std::size_t>(o.steps);
  std::vector<WalkMoments> S(n);
  std::vector<WalkMoments> R2(n);
  for (long long w = 0; w < o.walks; ++w) {
    if (st->walked_since_setup) st->krokS.EraseMarks(p.MaxN_kroku, st->karta_sliadou);
    run_one_walk(*st, cluster, p, stream);
    for (std::size_t k = 0; k < n; ++k) {
      S[k].add(st->S_uzb->value(k));
      R2[k].add(st->R2_uzb->value(k));
    }
  }

  const std::vector<double> exact = exact_distinct_sites(o.steps);
  std::ofstream file;
  if (!o.out.empty()) {
    file.open(o.out);
    if (!file) refuse("cannot write " + o.out);
  }
  std::ostream& out = o.out.empty() ? std::cout : file;
  out << "k,walks,S_mean,S_se,S_exact,S_z,R2_mean,R2_se,R2_exact,R2_z\n";
  bool within = true;
  char line[512];
  for (std::size_t k = 0; k < n; ++k) {
    const double kk = static_cast<double>(k + 1);
    const double zS = S[k].z(exact[k]);
    const double zR = R2[k].z(kk);
    within = within && std::abs(zS) <= 3 && std::abs(zR) <= 3;
    std::snprintf(line, sizeof line, "%zu,%lld,%.17g,%.17g,%.17g,%.6f,%.17g,%.17g,%.17g,%.6f\n",
                  k + 1, o.walks, S[k].mean(), S[k].se(), exact[k], zS, R2[k].mean(), R2[k].se(),
                  kk, zR);
    out << line;
  }
  out.flush();
  if (!out) {
    std::cerr << "percsim-walkcheck: could not write the table\n";
    return 3;
  }
  return within ? 0 : 1;
}
