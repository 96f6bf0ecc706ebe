// USB (type 738): the memory stick's state machine and its file jobs.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct UsbParams {
    uint16_t Fitted;    // 7503: 16-bit configuration value, option fitted as last seen
    char FileName[26];  // 7506: name under which save jobs write, at most 20 characters
};

// Published state one byte into the state area (the framework's phase word covers
// the first byte).
struct UsbState {
    uint8_t phase_overlap;
    // published 16-bit values
    uint16_t StatusEnable;   // 7510: open the USB menu when a stick arrives
    uint16_t Option;         // 7501: UsbJob
    uint16_t Error;          // 7502: UsbJobResult
    uint16_t OptionChanged;  // 7504: 255 when the fitted state changed at start
    uint16_t HW_Status;      // 7509: UsbStickStatus
    uint16_t Status;         // 7505: UsbJobStatus
    uint16_t StartJob;       // 7508: start request of the selected job
    // private
    uint8_t stick_state;     // UsbStickState
    uint16_t start_delay;    // runs before the stick is first looked at
    uint8_t removal_stage;   // removal wait: sub-state and counter
    uint8_t removal_count;
    uint8_t job_running;
    uint8_t job_finished;
    uint8_t state_after_wait;
    uint16_t read_budget;    // cycles a line read may wait
    uint16_t job_stage[5];   // one stage counter per job (UsbJob order)
    char file_date[20];      // "dd.mm.yyyy hh:mm:ss"
};

#pragma pack(pop)

static_assert(sizeof(UsbParams) == 28);
static_assert(offsetof(UsbState, StatusEnable) == 1);
static_assert(offsetof(UsbState, StartJob) == 13);
static_assert(offsetof(UsbState, stick_state) == 15);
