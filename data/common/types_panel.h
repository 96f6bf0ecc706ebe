// The system object and the block types of the front panel, the programmer, the
// recorder and the memory stick, as the data set's assembly takes them.
#pragma once

#include <array>

#include "data/common/data_set_format.h"
#include "data/common/params_diagnostic.h"
#include "data/common/params_hmi.h"
#include "data/common/params_keys.h"
#include "data/common/params_leds.h"
#include "data/common/params_profiler.h"
#include "data/common/params_recorder.h"
#include "data/common/params_rtc.h"
#include "data/common/params_system.h"
#include "data/common/params_test.h"
#include "data/common/params_trend_view.h"
#include "data/common/params_usb.h"

inline constexpr std::array block_types_panel{
    system_data, diagnostic_data, hmi_data, keys_data, leds_data, test_data,
    profiler_data, rtc_data, trend_view_data, recorder_data, usb_data,
};
