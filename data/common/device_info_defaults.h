// The program's built-in device information block (the system object's state area).
// Its two markers tell the start-up check that the block is intact; the production
// fields are the ones the check restores when the production marker is lost.
#pragma once

#include "params/device_info.h"

inline constexpr DeviceInfoBlock device_info_defaults = {
    .SerialNo1 = 12,
    .SerialNo2 = 3456,
    .SerialNo3 = 9,
    .SerialNo4 = 10,
    .ProdDay = 1,
    .ProdMonth = 10,
    .ProdYear = 2010,
    .HwIssue = {'0', 'A', 0, 0},
    .FwIssue = {'0', '1', 0, 0},
    .DataFormat = 20,
    .HwBuild = 1,
    .HwCode = {'Z', 'Q', 0, 0},
    .ProdMark = 350,
    .ReleaseMark = {' ', '4', '0', '6', 'A', 0},
    .BuildMark = {' ', '0', 'p', '2', '0', 0},
    .OptionVersion = 3,
    .FwBuild = 1,
    .FwCode = {'Z', 'R'},
    .Spare1 = 0,
    .Spare2 = 0,
    .reserved = 0,
    .word56 = 48,
    .Language = 1,
    .word60 = 1,
};
