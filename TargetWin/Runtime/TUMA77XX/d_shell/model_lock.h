// The model lock: the one process-wide mutex that serialises every thread that
// enters the data the runtime thread and the request thread share (parameter
// records, store header and queue, images, simulated records, frame buffers,
// target memory, language byte).
//
// It is taken only where a thread enters that data: around each scheduler step,
// around the model work of each link poll (one dispatched service request, one
// Modbus request), around each shared-memory request handler and around process
// shut-down. It is never held while sleeping, while waiting on a socket or while
// polling for the runtime's ready byte, and nothing inside the model takes it.
// The cycle timer's thread never takes it.
#pragma once

#include <mutex>

std::mutex& rt_model_lock();
