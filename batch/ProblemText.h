#pragma once
// What the companion says of a problem the core reports (a counter at its
// most, an entry that no run can make sense of, memory too short): in
// English, naming the options a user can change, with the values typed.

#include <string>

#include "runapi/RunProblem.h"

std::string problem_text(const RunProblem& problem);
