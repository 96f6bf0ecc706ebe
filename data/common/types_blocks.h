// The block types of the instrument's function blocks (inputs, control, set-points,
// alarms, outputs, digital inputs, routers) as the data set's assembly takes them.
#pragma once

#include <array>

#include "data/common/data_set_format.h"
#include "data/common/params_universal_ip.h"
#include "data/common/params_orla_control.h"
#include "data/common/params_pretune.h"
#include "data/common/params_selftune.h"
#include "data/common/params_sp_limits.h"
#include "data/common/params_sp_val.h"
#include "data/common/params_sp_ramp.h"
#include "data/common/params_sp_ratio.h"
#include "data/common/params_remote_sp.h"
#include "data/common/params_retransmit_limits.h"
#include "data/common/params_alarms.h"
#include "data/common/params_universal_op.h"
#include "data/common/params_four_relay.h"
#include "data/common/params_cycle_time.h"
#include "data/common/params_vmd_position.h"
#include "data/common/params_single_digital_ip.h"
#include "data/common/params_multi_digital_input.h"
#include "data/common/params_aux_a.h"
#include "data/common/params_digital_control.h"
#include "data/common/params_a_router_4.h"
#include "data/common/params_d_router_16.h"
#include "data/common/params_d_router_24.h"
#include "data/common/params_d_router_8.h"
#include "data/common/params_d_router_4.h"
#include "data/common/params_a_router_8.h"
#include "data/common/params_d_or_router_16.h"
#include "data/common/params_d_or_router_12.h"
#include "data/common/params_a_router_12.h"
#include "data/common/params_d_and_router_12.h"
#include "data/common/params_d_and_router_16.h"

inline constexpr std::array<BlockTypeData, 30> block_types_blocks{{
    universal_ip_data,
    orla_control_data,
    pretune_data,
    selftune_data,
    sp_limits_data,
    sp_val_data,
    sp_ramp_data,
    sp_ratio_data,
    remote_sp_data,
    retransmit_limits_data,
    alarms_data,
    universal_op_data,
    four_relay_data,
    cycle_time_data,
    vmd_position_data,
    single_digital_ip_data,
    multi_digital_input_data,
    aux_a_data,
    digital_control_data,
    a_router_4_data,
    d_router_16_data,
    d_router_24_data,
    d_router_8_data,
    d_router_4_data,
    a_router_8_data,
    d_or_router_16_data,
    d_or_router_12_data,
    a_router_12_data,
    d_and_router_12_data,
    d_and_router_16_data,
}};
