#pragma once
// The lattice of one run: a fixed 400 x 400 table of elements indexed from 1,
// the count of active elements, the set of clusters and the drawing surface on
// which clusters are painted as they merge.
//
// The lattice owns its elements (from Fill to ClearElements) and its cluster
// set. Elements are created once per source lattice, not per attempt.

#include <cstdint>
#include <vector>

#include "base/Grid400.h"
#include "display/Surface.h"
#include "lattice/Klast.h"
#include "lattice/TAdz.h"

class TPole {
 public:
  // An empty lattice of n_i x n_j sites with an empty cluster set.
  TPole(std::uint16_t n_i, std::uint16_t n_j);
  TPole(const TPole&) = delete;
  TPole& operator=(const TPole&) = delete;

  // Where clusters and activated elements are painted, at Scale pixels an element.
  void SetCanvas(Surface* surface, int Scale);

  // Creates the elements of every hole-free position of BhM (0 = free), each
  // hole position covering h_l x h_l sites. Expects an empty table.
  void Fill(const ByteMatrix& BhM, int kol_hole_side, int h_l);

  // Links every pair of orthogonally adjacent elements.
  void LinkNeighbours();

  // Makes the passive element e active and merges it with the clusters of its
  // active neighbours. Does not paint e and does not change kol_act_adz.
  void Activate(TAdz* e);

  // Makes every element passive and empties the cluster set; links stay.
  void ClearClusters();

  // Destroys every element and empties the table.
  void ClearElements();

  // The element at (i, j), or none; a coordinate outside 1..400 is a range error.
  TAdz* element(int i, int j) const { return adz.at(i, j); }

  // Whether (i, j), within 1..n_i x 1..n_j, holds a passive element. Answered
  // from a byte a site that Fill, Activate, ClearClusters and ClearElements
  // keep, so that drawing positions does not chase pointers through memory.
  bool passive_at(int i, int j) const { return state_[site(i, j)] == kPassive; }

  int side_i() const { return n_i_; }
  int side_j() const { return n_j_; }
  std::size_t element_count() const { return elements_.size(); }

  Grid400<TAdz*> adz{};
  std::int32_t kol_act_adz = 0;
  T_KlastS klastS;
  Surface* canvas = nullptr;
  int Scale = 1;

 private:
  enum : std::uint8_t { kNoElement = 0, kPassive = 1, kActive = 2 };
  std::size_t site(int i, int j) const {
    return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(n_j_) +
           static_cast<std::size_t>(j - 1);
  }

  int n_i_;
  int n_j_;
  std::vector<TAdz> elements_;
  std::vector<std::uint8_t> state_;  // kNoElement, kPassive or kActive, by site
};
