// REMOTE_SP (type 710): the auxiliary input scaled into a remote set point.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct RemoteSpParams {
    float RSPOffset;  // float configuration values
    float RSPMin;
    float RSPMax;
};

struct RemoteSpState {
    float RemoteSP;  // published
    float last_sp_min;
    float last_sp_max;
};

#pragma pack(pop)

static_assert(sizeof(RemoteSpParams) == 12);
static_assert(offsetof(RemoteSpState, last_sp_min) == 4);
