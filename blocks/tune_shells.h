// PRETUNE (type 705) and SELFTUNE (type 707): connector shells of the tuning
// functions; each record holds the block's label.
#pragma once

#include <cstdint>

#pragma pack(push, 1)

struct TuneShellParams {
    char Title[26];  // text, whole record saved
};

#pragma pack(pop)

using PretuneParams = TuneShellParams;
using SelftuneParams = TuneShellParams;

static_assert(sizeof(TuneShellParams) == 26);
