#include "TargetWin/Runtime/TUMA77XX/d_shell/model_lock.h"

std::mutex& rt_model_lock() {
    static std::mutex lock;
    return lock;
}
