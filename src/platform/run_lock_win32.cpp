// The run lock of Windows: LockFileEx on a file of the folder,
// tarnolis.lock, whose handle the system closes, and so unlocks, when the
// program ends in any way. Windows has no lock on a folder itself: a
// handle of the folder that kept other programs out would keep out the
// folder's listing and the program's own current folder too.
#include "platform/run_lock.h"

#include <windows.h>

#include <string>

namespace run_lock {

namespace {

// ---- constants ----

constexpr const wchar_t* LOCK_FILE = L"tarnolis.lock";

// ---- variables ----

HANDLE held = INVALID_HANDLE_VALUE;  // the lock file's handle while the lock is held

// ---- functions ----

// open_lock_file(access, disposition) opens the lock file, made when
// missing with OPEN_ALWAYS; a reparse point (a link) is not used
// (ERROR_CANT_RESOLVE_FILENAME).
HANDLE open_lock_file(DWORD access, DWORD disposition) {
    const HANDLE file = CreateFileW(LOCK_FILE, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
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
// no more); a folder where neither can be had cannot be locked.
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
        note = code == ERROR_CANT_RESOLVE_FILENAME
                   ? "the folder cannot be locked: tarnolis.lock is a symbolic link, which is not followed"
                   : "the folder cannot be locked: tarnolis.lock cannot be made: Permission denied";
        return Result::failed;
    }
    OVERLAPPED whole{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        held = file;
        return Result::taken;
    }
    code = GetLastError();
    CloseHandle(file);
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return Result::busy;
    note = "the folder cannot be locked: tarnolis.lock cannot be locked (error " + std::to_string(code) + ")";
    return Result::failed;
}

void release() {
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
}

}  // namespace run_lock
