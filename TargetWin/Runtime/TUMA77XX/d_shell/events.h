// Kernel events and the module-hook table: four modules of 20 hook slots each, one
// slot per event code. rt_raise_event calls slot `event` of modules 0..3 in order.
#pragma once

#include <cstdint>

enum RuntimeEvent : uint16_t {
    kEventOnline = 0,            // "Operating mode ONLINE"
    kEventStop = 1,              // "Operating mode STOP"
    kEventStartInit = 2,         // "System start/init"
    kEventResourceProvided = 3,  // "Resource was provided"
    kEventReset = 4,             // "Operating mode RESET"
    kEventRunCycle = 5,          // "Run cycle"
    kEventLoad = 6,              // "Operating mode LOAD"
    kEventResourceFree = 7,      // "Resource unlocked/free"
    kEventEnterDispatcher = 8,   // "Entering dispatcher"
    kEventExitDispatcher = 9,    // "Exiting dispatcher"
    kEventBeforeRequest = 10,    // "Before reading the request"
    kEventShellInit = 11,        // first step of d80_init
};

constexpr uint16_t kModuleCount = 4;
constexpr uint16_t kHookSlots = 20;

enum ModuleIndex : uint16_t {
    kModuleNone = 0,
    kModuleStructures = 1,  // structure directory
    kModuleArchive = 2,     // archive areas of the instruction library
    kModuleBlocks = 3,      // block framework
};

// A hook gets the event's two arguments; b points at an event-specific block.
using ModuleHook = void (*)(int32_t a, void* b);

// The {code, veto} block of events 1, 6 and 10: a hook writes a non-zero veto to refuse.
struct EventVeto {
    int32_t* code;
    int16_t* veto;
};

extern const char event_texts[11][30];
extern ModuleHook module_hook_table[kModuleCount][kHookSlots];

void rt_raise_event(uint16_t event, int32_t a, void* b);
// The table's address; writes the module count.
ModuleHook (*rt_hook_table(uint16_t* count))[kHookSlots];
// Puts a hook into a module's slot (nullptr empties it).
void rt_set_hook(uint16_t module, uint16_t event, ModuleHook hook);
