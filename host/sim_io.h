// The simulated input and output records that stand in for the instrument's
// electronics. The engineering tool puts the analogue inputs, the digital inputs and
// the front keys (request 213) and takes the outputs, relays, LEDs and the display
// image (214), the fitted hardware (215) and the settings of the two loops (216).
// The analogue cells are read by the input driver, the digital and key cells and the
// outputs are the hardware layer's (params/hal.h). All records are little-endian.
//
// Block inits register cells of their own data (sim_register_block_io) so that
// request 216 can report them; a cell that no block registered reads 0.
//
// Everything here runs under the model lock.
#pragma once

#include <cstdint>

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"
#include "host/ipc_records.h"

// The records' layouts are host/ipc_records.h.

// --- The input cells -----------------------------------------------------------------

// One simulated analogue input as the input driver reads it: the value, flag A (the
// sample's status: non-zero is a sensor break) and flag B (its mode: non-zero is an
// electrical signal rather than a process value).
struct SimAnalogCell {
    float value;
    uint8_t flag_a;
    uint8_t flag_b;
};

constexpr uint32_t kSimInput1 = 0, kSimInput2 = 1, kSimAuxInput = 2;
extern SimAnalogCell sim_analog_inputs[3];

// The model text of the last device identity (after its prefix replacement): its
// characters 7 to 13 name the fitted hardware. All zeros until an identity arrives.
constexpr uint32_t kSimModelSize = kIpcIdentityModelSize;
void sim_set_model_text(const char* model);  // kSimModelSize characters
char sim_model_char(uint32_t n);              // '\0' for n beyond the text

// --- Request 213 -----------------------------------------------------------------------

// Input 1 from row 0 (with use-offset: the offset at 640, flags 0). Input 2 by model
// character 12: 'D' from row 1 (use-offset: the offset at 644), '1' from row 3
// (use-offset: 0), any other 0. The auxiliary input from row 2 (use-offset: 0).
void sim_put_analog_inputs(const uint8_t* record);
void sim_put_digital_inputs(const uint8_t* record);
// Key status byte: bit 2 from key flag 0, bit 1 from flag 1, bit 3 from flag 2, bit 4
// from flag 3; every other bit 0.
void sim_put_input_flags(const uint8_t* record);

// --- Request 214 (each writes its own part of the record) ---------------------------

void sim_get_analog_outputs(uint8_t* record);
void sim_get_relay_outputs(uint8_t* record);
void sim_get_panel_outputs(uint8_t* record);
void sim_get_extra_outputs(uint8_t* record);
// The display image; in a program that refreshes it on request (Vostrel) the menu's
// frame buffer is converted into the image first.
void sim_get_display_image(uint8_t* record);

// --- Request 215 --------------------------------------------------------------------

void sim_get_hw_inputs(uint8_t* record);
void sim_get_hw_options(uint8_t* record);
void sim_get_hw_logic_outputs(uint8_t* record);
void sim_get_hw_outputs(uint8_t* record);

// --- Request 216 and the registration table ----------------------------------------

// Cells of a row of the registration table: row 0 serves loop and input 1, row 1
// loop and input 2 (the alarm, event and running cells only in row 0).
enum SimCellIndex : uint8_t {
    SIM_VALUE,           // f32  UNIVERSAL_IP state: the process value
    SIM_RANGE_LOW,       // f32  UNIVERSAL_IP state
    SIM_RANGE_HIGH,      // f32  UNIVERSAL_IP state
    SIM_CONTROL_SELECT,  // i16  ORLA_CONTROL record
    SIM_CTRL_ACTION,     // i16  ORLA_CONTROL record
    SIM_MOT_TRAVEL,      // f32  ORLA_CONTROL record
    SIM_PRI_POWER,       // f32  ORLA_CONTROL connector
    SIM_SEC_POWER,       // f32  ORLA_CONTROL connector
    SIM_CHANNEL_ODD,     // u8   virtual channel of CYCLE_TIME 1 (row 0) or 3 (row 1)
    SIM_CHANNEL_EVEN,    // u8   virtual channel of CYCLE_TIME 2 or 4
    SIM_VMD_OPEN,        // u8   virtual channel 2n - 1 of VMD_POSITION n
    SIM_VMD_CLOSE,       // u8   virtual channel 2n
    SIM_SP,              // f32  PROFILER set-point output of the track
    SIM_SP_MAX,          // f32  PROFILER connector
    SIM_SP_MIN,          // f32  PROFILER connector
    SIM_NORM_DEV,        // f32  ORLA_CONTROL connector
    SIM_ALARM_1,         // u8   ALARMS n output in cell 15 + n (n = 1..7)
    SIM_EV_1 = SIM_ALARM_1 + 7,  // u8 PROFILER Ev1..Ev5
    SIM_RUNNING = SIM_EV_1 + 5,  // u8 PROFILER Running
    SIM_ENG_UNITS,       // i16  UNIVERSAL_IP record
    SIM_CELL_COUNT,
};
constexpr uint32_t kSimRows = 2;

// Where a cell points: nowhere (reads 0), at a value in target memory, or at one of
// the four virtual channel states of the hardware layer.
enum SimCellPlace : uint8_t { SIM_PLACE_NONE, SIM_PLACE_TARGET, SIM_PLACE_CHANNEL };
struct SimCell {
    uint8_t place;
    uint32_t at;  // target address or channel index 0..3
};
extern SimCell sim_io_table[kSimRows][SIM_CELL_COUNT];

// A block init registers its cells by its type and instance number n:
//   704 UNIVERSAL_IP  row n - 1: value, range low and high, EngUnits;
//   703 ORLA_CONTROL  row n - 1: ControlSelect, CtrlAction, MotTravelTime,
//                     PriPower, SecPower, NormDev;
//   719 CYCLE_TIME    n = 1..4: row 0 (n 1, 2) or 1 (n 3, 4), channel n;
//   743 VMD_POSITION  row n - 1: channels 2n - 1 and 2n;
//   718 PROFILER      set-point output, maximum and minimum of both tracks, Ev1..Ev5,
//                     Running;
//   744 ALARMS        n = 1..7: row 0, the Alarm output.
// Other types, and instance numbers the rows do not serve, register nothing.
void sim_register_block_io(TAddr ctx);

// x when the EngUnits of the row's input is 2 (Fahrenheit), else (x - 32) / 1.8, also
// when no input registered there.
float sim_to_celsius(uint32_t row, float x);

// The settings record of loop a + 1 (a = 0, 1); zeros for any other a.
void sim_get_ai_settings(uint32_t a, uint8_t* record);

// --- Hooks of requests 112 and 113: nothing to do in the simulation --------------

void sim_stub_112(const uint8_t* data, uint16_t count);
void sim_stub_113(const uint8_t* data, const uint8_t* record);

// Back to the process-start state: no cell registered, inputs 0, no model text.
void sim_power_on_reset();
