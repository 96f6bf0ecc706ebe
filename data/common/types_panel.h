// The system object and the block types of the front panel, the programmer, the
// recorder and the memory stick, as the data set's assembly takes them.
#pragma once

#include <array>

#include "data/common/data_set_format.h"

inline constexpr std::array<BlockTypeData, 0> block_types_panel{};
