// The block types of the instrument's function blocks (inputs, control, set-points,
// alarms, outputs, digital inputs, routers) as the data set's assembly takes them.
#pragma once

#include <array>

#include "data/common/data_set_format.h"

inline constexpr std::array<BlockTypeData, 0> block_types_blocks{};
