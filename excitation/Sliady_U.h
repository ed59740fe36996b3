#pragma once
// The step list of one excitation walk (TKrokS_Sp, from крок, "step") and the
// trace map (karta_sliadou, карта слядоў, "map of traces"). Sliady_U, from
// сляды, "traces", is their file.
//
// The step list holds the position reached by each step of the walk in
// progress, in step order (every step, however long the walk, so that its
// marks can be erased); it is built once for MaxN_kroku steps when the
// excitation panel is confirmed and reused by every walk. Its positions are
// kept in one array and the cursor is an index into it, so a walk allocates
// nothing.
//
// The trace map karta_sliadou marks the cells the current walk has entered
// (1) and the rest (0); it is at least L x L, and only the top-left L x L part
// is used.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Grid.h"

// One step: the position after it (0, 0 until one is written).
struct TKrok_Sp {
  std::uint16_t i = 0;
  std::uint16_t j = 0;
};

class TKrokS_Sp {
 public:
  // Builds n nodes (one node for n = 0) holding (0, 0) in place of whatever
  // the list held; the cursor stands on the last node.
  void Build(std::size_t n);

  // Stores a position into the cursor node and moves the cursor on. After the
  // last node the cursor is none; writing there is a range error.
  void Write(std::uint16_t i, std::uint16_t j) {
    if (cur_ >= nodes_.size()) past_the_end();
    nodes_[cur_] = TKrok_Sp{i, j};
    ++cur_;
  }

  // Clears the marks of the first m nodes in the map and puts the cursor on
  // the head. m beyond the node count, or a node that holds no position, is a
  // range error.
  void EraseMarks(std::size_t m, ByteMatrix& karta_sliadou);

  // Puts the cursor on the head.
  void Rewind() { cur_ = 0; }

  // The nodes as one array, for a loop that writes a run of steps without
  // moving the cursor each time; Seek(k) then puts the cursor on node k
  // (k = node_count() for none).
  TKrok_Sp* data() { return nodes_.data(); }
  void Seek(std::size_t k) {
    if (k > nodes_.size()) past_the_end();
    cur_ = k;
  }

  std::size_t node_count() const { return nodes_.size(); }
  // The cursor as a node index; node_count() when the cursor is none.
  std::size_t cursor() const { return cur_; }
  const TKrok_Sp& node(std::size_t k) const { return nodes_[k]; }

  // The number of nodes asked for when the list was built.
  std::uint32_t count = 0;

 private:
  [[noreturn]] static void past_the_end();

  std::vector<TKrok_Sp> nodes_;
  std::size_t cur_ = 0;
};

// Sets karta_sliadou[a][b] := 0 for a, b in 1..n.
void ClearMap(ByteMatrix& karta_sliadou, int n);
