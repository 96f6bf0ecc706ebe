#include "params/param_store.h"

namespace {
uint32_t change_count = 0;
}  // namespace

void fb_param_changed(TAddr, const ParamDescriptor*, TAddr) { ++change_count; }

uint32_t fb_param_change_count() { return change_count; }
