#pragma once
// A value a run used, as summary.json records it under "values": its name
// and the field of TSimParams that holds it.

#include <cstdint>
#include <string_view>
#include <variant>

#include "runapi/SimParams.h"

struct RecordedValue {
  std::string_view name;
  std::variant<std::uint16_t TSimParams::*, std::int32_t TSimParams::*, std::uint32_t TSimParams::*,
               double TSimParams::*>
      field;
};
