#include "data/common/default_records.h"

#include "data/common/data_set.h"

namespace {

struct DefaultRecord {
    uint16_t type_id;
    const void* record;
    uint16_t size;
};

template <typename Params>
constexpr DefaultRecord row(uint16_t type_id, const Params& p) {
    return {type_id, &p, static_cast<uint16_t>(sizeof(Params))};
}

namespace d = default_records;

constexpr DefaultRecord records[] = {
    row(BT_ORLA_CONTROL, d::orla_control),
    row(BT_UNIVERSAL_IP, d::universal_ip),
    row(BT_PRETUNE, d::pretune),
    row(BT_LEDS, d::leds),
    row(BT_SELFTUNE, d::selftune),
    row(BT_REMOTE_SP, d::remote_sp),
    row(BT_UNIVERSAL_OP, d::universal_op),
    row(BT_SP_LIMITS, d::sp_limits),
    row(BT_SP_VAL, d::sp_val),
    row(BT_PROFILER, d::profiler),
    row(BT_CYCLE_TIME, d::cycle_time),
    row(BT_A_ROUTER_4, d::router_select),
    row(BT_D_ROUTER_16, d::router_select),
    row(BT_DIAGNOSTIC, d::diagnostic),
    row(BT_D_ROUTER_24, d::router_select),
    row(BT_D_ROUTER_8, d::router_select),
    row(BT_AUX_A, d::aux_a),
    row(BT_D_ROUTER_4, d::router_select),
    row(BT_RETRANSMIT_LIMITS, d::retransmit_limits),
    row(BT_SP_RAMP, d::sp_ramp),
    row(BT_KEYS, d::keys),
    row(BT_HMI, d::hmi),
    row(BT_RTC, d::rtc),
    row(BT_RECORDER, d::recorder),
    row(BT_FOUR_RELAY, d::four_relay),
    row(BT_USB, d::usb),
    row(BT_A_ROUTER_8, d::router_select),
    row(BT_TREND_VIEW, d::trend_view),
    row(BT_MULTI_DIGITAL_INPUT, d::multi_digital_input),
    row(BT_VMD_POSITION, d::vmd_position),
    row(BT_ALARMS, d::alarms),
    row(BT_D_OR_ROUTER_16, d::router_mask_16),
    row(BT_D_OR_ROUTER_12, d::router_mask_12),
    row(BT_DIGITAL_CONTROL, d::digital_control),
    row(BT_SINGLE_DIGITAL_IP, d::single_digital_ip),
    row(BT_A_ROUTER_12, d::router_select),
    row(BT_D_AND_ROUTER_12, d::router_mask_12),
    row(BT_D_AND_ROUTER_16, d::router_mask_16),
    row(BT_SP_RATIO, d::sp_ratio),
    row(BT_TEST, d::test),
};

// Every block type has its record, of the size its class gives.
constexpr bool every_type_has_its_record() {
    for (const BlockTypeData& t : data_set::types) {
        if (t.cls->type_id == BT_SYSTEM) continue;
        int found = 0;
        for (const DefaultRecord& r : records) {
            if (r.type_id != t.cls->type_id) continue;
            if (r.size != t.cls->record_size) return false;
            ++found;
        }
        if (found != 1) return false;
    }
    return std::size(records) + 1 == data_set::types.size();
}
static_assert(every_type_has_its_record());

}  // namespace

const uint8_t* default_record(uint16_t type_id, uint16_t* size) {
    for (const DefaultRecord& r : records) {
        if (r.type_id != type_id) continue;
        *size = r.size;
        return static_cast<const uint8_t*>(r.record);
    }
    *size = 0;
    return nullptr;
}
