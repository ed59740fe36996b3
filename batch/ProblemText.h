#pragma once
// What the companion says of a problem the core reports (a counter at its
// most, an entry that no run can make sense of, memory too short): in
// English, naming the options a user can change, with the values typed.

#include <optional>
#include <string>

#include "base/MemoryAvailable.h"
#include "runapi/RunProblem.h"

std::string problem_text(const RunProblem& problem);

// "Memory ran out", naming the limit `room` was left by just after an
// allocation failed (none: not known), without a full stop.
std::string memory_ran_out_text(const std::optional<MemoryRoom>& room);
