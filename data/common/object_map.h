// The object map: block type, instance number, priority level, period and name
// suffix of each object of the block directory. Row index = object index; row 0 is
// the system object. The standard program places its instances by this map, the
// parameter directory takes its object indexes from it, and code that names an object
// by index uses the constants below.
//
// `fixed` rows sit where the instrument fixes them (code and menus name them by
// index, or their parameter names carry the suffix); the others are placed by us.
// Name suffixes form one numbering 0..135 over all objects. Levels are task slot
// indexes (15 the highest); the program uses two levels at the top, without a gap.
#pragma once

#include <cstdint>

#include "data/common/data_set_format.h"

// Type ids of the 40 block types: the numbers of their FB instructions.
enum BlockTypeId : uint16_t {
    BT_SYSTEM = 0,
    BT_ORLA_CONTROL = 703,
    BT_UNIVERSAL_IP = 704,
    BT_PRETUNE = 705,
    BT_LEDS = 706,
    BT_SELFTUNE = 707,
    BT_REMOTE_SP = 710,
    BT_UNIVERSAL_OP = 711,
    BT_SP_LIMITS = 716,
    BT_SP_VAL = 717,
    BT_PROFILER = 718,
    BT_CYCLE_TIME = 719,
    BT_A_ROUTER_4 = 721,
    BT_D_ROUTER_16 = 722,
    BT_DIAGNOSTIC = 723,
    BT_D_ROUTER_24 = 724,
    BT_D_ROUTER_8 = 725,
    BT_AUX_A = 727,
    BT_D_ROUTER_4 = 729,
    BT_RETRANSMIT_LIMITS = 730,
    BT_SP_RAMP = 731,
    BT_KEYS = 733,
    BT_HMI = 734,
    BT_RTC = 735,
    BT_RECORDER = 736,
    BT_FOUR_RELAY = 737,
    BT_USB = 738,
    BT_A_ROUTER_8 = 739,
    BT_TREND_VIEW = 740,
    BT_MULTI_DIGITAL_INPUT = 741,
    BT_VMD_POSITION = 743,
    BT_ALARMS = 744,
    BT_D_OR_ROUTER_16 = 745,
    BT_D_OR_ROUTER_12 = 746,
    BT_DIGITAL_CONTROL = 747,
    BT_SINGLE_DIGITAL_IP = 748,
    BT_A_ROUTER_12 = 749,
    BT_D_AND_ROUTER_12 = 750,
    BT_D_AND_ROUTER_16 = 751,
    BT_SP_RATIO = 752,
    BT_TEST = 901,
};

// The two priority levels of the standard program. Measurement, control, outputs,
// alarms, programmer, clock and recorder run at the top level; the front panel, the
// memory stick and the trends below it, so that drawing a menu row never delays the
// control chain. The recorder counts its interval in runs of 100 ms.
inline constexpr uint8_t LEVEL_CONTROL = 15;
inline constexpr uint8_t LEVEL_PANEL = 14;
inline constexpr uint16_t PERIOD_CONTROL_MS = 100;
inline constexpr uint16_t PERIOD_PANEL_MS = 100;

inline constexpr uint16_t kBlockObjects = 136;

inline constexpr ObjectMapRow object_map[] = {
    // type id, instance, level, period ms, name suffix, fixed
    {BT_SYSTEM, 1, 0, 0, 0, true},  // 0: the system object (its one instance)
    {BT_UNIVERSAL_IP, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 1, true},  // 1: input blocks reach each other by these indexes
    {BT_UNIVERSAL_IP, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 2, true},  // 2: input blocks reach each other by these indexes
    {BT_D_ROUTER_16, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 87, true},  // 3: loop 1 auto/manual selector
    {BT_D_ROUTER_16, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 88, true},  // 4: loop 1 control-enable selector
    {BT_ORLA_CONTROL, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 93, true},  // 5: loops 1 and 2; other blocks and the menu reach them here
    {BT_VMD_POSITION, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 97, true},  // 6: valve motor of loops 1 and 2; suffix ours
    {BT_D_ROUTER_16, 3, LEVEL_CONTROL, PERIOD_CONTROL_MS, 81, true},  // 7: loop 1 set-point choice
    {BT_D_ROUTER_16, 4, LEVEL_CONTROL, PERIOD_CONTROL_MS, 83, true},  // 8: loop 2 set-point choice
    {BT_SP_LIMITS, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 75, true},  // 9: set-point limits of loops 1 and 2
    {BT_SP_VAL, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 77, true},  // 10: set-point values
    {BT_SP_VAL, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 78, true},  // 11: set-point values
    {BT_A_ROUTER_8, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 82, true},  // 12: loop 1 alternate set-point source
    {BT_SP_RAMP, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 85, true},  // 13: set-point ramps
    {BT_SP_LIMITS, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 76, true},  // 14: set-point limits of loops 1 and 2
    {BT_SP_VAL, 3, LEVEL_CONTROL, PERIOD_CONTROL_MS, 79, true},  // 15: set-point values
    {BT_SP_VAL, 4, LEVEL_CONTROL, PERIOD_CONTROL_MS, 80, true},  // 16: set-point values
    {BT_A_ROUTER_4, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 84, true},  // 17: loop 2 alternate set-point source
    {BT_SP_RAMP, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 86, true},  // 18: set-point ramps
    {BT_PROFILER, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 132, true},  // 19: the programmer
    {BT_D_ROUTER_16, 5, LEVEL_CONTROL, PERIOD_CONTROL_MS, 130, true},  // 20: digital-input selectors
    {BT_D_ROUTER_16, 6, LEVEL_CONTROL, PERIOD_CONTROL_MS, 131, true},  // 21: digital-input selectors
    {BT_SP_RATIO, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 135, true},  // 22: ratio set-point
    {BT_D_ROUTER_16, 7, LEVEL_CONTROL, PERIOD_CONTROL_MS, 94, true},  // 23: loop 2 auto/manual selector
    {BT_D_ROUTER_16, 8, LEVEL_CONTROL, PERIOD_CONTROL_MS, 95, true},  // 24: loop 2 control-enable selector
    {BT_ORLA_CONTROL, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 96, true},  // 25: loops 1 and 2; other blocks and the menu reach them here
    {BT_VMD_POSITION, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 98, true},  // 26: valve motor of loops 1 and 2; suffix ours
    {BT_A_ROUTER_4, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 6, true},  // 27: active set-point selector
    {BT_AUX_A, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 7, true},  // 28: auxiliary input A / digital control
    {BT_MULTI_DIGITAL_INPUT, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 3, true},  // 29: digital inputs; suffix ours
    {BT_SINGLE_DIGITAL_IP, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 4, true},  // 30: digital inputs; suffix ours
    {BT_DIGITAL_CONTROL, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 5, true},  // 31: auxiliary input A / digital control
    {BT_D_OR_ROUTER_16, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 36, true},  // 32: output-event OR routers
    {BT_D_OR_ROUTER_12, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 37, true},  // 33: output-event OR routers
    {BT_D_OR_ROUTER_16, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 38, true},  // 34: output-event OR routers
    {BT_D_OR_ROUTER_12, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 39, true},  // 35: output-event OR routers
    {BT_D_OR_ROUTER_16, 3, LEVEL_CONTROL, PERIOD_CONTROL_MS, 40, true},  // 36: output-event OR routers
    {BT_D_OR_ROUTER_12, 3, LEVEL_CONTROL, PERIOD_CONTROL_MS, 41, true},  // 37: output-event OR routers
    {BT_D_OR_ROUTER_16, 4, LEVEL_CONTROL, PERIOD_CONTROL_MS, 42, true},  // 38: output-event OR routers
    {BT_D_OR_ROUTER_12, 4, LEVEL_CONTROL, PERIOD_CONTROL_MS, 43, true},  // 39: output-event OR routers
    {BT_D_OR_ROUTER_16, 5, LEVEL_CONTROL, PERIOD_CONTROL_MS, 44, true},  // 40: output-event OR routers
    {BT_D_OR_ROUTER_12, 5, LEVEL_CONTROL, PERIOD_CONTROL_MS, 45, true},  // 41: output-event OR routers
    {BT_D_OR_ROUTER_16, 6, LEVEL_CONTROL, PERIOD_CONTROL_MS, 46, true},  // 42: output-event OR routers
    {BT_D_OR_ROUTER_12, 6, LEVEL_CONTROL, PERIOD_CONTROL_MS, 47, true},  // 43: output-event OR routers
    {BT_D_OR_ROUTER_16, 7, LEVEL_CONTROL, PERIOD_CONTROL_MS, 48, true},  // 44: output-event OR routers
    {BT_D_OR_ROUTER_12, 7, LEVEL_CONTROL, PERIOD_CONTROL_MS, 49, true},  // 45: output-event OR routers
    {BT_D_OR_ROUTER_16, 8, LEVEL_CONTROL, PERIOD_CONTROL_MS, 50, true},  // 46: output-event OR routers
    {BT_D_OR_ROUTER_12, 8, LEVEL_CONTROL, PERIOD_CONTROL_MS, 51, true},  // 47: output-event OR routers
    {BT_D_OR_ROUTER_16, 9, LEVEL_CONTROL, PERIOD_CONTROL_MS, 52, true},  // 48: output-event OR routers
    {BT_D_OR_ROUTER_12, 9, LEVEL_CONTROL, PERIOD_CONTROL_MS, 53, true},  // 49: output-event OR routers
    {BT_D_AND_ROUTER_16, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 57, true},  // 50: output-event AND routers
    {BT_D_AND_ROUTER_12, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 58, true},  // 51: output-event AND routers
    {BT_D_AND_ROUTER_16, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 59, true},  // 52: output-event AND routers
    {BT_D_AND_ROUTER_12, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 60, true},  // 53: output-event AND routers
    {BT_D_AND_ROUTER_16, 3, LEVEL_CONTROL, PERIOD_CONTROL_MS, 61, true},  // 54: output-event AND routers
    {BT_D_AND_ROUTER_12, 3, LEVEL_CONTROL, PERIOD_CONTROL_MS, 62, true},  // 55: output-event AND routers
    {BT_D_AND_ROUTER_16, 4, LEVEL_CONTROL, PERIOD_CONTROL_MS, 63, true},  // 56: output-event AND routers
    {BT_D_AND_ROUTER_12, 4, LEVEL_CONTROL, PERIOD_CONTROL_MS, 64, true},  // 57: output-event AND routers
    {BT_D_AND_ROUTER_16, 5, LEVEL_CONTROL, PERIOD_CONTROL_MS, 65, true},  // 58: output-event AND routers
    {BT_D_AND_ROUTER_12, 5, LEVEL_CONTROL, PERIOD_CONTROL_MS, 66, true},  // 59: output-event AND routers
    {BT_D_AND_ROUTER_16, 6, LEVEL_CONTROL, PERIOD_CONTROL_MS, 67, true},  // 60: output-event AND routers
    {BT_D_AND_ROUTER_12, 6, LEVEL_CONTROL, PERIOD_CONTROL_MS, 68, true},  // 61: output-event AND routers
    {BT_D_AND_ROUTER_16, 7, LEVEL_CONTROL, PERIOD_CONTROL_MS, 69, true},  // 62: output-event AND routers
    {BT_D_AND_ROUTER_12, 7, LEVEL_CONTROL, PERIOD_CONTROL_MS, 70, true},  // 63: output-event AND routers
    {BT_D_AND_ROUTER_16, 8, LEVEL_CONTROL, PERIOD_CONTROL_MS, 71, true},  // 64: output-event AND routers
    {BT_D_AND_ROUTER_12, 8, LEVEL_CONTROL, PERIOD_CONTROL_MS, 72, true},  // 65: output-event AND routers
    {BT_D_AND_ROUTER_16, 9, LEVEL_CONTROL, PERIOD_CONTROL_MS, 73, true},  // 66: output-event AND routers
    {BT_D_AND_ROUTER_12, 9, LEVEL_CONTROL, PERIOD_CONTROL_MS, 74, true},  // 67: output-event AND routers
    {BT_CYCLE_TIME, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 89, true},  // 68: time-proportioning channels 1..4
    {BT_CYCLE_TIME, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 90, true},  // 69: time-proportioning channels 1..4
    {BT_D_ROUTER_16, 9, LEVEL_CONTROL, PERIOD_CONTROL_MS, 10, true},  // 70: output source and latch-reset selectors
    {BT_D_ROUTER_16, 10, LEVEL_CONTROL, PERIOD_CONTROL_MS, 27, true},  // 71: output source and latch-reset selectors
    {BT_UNIVERSAL_OP, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 8, true},  // 72: output slots 1..3
    {BT_D_ROUTER_16, 11, LEVEL_CONTROL, PERIOD_CONTROL_MS, 14, true},  // 73: output source and latch-reset selectors
    {BT_D_ROUTER_16, 12, LEVEL_CONTROL, PERIOD_CONTROL_MS, 15, true},  // 74: output source and latch-reset selectors
    {BT_UNIVERSAL_OP, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 12, true},  // 75: output slots 1..3
    {BT_D_ROUTER_16, 13, LEVEL_CONTROL, PERIOD_CONTROL_MS, 28, true},  // 76: output source and latch-reset selectors
    {BT_D_ROUTER_16, 14, LEVEL_CONTROL, PERIOD_CONTROL_MS, 29, true},  // 77: output source and latch-reset selectors
    {BT_D_ROUTER_16, 15, LEVEL_CONTROL, PERIOD_CONTROL_MS, 19, true},  // 78: output source and latch-reset selectors
    {BT_D_ROUTER_16, 16, LEVEL_CONTROL, PERIOD_CONTROL_MS, 20, true},  // 79: output source and latch-reset selectors
    {BT_UNIVERSAL_OP, 3, LEVEL_CONTROL, PERIOD_CONTROL_MS, 17, true},  // 80: output slots 1..3
    {BT_D_ROUTER_16, 17, LEVEL_CONTROL, PERIOD_CONTROL_MS, 30, true},  // 81: output source and latch-reset selectors
    {BT_D_ROUTER_16, 18, LEVEL_CONTROL, PERIOD_CONTROL_MS, 31, true},  // 82: output source and latch-reset selectors
    {BT_D_ROUTER_16, 19, LEVEL_CONTROL, PERIOD_CONTROL_MS, 23, true},  // 83: output source and latch-reset selectors
    {BT_D_ROUTER_16, 20, LEVEL_CONTROL, PERIOD_CONTROL_MS, 24, true},  // 84: output source and latch-reset selectors
    {BT_D_ROUTER_16, 21, LEVEL_CONTROL, PERIOD_CONTROL_MS, 25, true},  // 85: output source and latch-reset selectors
    {BT_D_ROUTER_16, 22, LEVEL_CONTROL, PERIOD_CONTROL_MS, 26, true},  // 86: output source and latch-reset selectors
    {BT_FOUR_RELAY, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 22, true},  // 87: four-relay board
    {BT_D_ROUTER_16, 23, LEVEL_CONTROL, PERIOD_CONTROL_MS, 32, true},  // 88: output source and latch-reset selectors
    {BT_D_ROUTER_16, 24, LEVEL_CONTROL, PERIOD_CONTROL_MS, 33, true},  // 89: output source and latch-reset selectors
    {BT_D_ROUTER_16, 25, LEVEL_CONTROL, PERIOD_CONTROL_MS, 34, true},  // 90: output source and latch-reset selectors
    {BT_D_ROUTER_16, 26, LEVEL_CONTROL, PERIOD_CONTROL_MS, 35, true},  // 91: output source and latch-reset selectors
    {BT_CYCLE_TIME, 3, LEVEL_CONTROL, PERIOD_CONTROL_MS, 91, true},  // 92: time-proportioning channels 1..4
    {BT_CYCLE_TIME, 4, LEVEL_CONTROL, PERIOD_CONTROL_MS, 92, true},  // 93: time-proportioning channels 1..4
    {BT_DIAGNOSTIC, 1, LEVEL_PANEL, PERIOD_PANEL_MS, 0, false},  // 94: ours: service identity; ahead of the panel blocks
    {BT_KEYS, 1, LEVEL_PANEL, PERIOD_PANEL_MS, 127, false},  // 95: ours: keys feed the HMI block
    {BT_D_ROUTER_4, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 126, true},  // 96: backlight colour selector
    {BT_D_OR_ROUTER_16, 10, LEVEL_CONTROL, PERIOD_CONTROL_MS, 109, true},  // 97: LED alarm-event routers
    {BT_D_OR_ROUTER_12, 10, LEVEL_CONTROL, PERIOD_CONTROL_MS, 110, true},  // 98: LED alarm-event routers
    {BT_D_OR_ROUTER_16, 11, LEVEL_CONTROL, PERIOD_CONTROL_MS, 111, true},  // 99: LED alarm-event routers
    {BT_D_OR_ROUTER_12, 11, LEVEL_CONTROL, PERIOD_CONTROL_MS, 112, true},  // 100: LED alarm-event routers
    {BT_D_OR_ROUTER_16, 12, LEVEL_CONTROL, PERIOD_CONTROL_MS, 113, true},  // 101: LED alarm-event routers
    {BT_D_OR_ROUTER_12, 12, LEVEL_CONTROL, PERIOD_CONTROL_MS, 114, true},  // 102: LED alarm-event routers
    {BT_D_OR_ROUTER_16, 13, LEVEL_CONTROL, PERIOD_CONTROL_MS, 115, true},  // 103: LED alarm-event routers
    {BT_D_OR_ROUTER_12, 13, LEVEL_CONTROL, PERIOD_CONTROL_MS, 116, true},  // 104: LED alarm-event routers
    {BT_D_ROUTER_16, 27, LEVEL_CONTROL, PERIOD_CONTROL_MS, 122, true},  // 105: LED source selectors (the selector code treats these handles apart)
    {BT_D_ROUTER_16, 28, LEVEL_CONTROL, PERIOD_CONTROL_MS, 123, true},  // 106: LED source selectors (the selector code treats these handles apart)
    {BT_D_ROUTER_16, 29, LEVEL_CONTROL, PERIOD_CONTROL_MS, 124, true},  // 107: LED source selectors (the selector code treats these handles apart)
    {BT_D_ROUTER_16, 30, LEVEL_CONTROL, PERIOD_CONTROL_MS, 125, true},  // 108: LED source selectors (the selector code treats these handles apart)
    {BT_LEDS, 1, LEVEL_PANEL, PERIOD_PANEL_MS, 121, false},  // 109: ours: LEDs after their source selectors
    {BT_HMI, 1, LEVEL_PANEL, PERIOD_PANEL_MS, 128, false},  // 110: ours: the menu after keys and LEDs
    {BT_D_OR_ROUTER_12, 14, LEVEL_CONTROL, PERIOD_CONTROL_MS, 117, true},  // 111: LED alarm-event routers
    {BT_D_OR_ROUTER_12, 15, LEVEL_CONTROL, PERIOD_CONTROL_MS, 118, true},  // 112: LED alarm-event routers
    {BT_D_OR_ROUTER_12, 16, LEVEL_CONTROL, PERIOD_CONTROL_MS, 119, true},  // 113: LED alarm-event routers
    {BT_D_OR_ROUTER_12, 17, LEVEL_CONTROL, PERIOD_CONTROL_MS, 120, true},  // 114: LED alarm-event routers
    {BT_USB, 1, LEVEL_PANEL, PERIOD_PANEL_MS, 106, false},  // 115: ours: memory stick
    {BT_RETRANSMIT_LIMITS, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 11, true},  // 116: retransmission limits
    {BT_RETRANSMIT_LIMITS, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 16, true},  // 117: retransmission limits
    {BT_RETRANSMIT_LIMITS, 3, LEVEL_CONTROL, PERIOD_CONTROL_MS, 21, true},  // 118: retransmission limits
    {BT_A_ROUTER_12, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 9, true},  // 119: retransmission source selectors
    {BT_A_ROUTER_12, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 13, true},  // 120: retransmission source selectors
    {BT_A_ROUTER_12, 3, LEVEL_CONTROL, PERIOD_CONTROL_MS, 18, true},  // 121: retransmission source selectors
    {BT_RETRANSMIT_LIMITS, 4, LEVEL_CONTROL, PERIOD_CONTROL_MS, 54, true},  // 122: retransmission limits
    {BT_RETRANSMIT_LIMITS, 5, LEVEL_CONTROL, PERIOD_CONTROL_MS, 55, true},  // 123: retransmission limits
    {BT_RETRANSMIT_LIMITS, 6, LEVEL_CONTROL, PERIOD_CONTROL_MS, 56, true},  // 124: retransmission limits
    {BT_ALARMS, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 99, true},  // 125: alarms 1..7
    {BT_ALARMS, 2, LEVEL_CONTROL, PERIOD_CONTROL_MS, 100, true},  // 126: alarms 1..7
    {BT_ALARMS, 3, LEVEL_CONTROL, PERIOD_CONTROL_MS, 101, true},  // 127: alarms 1..7
    {BT_ALARMS, 4, LEVEL_CONTROL, PERIOD_CONTROL_MS, 102, true},  // 128: alarms 1..7
    {BT_ALARMS, 5, LEVEL_CONTROL, PERIOD_CONTROL_MS, 103, true},  // 129: alarms 1..7
    {BT_ALARMS, 6, LEVEL_CONTROL, PERIOD_CONTROL_MS, 104, true},  // 130: alarms 1..7
    {BT_ALARMS, 7, LEVEL_CONTROL, PERIOD_CONTROL_MS, 105, true},  // 131: alarms 1..7
    {BT_RTC, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 129, false},  // 132: ours: clock ahead of recorder and trends
    {BT_RECORDER, 1, LEVEL_CONTROL, PERIOD_CONTROL_MS, 108, false},  // 133: ours: recorder beside its trigger selector
    {BT_D_ROUTER_16, 31, LEVEL_CONTROL, PERIOD_CONTROL_MS, 107, true},  // 134: recorder trigger input selector
    {BT_TREND_VIEW, 1, LEVEL_PANEL, PERIOD_PANEL_MS, 133, false},  // 135: ours: trend of input 1
    {BT_TREND_VIEW, 2, LEVEL_PANEL, PERIOD_PANEL_MS, 134, false},  // 136: ours: trend of input 2
};

// Objects that code names by index.
inline constexpr uint16_t OBJ_INPUT_1 = 1;        // universal input 1
inline constexpr uint16_t OBJ_INPUT_2 = 2;        // universal input 2
inline constexpr uint16_t OBJ_LOOP_1 = 5;         // control loop 1
inline constexpr uint16_t OBJ_LOOP_2 = 25;        // control loop 2
inline constexpr uint16_t OBJ_PROFILER = 19;
inline constexpr uint16_t OBJ_ALARM_1 = 125;      // alarms 1..7 follow one another
inline constexpr uint16_t OBJ_LED_SOURCE_1 = 105; // LED source selectors 105..108
inline constexpr uint16_t OBJ_LED_SOURCE_4 = 108;
inline constexpr uint16_t OBJ_DIAGNOSTIC = 94;
inline constexpr uint16_t OBJ_HMI = 110;

// Objects whose parameters of decimals code 7 take the decimal point of input 2;
// all others take that of input 1.
inline constexpr uint16_t input2_decimals_objects[] = {2, 14, 15, 16, 18, 24, 114, 121, 122, 123};

// The object index of instance `instance` of a type; 0 when the map has none.
constexpr uint16_t object_index_of(uint16_t type, uint8_t instance) {
    for (uint16_t i = 1; i <= kBlockObjects; ++i) {
        if (object_map[i].type_id == type && object_map[i].instance == instance) return i;
    }
    return 0;
}

// Checks of the map, evaluated when the header is compiled.
namespace object_map_check {

constexpr bool instance_numbers_count_the_layout() {
    for (uint16_t i = 1; i <= kBlockObjects; ++i) {
        unsigned before = 0;
        for (uint16_t j = 1; j < i; ++j) {
            if (object_map[j].type_id == object_map[i].type_id) ++before;
        }
        if (object_map[i].instance != before + 1) return false;
    }
    return true;
}

constexpr bool suffixes_number_the_objects() {
    bool seen[kBlockObjects] = {};
    for (uint16_t i = 1; i <= kBlockObjects; ++i) {
        const uint16_t s = object_map[i].name_suffix;
        if (s >= kBlockObjects || seen[s]) return false;
        seen[s] = true;
    }
    return true;
}

// Every level runs at one period, and the used levels are the top ones without a gap
// (the scheduler starts at the first used level).
constexpr bool levels_are_consistent() {
    uint16_t period[16] = {};
    for (uint16_t i = 1; i <= kBlockObjects; ++i) {
        const ObjectMapRow& r = object_map[i];
        if (r.level > 15 || r.period_ms == 0 || r.type_id == BT_SYSTEM) return false;
        if (period[r.level] != 0 && period[r.level] != r.period_ms) return false;
        period[r.level] = r.period_ms;
    }
    bool gap = false;
    for (int k = 15; k >= 0; --k) {
        if (period[k] == 0) gap = true;
        else if (gap) return false;
    }
    return true;
}

constexpr bool is(uint16_t object, uint16_t type, uint8_t instance) {
    return object_map[object].type_id == type && object_map[object].instance == instance &&
           object_map[object].fixed;
}

static_assert(sizeof(object_map) / sizeof(object_map[0]) == kBlockObjects + 1);
static_assert(object_map[0].type_id == BT_SYSTEM);
static_assert(instance_numbers_count_the_layout());
static_assert(suffixes_number_the_objects());
static_assert(levels_are_consistent());
static_assert(is(OBJ_INPUT_1, BT_UNIVERSAL_IP, 1) && is(OBJ_INPUT_2, BT_UNIVERSAL_IP, 2));
static_assert(is(OBJ_LOOP_1, BT_ORLA_CONTROL, 1) && is(OBJ_LOOP_2, BT_ORLA_CONTROL, 2));
static_assert(is(OBJ_PROFILER, BT_PROFILER, 1));
static_assert(is(OBJ_ALARM_1, BT_ALARMS, 1) && is(OBJ_ALARM_1 + 6, BT_ALARMS, 7));
static_assert(is(OBJ_LED_SOURCE_1, BT_D_ROUTER_16, 27) && is(OBJ_LED_SOURCE_4, BT_D_ROUTER_16, 30));
static_assert(object_map[OBJ_DIAGNOSTIC].type_id == BT_DIAGNOSTIC);
static_assert(object_map[OBJ_HMI].type_id == BT_HMI);
static_assert(object_map[object_index_of(BT_RECORDER, 1)].period_ms == 100);

}  // namespace object_map_check
