// The default parameter record of each block type: one constant record per type,
// the values a fresh instrument starts with. The build writes them into the default
// flash images at every instance's store offset (and into the standard program's
// records), so that loading defaults never copies erased bytes into a record; the
// types' load hooks then set what differs by instance (labels, dates).
//
// Values of temperature parameters are in the internal scale (Fahrenheit) of the
// default input, a J thermocouple shown in degrees Celsius: -328.2 .. 2192.5 are its
// limits -200 .. 1200.3 degrees Celsius.
#pragma once

#include <cstdint>

#include "blocks/alarms.h"
#include "blocks/aux_a.h"
#include "blocks/cycle_time.h"
#include "blocks/digital_control.h"
#include "blocks/four_relay.h"
#include "blocks/multi_digital_input.h"
#include "blocks/orla_control.h"
#include "blocks/remote_sp.h"
#include "blocks/retransmit_limits.h"
#include "blocks/routers.h"
#include "blocks/single_digital_ip.h"
#include "blocks/sp_limits.h"
#include "blocks/sp_ramp.h"
#include "blocks/sp_ratio.h"
#include "blocks/sp_val.h"
#include "blocks/tune_shells.h"
#include "blocks/universal_ip.h"
#include "blocks/universal_op.h"
#include "blocks/vmd_position.h"
#include "hmi/diagnostic.h"
#include "hmi/hmi.h"
#include "hmi/keys.h"
#include "hmi/leds.h"
#include "hmi/test.h"
#include "profiler/profiler.h"
#include "profiler/recorder.h"
#include "profiler/rtc.h"
#include "profiler/trend_view.h"
#include "profiler/usb.h"

namespace default_records {

// The default input's range (internal units).
inline constexpr float kRangeLow = -328.2f;
inline constexpr float kRangeHigh = 2192.5f;

inline constexpr UniversalIpParams universal_ip = [] {
    UniversalIpParams p{};
    p.InputRng = 8;  // "J Thermocouple"
    p.EngUnits = 1;  // degrees Celsius
    p.DecPoint = 1;
    p.CJC_Enab = 1;
    p.R_Enab = 0;
    p.EnbMPS = 0;
    p.IP_Usage = 0;
    p.RngMin = kRangeLow;
    p.RngMax = kRangeHigh;
    p.Cal_R = 0.0f;
    p.UserCalType = 0;
    p.PVOffset = 0.0f;
    p.PVFilterTime = 2.0f;
    for (UniversalIpParams::LinPoint& point : p.Lin) point = {100.0f, kRangeHigh};  // identity scaling
    p.UserCalLTemp = kRangeLow;
    p.UserCalLOff = 0.0f;
    p.UserCalHTemp = kRangeHigh;
    p.UserCalHOff = 0.0f;
    return p;
}();

inline constexpr ControlGainSet kGainSet = {.PB1 = 90.0f, .PB2 = 90.0f, .Reset = 300.0f, .Rate = 75.0f, .Overlap = 0.0f};

inline constexpr ControlParams orla_control = {
    .CtrlType = 0,
    .CtrlAction = 0,
    .Bias = 25,
    .STEnable = 0,
    .LpAlType = 2,
    .GSSelect = 0,
    .PB1_1 = 90.0f,
    .PB2_1 = 90.0f,
    .Reset_1 = 300.0f,
    .Rate_1 = 75.0f,
    .Overlap_1 = 0.0f,
    .PriDiff_1 = 0.5f,
    .SecDiff_1 = 0.5f,
    .Diff_1 = 27.0f,
    .PrePow = 0.0f,
    .set = {kGainSet, kGainSet, kGainSet, kGainSet},
    .BP0 = kRangeLow,
    .BP1 = kRangeHigh,
    .BP2 = kRangeHigh,
    .BP3 = kRangeHigh,
    .BP4 = kRangeHigh,
    .BP5 = kRangeHigh,
    .VOPos = 0.0f,
    .VCPos = 0.0f,
    .VOLim = 100.0f,
    .VCLim = 0.0f,
    .Diff_2 = 27.0f,
    .Diff_3 = 27.0f,
    .Diff_4 = 27.0f,
    .Diff_5 = 27.0f,
    .UserManCtrl = 0,
    .UserCtrlEnab = 0,
    .LpAlTime = 1,
    .AutoPTEnable = 0,
    .ControlSelect = 0,
    .RatioType = 0,
    .ControlMode = 0,
    .CascMode = 1,
    .PriPwrUpLim = 100.0f,
    .PriPwrLoLim = 0.0f,
    .SecPwrUpLim = 100.0f,
    .SecPwrLoLim = 0.0f,
    .CombinedPower = 0.0f,
    .MotTravelTime = 60.0f,
    .MinMotOnTime = 0.0f,
    .PwrMinScale = kRangeLow,
    .PwrMaxScale = kRangeHigh,
    .NOConst = 0.0f,
    .SfacConst = 0.01f,
    .AntiWULimit = 100.0f,
};

inline constexpr TuneShellParams pretune = {.Title = "PRETUNE"};
inline constexpr TuneShellParams selftune = {.Title = "SELFTUNE"};

inline constexpr AlarmParams alarms = {
    .Type = 0,
    .Inhibit = 0,
    .Input_Select = 0,
    .Value = 0.0f,
    .Hysteresis = 0.1f,
    .RateMinTime = 1.0f,
    .AlmLabel = "ALARM",
    .AltAlmLabel = "ALARM",
};

// The limits follow the input's range once it changes; until then they are these.
inline constexpr SpLimitsParams sp_limits = {.SPMin = kRangeLow, .SPMax = kRangeHigh};
inline constexpr RetransmitLimitsParams retransmit_limits = {.RetMin = kRangeLow, .RetMax = kRangeHigh};
inline constexpr SpValParams sp_val = {.SPOffset = 0.0f, .SPVal = 32.0f};  // 0 degrees Celsius
inline constexpr SpRampParams sp_ramp = {.User_SP_Sel = 0, .UserRampEn = 0, .RampRate = 0.0f};  // no ramp
inline constexpr RemoteSpParams remote_sp = {.RSPOffset = 0.0f, .RSPMin = 0.0f, .RSPMax = 1000.0f};
inline constexpr SpRatioParams sp_ratio = {.RatioType = 0, .SfacConst = 1.0f, .NOConst = 0.0f};

inline constexpr UniversalOpParams universal_op = {
    .Type = 0, .OPRng = 0, .LatchAEnb = 0, .LatchAState = 0, .LatchBEnb = 0, .LatchBState = 0, .AnlA = 0.0f};
inline constexpr FourRelayParams four_relay = {};
inline constexpr CycleTimeParams cycle_time = {.CycleTime = 20.0f};
inline constexpr VmdPositionParams vmd_position = {.Vdummy = 0.0f};

inline constexpr SingleDigitalIpParams single_digital_ip = {.Dummy = 0};
inline constexpr MultiDigitalInputParams multi_digital_input = {.OptionFitted = 0};
inline constexpr AuxAParams aux_a = {
    .Address = 1,
    .BaudRate = 2,  // 19200
    .Parity = 0,
    .InputRng = 1,  // 4 - 20 mA
    .MstrFormat = 0,
    .Coms_Write = 1,  // the serial link may write
    .DataAddress = 0.0f,
    .AuxAType = 0,
    .RSPMin = 0.0f,
    .RSPMax = 1000.0f,
    .RSPOffset = 0.0f,
};
inline constexpr DigitalControlParams digital_control = {
    .Invert_Dig = 0,
    .InputUsage = 2,  // "None"
    .Or_Dig = 0,
    .And_Dig = 0,
    .Up_Key_Sel = 0,
    .Down_Key_Sel = 0,
    .Left_Key_Sel = 0,
    .Right_Key_Sel = 0,
    .Pro_Sel_type = 0,
};

// Routers: the first input selected, no event chosen.
inline constexpr RouterSelectParams router_select = {.IPSel = 0};
inline constexpr RouterMask12Params router_mask_12 = {.IPSelect = 0};
inline constexpr RouterMask16Params router_mask_16 = {.IP2Select = 0, .IP1Select = 0};

inline constexpr KeysParams keys = {.Debounce = 0};
inline constexpr HmiParams hmi = {
    .Language = 1,  // English
    .Disp_Cont = 50,
    .DispInvert = 0,
    .SetupLock = 10,
    .ConfLock = 10,
    .TuneLock = 10,
    .SupLock = 10,
    .ProfLock = 10,
    .USBLock = 10,
    .RecLock = 10,
    .OpReadOnly = 0,
    .BarFormat = 0,
    .ProfRunLock = 10,
};
inline constexpr LedsParams leds = {
    .LED1_Label = "   PRI",
    .LED2_Label = "  SEC",
    .LED3_Label = " TUNE",
    .LED4_Label = "ALARM",
    .LED1Alt_Label = "   PRI",
    .LED2Alt_Label = "  SEC",
    .LED3Alt_Label = " TUNE",
    .LED4Alt_Label = "ALARM",
};
inline constexpr TestParams test = {.Type = 1, .Type2 = 1, .Address = 2, .Filter = 10.0f, .Offset = 20.0f};
inline constexpr DiagnosticParams diagnostic = {};

inline constexpr ProfilerParams profiler = {
    .Control = 0,
    .SgLoopsRun = 0,
    .PrStatus = 0,
    .ActivePro = 0,
    .ActiveSeg = 0,
    .PrLoopsRun = 0,
    .StartSeqNo = 0,
    .SeqLoops = 0,
    .CtrlInOp = 0,
    .EditRun = 0,
    .DelayTime = 0.0f,
    .CurrentPrTime = 0.0f,
    .RemainPrTime = 0.0f,
    .CurrentSgTime = 0.0f,
    .RemainSgTime = 0.0f,
    .HoldTime = 0.0f,
    .CurrentSP1 = 0.0f,
    .CurrentSP2 = 0.0f,
    .reserved = {},
    .PrName = "",
    .CurPrName = "No Profile Selected",
};
inline constexpr RecorderParams recorder = [] {
    RecorderParams p{};
    p.IntervalLog = 0;  // 1 s
    p.LogMode = 0;
    p.OptrTrig = 0;
    p.LogTrigger = 0;
    p.Enable[RCH_PV1] = 1;
    p.Enable[RCH_SP1] = 1;
    p.WritePos = 1048576.0f;  // the ring is empty
    p.ReadPos = 1048576.0f;
    return p;
}();
inline constexpr RtcParams rtc = {.DateFormat = 0};
inline constexpr TrendViewParams trend_view = {.Sample = 0, .ViewMode = 0};
inline constexpr UsbParams usb = {.Fitted = 0, .FileName = "DATA"};

}  // namespace default_records

// The default record of a block type: its bytes and size; null for an unknown type
// or the system object (which has no record).
const uint8_t* default_record(uint16_t type_id, uint16_t* size);
