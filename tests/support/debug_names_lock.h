// Programs started with "/debug" all name their objects with zeros, so two at once
// on one machine would take each other's objects. Tests (of every checkout on the
// machine) that start one hold this lock meanwhile.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class DebugNamesLock {
public:
    DebugNamesLock() {
        fd_ = open("/tmp/instrument-debug-names.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ >= 0) flock(fd_, LOCK_EX);
    }
    ~DebugNamesLock() {
        if (fd_ >= 0) close(fd_);  // closing releases the lock
    }
    DebugNamesLock(const DebugNamesLock&) = delete;
    DebugNamesLock& operator=(const DebugNamesLock&) = delete;

private:
    int fd_ = -1;
};
