// The run lock with flock(2) on tarnolis.lock, or on the folder itself
// when the lock file cannot be used.
#include "platform/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace run_lock {

namespace {

// ---- variables ----

int held_fd = -1;  // the descriptor the lock is held on, -1 when none

// ---- functions ----

#ifndef __EMSCRIPTEN__
// lock(fd) takes the lock on the descriptor without waiting; the
// descriptor is kept while the lock is held and closed otherwise.
Result lock(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held_fd = fd;
        return Result::taken;
    }
    const int error_number = errno;
    ::close(fd);
    return error_number == EWOULDBLOCK ? Result::busy : Result::taken;
}
#endif

}  // namespace

// take(note): the lock file, read and write, else read only (a lock needs
// no more), else the folder.
Result take(std::string& note) {
    note.clear();
    release();
#ifdef __EMSCRIPTEN__
    return Result::taken;
#else
    int fd = ::open(LOCK_FILE, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    int error_number = errno;
    if (fd < 0 && error_number != ELOOP) {
        fd = ::open(LOCK_FILE, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // No file to open read-only: the reason is why it could not be
        // made (in a folder the user cannot write, "Permission denied").
        if (fd < 0 && errno != ENOENT) error_number = errno;
    }
    if (fd < 0) {
        note = std::string(LOCK_FILE) +
               (error_number == ELOOP ? " is a symbolic link, which is not followed"
                                      : std::string(" cannot be made: ") + std::strerror(error_number)) +
               "; the folder itself is locked";
        fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return Result::taken;  // nothing to lock: the folder cannot even be read
    }
    return lock(fd);
#endif
}

void release() {
    if (held_fd >= 0) ::close(held_fd);
    held_fd = -1;
}

}  // namespace run_lock
