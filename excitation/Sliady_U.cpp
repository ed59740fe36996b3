/*
 * Fills the step list and undoes a walk's marks by revisiting only its listed cells, so erasing
 * costs the walk's length, not the map's area.
 */
#include "excitation/Sliady_U.h"

#include <algorithm>
#include <string>

#include "base/Errors.h"

void TKrokS_Sp::Build(std::size_t n) {
  count = static_cast<std::uint32_t>(n);
  nodes_.assign(std::max<std::size_t>(n, 1), TKrok_Sp{});
  // Writing a walk from its first step needs the cursor rewound first.
  cur_ = nodes_.size() - 1;
}

void TKrokS_Sp::EraseMarks(std::size_t m, ByteMatrix& karta_sliadou) {
  if (m > nodes_.size())
    throw RangeError("The step list has " + std::to_string(nodes_.size()) + " steps, not " +
                     std::to_string(m));
  for (std::size_t k = 0; k < m; ++k) karta_sliadou.at(nodes_[k].i, nodes_[k].j) = 0;
  cur_ = 0;
}

void TKrokS_Sp::past_the_end() {
  throw RangeError("A step was written past the end of the step list");
}

void ClearMap(ByteMatrix& karta_sliadou, int n) {
  karta_sliadou.fill_square(n, 0);
}
