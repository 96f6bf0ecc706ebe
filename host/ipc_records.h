// The request kinds of the engineering-tool service and the layouts of their
// records in the data area, shared by the request handlers and every client.
// Offsets are bytes into the data area; integers and floats are little-endian
// and may be unaligned, so they are read and written with ipc_get / ipc_put.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// ---- request kinds
// Served by the server itself (host/ipc_server.h).
constexpr int32_t kIpcKindRegisterClient = -3;  // param: the client's process id
constexpr int32_t kIpcKindDataSize = -2;
constexpr int32_t kIpcKindEnd = -1;
// Served by the request handlers.
constexpr int32_t kIpcKindLoadAndStart = 101;         // data: path text, empty = default
constexpr int32_t kIpcKindSetDeviceIdentity = 102;    // data: device identity record
constexpr int32_t kIpcKindSetLanguage = 104;          // param: language code
constexpr int32_t kIpcKindNoop = 107;
constexpr int32_t kIpcKindEepromSize = 108;           // answers the image size
constexpr int32_t kIpcKindReadEeprom = 109;           // data out: the image
constexpr int32_t kIpcKindWriteEeprom = 110;          // data in: the image
constexpr int32_t kIpcKindLoadDefaultAndStart = 111;
constexpr int32_t kIpcKindStub112 = 112;
constexpr int32_t kIpcKindStub113 = 113;
constexpr int32_t kIpcKindStub114 = 114;
constexpr int32_t kIpcKindMemoryAreaId = 115;         // param: area type 0..3
constexpr int32_t kIpcKindStub118 = 118;
constexpr int32_t kIpcKindGetText = 136;              // param: sub-kind 0..4
constexpr int32_t kIpcKindMenuRowToParam = 148;       // param: menu row
constexpr int32_t kIpcKindParamToMenuRow = 149;       // param: parameter id
constexpr int32_t kIpcKindEnumParamsBegin = 201;      // param: selector
constexpr int32_t kIpcKindEnumParamsNext = 202;       // param: selector
constexpr int32_t kIpcKindSelectParam = 203;          // param: parameter id
constexpr int32_t kIpcKindSetParamValue = 204;        // data in: value record
constexpr int32_t kIpcKindGetParamValue = 205;        // data out: value record
constexpr int32_t kIpcKindGetParamLimits = 206;       // data out: limits record
constexpr int32_t kIpcKindGetParamAttributes = 207;   // answers the attribute word
constexpr int32_t kIpcKindGetParamTexts = 208;        // data out: texts record
constexpr int32_t kIpcKindEnumFirst = 209;            // data out: value record
constexpr int32_t kIpcKindEnumNext = 210;             // data out: value record
constexpr int32_t kIpcKindGetParamAvailable = 211;    // answers 1 / 0
constexpr int32_t kIpcKindGetParamUnit = 212;         // answers the decimals code
constexpr int32_t kIpcKindPutSimInputs = 213;         // data in: input record
constexpr int32_t kIpcKindGetSimOutputs = 214;        // data out: output record
constexpr int32_t kIpcKindGetHwConfig = 215;          // data out: hardware record
constexpr int32_t kIpcKindGetAiSettings = 216;        // data out: two loop settings records
constexpr int32_t kIpcKind304 = 304;                  // answers 50

// ---- value record (204, 205, 209, 210)
constexpr size_t kIpcValueRecordSize = 262;
constexpr size_t kIpcValueTextLength = 0;  // u16
constexpr size_t kIpcValueValue = 2;       // i16 for integer and enumeration kinds, f32 for float kinds
constexpr size_t kIpcValueText = 6;        // zero-terminated
constexpr size_t kIpcValueTextSize = 256;
constexpr size_t kIpcStringValueSize = 26;  // the bytes from kIpcValueText that 204 stores

// ---- limits record (206)
constexpr size_t kIpcLimitsKind = 0;      // u16: one of the words below
constexpr size_t kIpcLimitsFlag = 2;      // u16
constexpr size_t kIpcLimitsMinimum = 4;   // f32 or i16
constexpr size_t kIpcLimitsMaximum = 8;   // f32 or i16; for text: the maximum length, one byte
constexpr size_t kIpcLimitsRecordSize = 12;
constexpr uint16_t kIpcLimitsFloat = 4;
constexpr uint16_t kIpcLimitsInteger = 2;
constexpr uint16_t kIpcLimitsText = 1;

// ---- attribute word (207)
constexpr int32_t kIpcAttrInvalid = 256;
constexpr uint32_t kIpcAttrSizeMask = 0xFF;      // value size in bytes (text: maximum length)
constexpr uint32_t kIpcAttrTypeShift = 8;        // type code below
constexpr uint32_t kIpcAttrTypeMask = 0xFF;
constexpr uint32_t kIpcAttrStorageShift = 16;    // 3 class 0, 2 class 0x40, 1 class 0x80
constexpr uint32_t kIpcAttrStorageMask = 0x3;
constexpr uint32_t kIpcAttrEnumeration = 0x01000000;
constexpr uint32_t kIpcAttrNotWritable = 0x02000000;
constexpr uint32_t kIpcAttrBitSet = 0x08000000;
constexpr uint32_t kIpcTypeByte = 2;
constexpr uint32_t kIpcTypeInteger = 3;
constexpr uint32_t kIpcTypeFloat = 5;
constexpr uint32_t kIpcTypeText = 6;

// ---- parameter enumeration (201, 202)
constexpr int32_t kIpcSelectorClass = 0x69436F6E;  // "iCon" as a little-endian number
constexpr size_t kIpcEnumParamId = 0;              // i32
constexpr size_t kIpcEnumParamName = 4;            // zero-terminated symbolic name

// ---- texts (136, 208)
constexpr size_t kIpcTextOut = 256;          // 136: the answer text
constexpr size_t kIpcTextSymbol = 0;         // 136 sub-kind 0: the symbol
constexpr size_t kIpcTextValueDigits = 1;    // 136 sub-kind 4: the value in decimal digits
constexpr int32_t kIpcTextLibrary = 0;       // sub-kinds of 136
constexpr int32_t kIpcTextShortName = 1;
constexpr int32_t kIpcTextHelp = 3;
constexpr int32_t kIpcTextValueHelp = 4;
constexpr size_t kIpcTextsName = 0;          // 208: short name
constexpr size_t kIpcTextsCaption = 256;     // 208: caption
constexpr size_t kIpcTextsRecordSize = 4096;

// ---- device identity record (102)
constexpr size_t kIpcIdentityOptionWords = 10;  // four i16 at 10, 12, 14, 16
constexpr size_t kIpcIdentityModel = 28;        // the 64-character model text
constexpr size_t kIpcIdentityModelSize = 64;
constexpr size_t kIpcIdentityRecordSize = 92;

// ---- EEPROM image (108, 109, 110)
constexpr int32_t kIpcEepromSize = 16000;

// ---- simulated input record (213)
constexpr size_t kIpcInRowCount = 4;    // 0 input 1, 1 input 2, 2 auxiliary, 3 input 2 of a '1' model
constexpr size_t kIpcInRowStride = 10;  // rows at 0, 10, 20, 30
constexpr size_t kIpcInRowValue = 0;    // f32
constexpr size_t kIpcInRowFlagA = 4;    // u8
constexpr size_t kIpcInRowFlagB = 6;    // u8
constexpr size_t kIpcInRowUseOffset = 8;  // u8
constexpr size_t kIpcInOffset1 = 640;   // f32, input 1
constexpr size_t kIpcInOffset2 = 644;   // f32, input 2
constexpr size_t kIpcInDigital = 896;   // ten bytes at every second byte
constexpr size_t kIpcInDigitalCount = 10;
constexpr size_t kIpcInDigitalStride = 2;
constexpr size_t kIpcInKeyFlags = 1024;  // four i16
constexpr size_t kIpcInKeyCount = 4;
constexpr size_t kIpcInRecordSize = 1032;

// ---- simulated output record (214)
constexpr size_t kIpcOutRecordSize = 2560;
constexpr size_t kIpcOutAnalog = 0;        // six f32 (percent x 10): output 1, output 2, 0, output 3, 0, 0
constexpr size_t kIpcOutAnalogCount = 6;
constexpr size_t kIpcOutRelay = 256;       // nine u16: out 1 state; out 2 state, mode; out 3 state, mode; relays 1..4
constexpr size_t kIpcOutRelayCount = 9;
constexpr size_t kIpcOutPanel = 384;       // u16 fifth indicator, u16 LED 1..4
constexpr size_t kIpcOutPanelCount = 5;
constexpr size_t kIpcOutDigitalInput = 404;  // u16 digital input byte 0
constexpr size_t kIpcOutExtra = 512;
constexpr size_t kIpcOutDisplay = 544;     // the display image
constexpr int kIpcDisplayWidth = 160;
constexpr int kIpcDisplayHeight = 80;
constexpr size_t kIpcDisplayStride = 20;   // row-major, bit 0x80 >> (x mod 8), set = dark
constexpr size_t kIpcDisplaySize = 1600;

// ---- hardware record (215): four sections of u16 flags (1 = true)
constexpr size_t kIpcHwRecordSize = 9216;
constexpr size_t kIpcHwInputs = 0;
constexpr size_t kIpcHwInputsCount = 4;
constexpr size_t kIpcHwOptions = 128;
constexpr size_t kIpcHwOptionsCount = 10;
constexpr size_t kIpcHwLogicOutputs = 256;
constexpr size_t kIpcHwLogicOutputsCount = 4;
constexpr size_t kIpcHwOutputs = 384;
constexpr size_t kIpcHwOutputsCount = 9;

// ---- loop settings record (216): two records, loop 1 then loop 2
constexpr size_t kIpcAiRecordSize = 262;
constexpr size_t kIpcAiRangeLow = 0;          // f32, all temperatures in degrees Celsius
constexpr size_t kIpcAiRangeHigh = 4;
constexpr size_t kIpcAiMotorTravelTime = 8;
constexpr size_t kIpcAiPrimaryPower = 12;
constexpr size_t kIpcAiSecondaryPower = 16;
constexpr size_t kIpcAiConstants = 20;        // three f32 0.1 at 20, 24, 28
constexpr size_t kIpcAiValue = 40;
constexpr size_t kIpcAiValueLow = 44;
constexpr size_t kIpcAiValueHigh = 48;
constexpr size_t kIpcAiSetPoint = 55;
constexpr size_t kIpcAiSetPointMin = 59;
constexpr size_t kIpcAiSetPointMax = 63;
constexpr size_t kIpcAiPower = 70;
constexpr size_t kIpcAiPowerMin = 74;
constexpr size_t kIpcAiPowerMax = 78;
constexpr size_t kIpcAiDeviation = 85;
constexpr size_t kIpcAiDeviationMin = 89;
constexpr size_t kIpcAiDeviationMax = 93;
constexpr size_t kIpcAiValue2 = 100;
constexpr size_t kIpcAiValue2Low = 104;
constexpr size_t kIpcAiValue2High = 108;
constexpr size_t kIpcAiReverseAction = 145;   // u8
constexpr size_t kIpcAiValveMotor = 146;      // u8
constexpr size_t kIpcAiPrimaryOn = 155;       // u8
constexpr size_t kIpcAiSecondaryOn = 156;     // u8
constexpr size_t kIpcAiAlarm6 = 157;          // u8
constexpr size_t kIpcAiAlarm7 = 158;          // u8
constexpr size_t kIpcAiOne = 176;             // u32 1
constexpr size_t kIpcAiPrimaryOnCopy = 180;   // u8
constexpr size_t kIpcAiSecondaryOnCopy = 212; // u8
constexpr size_t kIpcAiAlarms1To5 = 244;      // five u8
constexpr size_t kIpcAiEvents1To5 = 249;      // five u8
constexpr size_t kIpcAiRunning = 254;         // u8

// Little-endian values at an offset of a record.
template <typename T>
T ipc_get(const uint8_t* record, size_t offset) {
    T v{};
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

template <typename T>
void ipc_put(uint8_t* record, size_t offset, T v) {
    std::memcpy(record + offset, &v, sizeof v);
}
