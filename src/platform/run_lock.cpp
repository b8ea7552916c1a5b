// The run lock with flock(2) on a descriptor of the folder.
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
// open_folder(fd) opens the current folder for reading; 0 or the error
// number.
int open_folder(int& fd) {
    fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? errno : 0;
}

// lock(fd) takes the lock on the descriptor without waiting; the
// descriptor is kept while the lock is held and closed otherwise. 0,
// EWOULDBLOCK when another holds it, or the error number.
int lock(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held_fd = fd;
        return 0;
    }
    const int error_number = errno;
    ::close(fd);
    return error_number;
}
#endif

}  // namespace

Result take(std::string& note) {
    note.clear();
    release();
#ifdef __EMSCRIPTEN__
    return Result::taken;
#else
    int fd = -1;
    int error_number = open_folder(fd);
    if (error_number == 0) error_number = lock(fd);
    if (error_number == 0) return Result::taken;
    if (error_number == EWOULDBLOCK) return Result::busy;
    note = std::string("the folder cannot be locked: ") + std::strerror(error_number);
    return Result::failed;
#endif
}

void release() {
    if (held_fd >= 0) ::close(held_fd);
    held_fd = -1;
}

}  // namespace run_lock
