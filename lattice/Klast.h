#pragma once
// Clusters of active elements and the cluster set of a lattice.
//
// A cluster keeps its elements in a singly linked list; every active element
// refers straight to its cluster. Activating an element makes it a cluster of
// its own and merges it with the clusters of its active neighbours: the larger
// cluster survives (on equal sizes the cluster of the element being
// activated), the elements of the smaller one are relabelled and its list is
// appended, the edge flags are combined, and the view is repainted so that each
// cluster shows the colour of its size.
//
// The set keeps its clusters in the order of their creation. Its nodes also
// link backwards, so that an absorbed cluster is taken out in constant time.
// Clusters and the set's nodes come from pools reserved once per lattice, and
// an element's list node lives in the element: an activation allocates
// nothing, and clearing the set after an attempt only resets the pools. The
// slots of absorbed clusters are used again, most recent first, so that the
// clusters alive at a time stay close together in memory.

#include <cstdint>
#include <memory>
#include <vector>

#include "display/Surface.h"
#include "lattice/TAdz.h"

struct T_KlastSp;

struct TKlast {
  std::uint8_t edge_right = 0;   // holds an element with i = L
  std::uint8_t edge_left = 0;    // holds an element with i = 1
  std::uint8_t edge_top = 0;     // holds an element with j = 1
  std::uint8_t edge_bottom = 0;  // holds an element with j = L
  std::int32_t N_adz = 0;
  T_AdzSp* head = nullptr;
  T_AdzSp* cur = nullptr;
  T_AdzSp* tail = nullptr;
  T_KlastSp* node = nullptr;  // the set's node that holds this cluster

  // Paints the cell of every element in colour c (outline and fill).
  void PaintKlast(Surface& canvas, int Scale, Colour c);
  // Empties the element list (its nodes go back with the set's pool).
  void ClearList();
};

// One node of the cluster set's list.
struct T_KlastSp {
  TKlast* klast = nullptr;
  T_KlastSp* next = nullptr;
  T_KlastSp* prev = nullptr;
};

class T_KlastS {
 public:
  // An empty set: one node with no cluster.
  T_KlastS();
  T_KlastS(const T_KlastS&) = delete;
  T_KlastS& operator=(const T_KlastS&) = delete;

  // Room for the clusters of one attempt on a lattice of `elements` elements.
  // Empties the set.
  void Reserve(std::size_t elements);

  // Where merges repaint their clusters; no painting while canvas is empty.
  void SetCanvas(Surface* canvas, int Scale) {
    canvas_ = canvas;
    scale_ = Scale;
  }

  // A new one-element cluster for the passive element e, appended to the set.
  TKlast* AddKlast(TAdz* e);

  // Joins two distinct clusters of the set; A is the cluster of the element
  // being activated. Returns the survivor; the other cluster no longer exists.
  TKlast* Merge(TKlast* A, TKlast* B);

  // Releases every cluster; the set is left empty.
  void Clear();

  std::int32_t kol_klastSp = 0;
  T_KlastSp* head = nullptr;
  T_KlastSp* cur = nullptr;
  T_KlastSp* tail = nullptr;

 private:
  void release(TKlast* k);

  Surface* canvas_ = nullptr;
  int scale_ = 1;
  std::size_t capacity_ = 0;
  std::unique_ptr<TKlast[]> klasts_;
  std::unique_ptr<T_KlastSp[]> set_nodes_;
  std::size_t used_klasts_ = 0;
  std::size_t used_set_nodes_ = 0;
  std::vector<TKlast*> free_klasts_;
  std::vector<T_KlastSp*> free_set_nodes_;
};
