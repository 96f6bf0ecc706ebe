// The parameter store's side of a parameter write: every write of a stored parameter
// (storage class "record" or "queued") is reported here after the value is in the
// record, before the descriptor's on-change function runs.
#pragma once

#include <cstdint>

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"
#include "params/param_types.h"

// Change notice: (owner context, descriptor, value address).
void fb_param_changed(TAddr ctx, const ParamDescriptor* desc, TAddr value);

// Notices received so far. The store that queues values for the non-volatile image
// and marks records for saving is not built yet: until it is, a notice is counted
// and nothing is saved.
uint32_t fb_param_change_count();
