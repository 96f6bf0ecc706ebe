// The object map: the block type, instance number, priority level and period of each
// object of the block directory. Row index = object index; row 0 is the system object.
#pragma once

#include "data/common/data_set_format.h"

inline constexpr ObjectMapRow object_map[] = {
    // type, instance, level, period ms, name suffix, fixed
    {0, 0, 0, 0, 0, true},  // 0: the system object
};
