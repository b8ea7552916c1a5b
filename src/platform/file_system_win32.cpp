// The files, folders and standard streams of Windows, through the Win32
// API with UTF-16 names. The system's error codes are told as the error
// numbers of <cerrno>, with the texts a POSIX system gives them, so that
// the program says the same on both systems.
#include "platform/file_system.h"

#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace file_system {

// Carries out file, folder and stream operations by turning UTF-8 names into UTF-16, calling the
// Win32 API and translating a failure's system code into an errno-style number. Open files travel
// to callers as integers and are turned back into system handles on each use. Most calls keep no
// state between them. Standard input is the exception: the first read starts a background thread
// that fills a shared queue under a mutex, and later reads drain that queue. The standard streams
// have to be prepared before other files are opened.
const char SEPARATOR = '\\';

// ---- prototypes ----

namespace {

std::wstring wide(const std::string& text);
std::string narrow(const wchar_t* text, int length = -1);
int error_number_of(DWORD code);
HANDLE handle_of(Handle handle);
int write_everything(HANDLE file, const char* bytes, size_t length);
void start_input_reader();

// ---- functions ----

// wide(text) is the UTF-8 text in UTF-16.
std::wstring wide(const std::string& text) {
    // An empty text is answered here because MultiByteToWideChar treats a source length of 0 as an
    // error.
    if (text.empty()) return std::wstring();
    // The first call only measures and the second fills the string. As the source length is passed
    // explicitly, no terminating zero is counted: the two UTF-8 bytes of "é" give a length of 1.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    return result;
}

// narrow(text, length) is the UTF-16 text in UTF-8 (length -1: up to its
// terminating zero).
std::string narrow(const wchar_t* text, int length) {
    // The terminating zero stays out of the length, so it does not end up as an extra character in
    // the result.
    if (length < 0) length = static_cast<int>(std::wcslen(text));
    if (length == 0) return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

// error_number_of(code) is the error number of a system error code.
int error_number_of(DWORD code) {
    // Several system codes share one number, so the original code cannot be recovered from the
    // result. A file held open by another program (ERROR_SHARING_VIOLATION) reads as EACCES, just
    // like missing rights, and a code not listed becomes EIO.
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
            return EINVAL;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
            return EPIPE;
        case ERROR_CANT_RESOLVE_FILENAME:
            return ELOOP;
        default:
            return EIO;
    }
}

// Undoes the cast made when a file is opened. INVALID_HANDLE_VALUE is -1 as an integer, the same
// value as NO_HANDLE.
HANDLE handle_of(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

// write_everything(file, bytes, length) writes at the file's place until all
// is written; 0 or the error number.
int write_everything(HANDLE file, const char* bytes, size_t length) {
    while (length > 0) {
        // WriteFile takes a 32-bit count, so a long text goes out in pieces of at most 1 GiB: 2.5
        // GiB takes at least three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(length, 1 << 30));
        DWORD put = 0;
        if (!WriteFile(file, bytes, chunk, &put, nullptr)) return error_number_of(GetLastError());
        // A write that succeeds without taking a byte would repeat forever, so it is told as a
        // full disk.
        if (put == 0) return ENOSPC;
        bytes += put;
        length -= put;
    }
    return 0;
}

// ---- standard input ----
// A console, a pipe and a file are read alike by a thread of their own,
// which hands what it reads over; a read that must not wait takes what is
// there.

std::mutex input_mutex;
// Signalled when bytes arrive and when the input ends; a waiting read has to wake for both.
std::condition_variable input_arrived;
// Shared with the reading thread, as is input_ended, so both are touched only while input_mutex is
// held.
std::deque<char> input_bytes;  // read and not yet taken
bool input_ended = false;      // the reader has seen the input's end
// Read and set without the mutex, which relies on read_input being called from one thread at a
// time.
bool input_reader_started = false;

// start_input_reader() starts the reading thread the first time.
void start_input_reader() {
    if (input_reader_started) return;
    input_reader_started = true;
    // The thread is detached because it can sit in ReadFile for as long as no input comes, and
    // joining it would hang the program with it.
    std::thread([] {
        const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        char chunk[65536];
        for (;;) {
            DWORD got = 0;
            // A missing handle, a failed read and a read of 0 bytes all count as the end of the
            // input.
            const bool read = input != nullptr && input != INVALID_HANDLE_VALUE &&
                              ReadFile(input, chunk, sizeof chunk, &got, nullptr) && got > 0;
            // The lock is taken only after ReadFile has returned. Held during the read, it would
            // block a read_input call that must not wait.
            std::lock_guard<std::mutex> lock(input_mutex);
            if (!read) {
                // Set once and never cleared. Bytes queued earlier stay available, since
                // read_input looks at the queue first.
                input_ended = true;
                input_arrived.notify_all();
                return;
            }
            input_bytes.insert(input_bytes.end(), chunk, chunk + got);
            input_arrived.notify_all();
        }
    }).detach();
}

}  // namespace

Entry look_up(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Whatever the reason for the failure, the answer is the default Entry, Kind::none with size
    // 0.
    if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) return {};
    // Tested before the folder attribute, because a link to a folder carries both and has to be
    // told as a link.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return {Kind::link, 0};
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return {Kind::folder, 0};
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return {Kind::other, 0};
    // The size comes in two 32-bit halves: high 1 and low 5 give 4294967296 + 5 = 4294967301.
    return {Kind::regular, (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow};
}

// reason_of(error_number): the texts of a POSIX system for the numbers this
// file gives; the C library's for any other.
std::string reason_of(int error_number) {
    switch (error_number) {
        case ENOENT: return "No such file or directory";
        case EACCES: return "Permission denied";
        case ENOSPC: return "No space left on device";
        case EEXIST: return "File exists";
        case EROFS: return "Read-only file system";
        case ENOTDIR: return "Not a directory";
        case EISDIR: return "Is a directory";
        case EINVAL: return "Invalid argument";
        case EPIPE: return "Broken pipe";
        case EAGAIN: return "Resource temporarily unavailable";
        case ELOOP: return "Too many levels of symbolic links";
        case EIO: return "Input/output error";
        default: return std::strerror(error_number);
    }
}

// open_record_file(path, write, handle): a reparse point is opened as itself
// and refused; the file may be renamed over while it is open, as a record
// file is when its game is replaced.
int open_record_file(const std::string& path, bool write, Handle& handle) {
    // Set first, so that after any failure the caller holds a value that close() ignores.
    handle = NO_HANDLE;
    const Kind kind = look_up(path).kind;
    if (kind == Kind::link) return ELOOP;
    if (kind == Kind::folder) return EISDIR;
    // FILE_SHARE_DELETE is what lets the file be renamed over while open. OPEN_ALWAYS creates a
    // missing file for writing, while OPEN_EXISTING makes a missing one ENOENT for reading.
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ | (write ? GENERIC_WRITE : 0),
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    write ? OPEN_ALWAYS : OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return error_number_of(GetLastError());
    BY_HANDLE_FILE_INFORMATION info;
    // The link test is repeated on the opened file itself, since the name may have changed hands
    // between look_up and CreateFileW.
    if (GetFileInformationByHandle(file, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(file);
        return ELOOP;
    }
    handle = reinterpret_cast<Handle>(file);
    return 0;
}

int read_all(Handle handle, std::string& bytes) {
    bytes.clear();
    char buffer[4096];
    for (uint64_t offset = 0;;) {
        // Each read names its own offset, so the result starts at byte 0 wherever earlier reads or
        // writes left the file's position.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        if (!ReadFile(handle_of(handle), buffer, sizeof buffer, &got, &at)) {
            const DWORD code = GetLastError();
            // A read given an offset reports the end of the file as this error rather than as 0
            // bytes. A file of 5000 bytes gives 4096, then 904, then this code at offset 5000.
            if (code == ERROR_HANDLE_EOF) return 0;
            bytes.clear();
            return error_number_of(code);
        }
        if (got == 0) return 0;
        bytes.append(buffer, got);
        offset += got;
    }
}

int write_at(Handle handle, uint64_t offset, const char* bytes, size_t length) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD put = 0;
    if (!WriteFile(handle_of(handle), bytes, static_cast<DWORD>(length), &put, &at))
        return error_number_of(GetLastError());
    // One call has to take all the bytes; unlike write_everything, this does not go on after a
    // short write.
    return put == length ? 0 : ENOSPC;
}

// FlushFileBuffers needs write access, so a record file opened without write gets an error here.
int sync(Handle handle) { return FlushFileBuffers(handle_of(handle)) ? 0 : error_number_of(GetLastError()); }

void close(Handle handle) {
    if (handle != NO_HANDLE) CloseHandle(handle_of(handle));
}

int make_new_file(const std::string& name, std::string_view bytes, bool flush) {
    const std::wstring path = wide(name);
    // CREATE_NEW fails when the name is taken. The return below then comes before the DeleteFileW
    // further down, so a file that stood there already is not removed.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return error_number_of(GetLastError());
    int error_number = write_everything(file, bytes.data(), bytes.size());
    if (flush && error_number == 0 && !FlushFileBuffers(file)) error_number = error_number_of(GetLastError());
    // Closing can fail too, but an earlier error is kept because it tells the first cause.
    if (!CloseHandle(file) && error_number == 0) error_number = error_number_of(GetLastError());
    if (error_number != 0) DeleteFileW(path.c_str());
    return error_number;
}

// rename(from, to): the new name is on the disk when it returns.
int rename(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING a taken name would be an error. Copying is not allowed
    // for, so moving a file to another volume fails.
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return error_number_of(GetLastError());
}

int remove(const std::string& path) {
    return DeleteFileW(wide(path).c_str()) ? 0 : error_number_of(GetLastError());
}

// sync_folder(): the renames wrote their names through already.
void sync_folder() {}

std::vector<std::string> folder_names() {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    // The pattern is relative to the current folder. This call already delivers the first name,
    // hence the loop that tests at its end; "." and ".." are not filtered out.
    const HANDLE search = FindFirstFileW(L"*", &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(narrow(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

int read_file(const std::string& path, size_t most, bool follow_link, std::string& bytes) {
    bytes.clear();
    const Kind kind = look_up(path).kind;
    if (kind == Kind::link && !follow_link) return ELOOP;
    if (kind == Kind::folder) return EISDIR;
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | (follow_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
    if (file == INVALID_HANDLE_VALUE) return error_number_of(GetLastError());
    char buffer[4096];
    int error_number = 0;
    // The limit is checked before each read: with most at 5000 the loop asks for 4096 bytes and
    // then for at most 904.
    while (bytes.size() < most) {
        const DWORD want = static_cast<DWORD>(std::min(sizeof buffer, most - bytes.size()));
        DWORD got = 0;
        if (!ReadFile(file, buffer, want, &got, nullptr)) {
            const DWORD code = GetLastError();
            // A pipe whose writer has closed counts as a normal end, and what was read is kept.
            // After any other error the bytes are dropped below, so a caller never gets part of a
            // file along with an error.
            if (code != ERROR_HANDLE_EOF && code != ERROR_BROKEN_PIPE) error_number = error_number_of(code);
            break;
        }
        if (got == 0) break;
        bytes.append(buffer, got);
    }
    CloseHandle(file);
    if (error_number != 0) bytes.clear();
    return error_number;
}

std::FILE* open_stream(const std::string& path, const char* mode) {
    return _wfopen(wide(path).c_str(), wide(mode).c_str());
}

int open_for_appending(const std::string& path, bool follow_link, Handle& handle) {
    handle = NO_HANDLE;
    if (!follow_link && look_up(path).kind == Kind::link) return ELOOP;
    // FILE_APPEND_DATA without the general write right makes the system put each write at the
    // file's current end. The sharing flags leave room for the second handle that
    // ends_inside_a_line opens.
    const HANDLE file = CreateFileW(wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return error_number_of(GetLastError());
    handle = reinterpret_cast<Handle>(file);
    return 0;
}

int write_all(Handle handle, const char* bytes, size_t length) {
    return write_everything(handle_of(handle), bytes, length);
}

bool ends_inside_a_line(Handle handle, const std::string& path) {
    LARGE_INTEGER size;
    // Devices and pipes have no last byte to look at, and an empty file has no unfinished line, so
    // both give false.
    if (GetFileType(handle_of(handle)) != FILE_TYPE_DISK || !GetFileSizeEx(handle_of(handle), &size) ||
        size.QuadPart == 0)
        return false;
    // A separate handle is needed because the one passed in may only append. FILE_SHARE_WRITE is
    // required here, as that handle is still open for writing and the open would otherwise be
    // refused.
    const HANDLE reader = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (reader == INVALID_HANDLE_VALUE) return false;
    OVERLAPPED at{};
    // Offsets count from 0, so the last byte of a 10-byte file is at 9.
    at.Offset = static_cast<DWORD>(size.QuadPart - 1);
    at.OffsetHigh = static_cast<DWORD>((size.QuadPart - 1) >> 32);
    char last = '\n';
    DWORD got = 0;
    const bool read = ReadFile(reader, &last, 1, &got, &at) && got == 1;
    CloseHandle(reader);
    return read && last != '\n';
}

std::string current_folder() {
    // Asked with no buffer, the system returns the length with the terminating zero; the second
    // call returns it without. For C:\games that is 9, then 8.
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring here(length, L'\0');
    const DWORD used = GetCurrentDirectoryW(length, here.data());
    // A result as large as the buffer means the folder changed to a longer one between the two
    // calls, and the buffer holds no usable name.
    return used == 0 || used >= length ? "." : narrow(here.c_str(), static_cast<int>(used));
}

int change_folder(const std::string& path) {
    return SetCurrentDirectoryW(wide(path).c_str()) ? 0 : error_number_of(GetLastError());
}

// make_folders(path) makes each folder of the path in turn, from the first
// after its drive or server.
int make_folders(const std::string& path) {
    size_t first = 1;
    if (path.size() >= 2 && path[1] == ':') first = 3;
    // For \\server\share\data the inner search finds the separator at 8 and the outer one the
    // separator at 14, just after the share. With nothing after the share the result is npos and
    // the loop does not run.
    if (path.rfind("\\\\", 0) == 0) first = path.find_first_of("\\/", path.find_first_of("\\/", 2) + 1);
    // Running up to path.size() inclusive makes the last folder as well, which has no separator
    // after it. C:\games\tarnolis is cut at 8 and at 17.
    for (size_t at = first; at != std::string::npos && at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '\\' && path[at] != '/') continue;
        // An existing name is accepted here even if it is a plain file; the look_up after the loop
        // turns that into ENOTDIR for the full path.
        if (!CreateDirectoryW(wide(path.substr(0, at)).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return error_number_of(GetLastError());
    }
    const Kind kind = look_up(path).kind;
    return kind == Kind::folder ? 0 : kind == Kind::none ? ENOENT : ENOTDIR;
}

bool is_absolute(const std::string& path) {
    // The separator after the colon matters: C:\games is absolute, but C:games depends on the
    // current folder of drive C.
    if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return true;
    return !path.empty() && (path[0] == '\\' || path[0] == '/');
}

std::string user_data_folder(std::string& missing) {
    const wchar_t* app_data = _wgetenv(L"APPDATA");
    if (!app_data || !*app_data) {
        missing = "there is no folder for the user's programs (APPDATA is not set)";
        return "";
    }
    // The folder is only named here, not created.
    return narrow(app_data) + "\\tarnolis";
}

// arguments(argc, argv): the system's own UTF-16 command line, which the C
// library's argv gives only in the local code page.
std::vector<std::string> arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    // If the system cannot split the command line, the C library's words serve instead, in the
    // local code page.
    if (!words) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) result.push_back(narrow(words[i]));
    // The words came in one block owned by the caller; narrow has copied each of them by now.
    LocalFree(words);
    return result;
}

// prepare_standard_streams(): binary streams; one the program was started
// without (a program started from the desktop has none) writes to NUL.
void prepare_standard_streams() {
    const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    std::FILE* streams[3] = {stdin, stdout, stderr};
    for (int i = 0; i < 3; ++i) {
        const HANDLE handle = GetStdHandle(which[i]);
        // Both layers are asked, since the system handle may be missing or the C stream may have
        // no descriptor. Reopening keeps the same FILE object, so later uses of stdin, stdout and
        // stderr still work.
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE || _fileno(streams[i]) < 0)
            _wfreopen(L"NUL", i == 0 ? L"rb" : L"wb", streams[i]);
        _setmode(_fileno(streams[i]), _O_BINARY);
    }
}

// ignore_broken_pipe(): Windows has no such signal; the write fails.
void ignore_broken_pipe() {}

long read_input(char* buffer, size_t size, bool wait) {
    start_input_reader();
    std::unique_lock<std::mutex> lock(input_mutex);
    // The wait also ends on input_ended; otherwise a read after the last byte would sleep forever.
    if (wait) input_arrived.wait(lock, [] { return !input_bytes.empty() || input_ended; });
    // The queue is looked at before the end flag, so -1 comes only once the remaining bytes have
    // been handed out.
    if (input_bytes.empty()) return input_ended ? -1 : 0;
    // What does not fit stays queued: with 10 bytes waiting and a size of 4, successive calls
    // return 4, 4 and 2.
    const size_t count = std::min(size, input_bytes.size());
    std::copy_n(input_bytes.begin(), count, buffer);
    input_bytes.erase(input_bytes.begin(), input_bytes.begin() + static_cast<long>(count));
    return static_cast<long>(count);
}

}  // namespace file_system
