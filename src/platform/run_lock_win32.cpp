// The run lock of Windows: LockFileEx on tarnolis.lock, whose handle the
// system closes, and so unlocks, when the program ends in any way.
#include "platform/run_lock.h"

#include <windows.h>

namespace run_lock {

namespace {

// ---- variables ----

HANDLE held = INVALID_HANDLE_VALUE;  // the lock file's handle while the lock is held

// ---- functions ----

// open_lock_file(access, note) opens the lock file with the access, made
// when missing; a reparse point (a link) is not used.
HANDLE open_lock_file(DWORD access, DWORD disposition) {
    const HANDLE file = CreateFileW(L"tarnolis.lock", access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) return file;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(file, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(file);
        SetLastError(ERROR_CANT_RESOLVE_FILENAME);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

}  // namespace

// take(note): the lock file, read and write, else read only (a lock needs
// no more). When neither can be had, nothing can hold the folder, and note
// says so.
Result take(std::string& note) {
    note.clear();
    release();
    HANDLE file = open_lock_file(GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    DWORD code = GetLastError();
    if (file == INVALID_HANDLE_VALUE && code != ERROR_CANT_RESOLVE_FILENAME) {
        file = open_lock_file(GENERIC_READ, OPEN_EXISTING);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) code = GetLastError();
    }
    if (file == INVALID_HANDLE_VALUE) {
        note = std::string(LOCK_FILE) +
               (code == ERROR_CANT_RESOLVE_FILENAME ? " is a symbolic link, which is not followed"
                                                    : " cannot be made: Permission denied") +
               "; the folder is not locked";
        return Result::taken;
    }
    OVERLAPPED whole{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        held = file;
        return Result::taken;
    }
    code = GetLastError();
    CloseHandle(file);
    return code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING ? Result::busy : Result::taken;
}

void release() {
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
}

}  // namespace run_lock
