// The operating system's files, folders and standard streams, behind one
// interface: file_system.cpp speaks POSIX, file_system_win32.cpp the Win32
// API (the build picks one). Nothing above this layer knows which system it
// runs on.
//
// Paths are UTF-8 on both systems (on Windows they become UTF-16 inside).
// A failure is told by an error number of <cerrno> on both systems as well
// (ENOENT, EACCES, ENOSPC, ELOOP for a link that is not followed, ...), so
// the reasons the program shows read the same everywhere.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace file_system {

// ---- names ----

enum class Kind {
    none,     // nothing stands under the name
    regular,  // a plain file
    link,     // a symbolic link (on Windows, any reparse point)
    folder,
    other,    // a device, a FIFO, a socket
};

struct Entry {
    Kind kind = Kind::none;
    uint64_t size = 0;  // the size of a regular file
};

// look_up(path) tells what stands under the name itself, without following
// a link.
Entry look_up(const std::string& path);

// reason_of(error_number) is the text of an error number.
std::string reason_of(int error_number);

// ---- open files ----

// A file opened by the calls below; NO_HANDLE when none.
using Handle = intptr_t;
constexpr Handle NO_HANDLE = -1;

// open_record_file(path, write, handle) opens the file for reading and, with
// write, for writing too (created with an ordinary new file's rights when
// missing). A link is never followed (ELOOP). 0 or the error number.
int open_record_file(const std::string& path, bool write, Handle& handle);

// read_all(handle, bytes) reads the file from its start; 0 or the error
// number.
int read_all(Handle handle, std::string& bytes);

// write_at(handle, offset, bytes, length) writes the bytes at the offset; 0
// or the error number (a short write is a full disk, ENOSPC).
int write_at(Handle handle, uint64_t offset, const char* bytes, size_t length);

// sync(handle) puts what was written to the file on the disk itself; 0 or
// the error number.
int sync(Handle handle);

// close(handle) closes the file.
void close(Handle handle);

// ---- whole files ----

// make_new_file(name, bytes, flush) makes a file under name, which must not
// exist (not even as a link), and writes the bytes into it; with flush they
// are on the disk itself when it returns. 0 or the error number (EEXIST
// when the name is taken); a file that could not be written whole is
// removed again.
int make_new_file(const std::string& name, std::string_view bytes, bool flush);

// rename(from, to) gives the file from the name to in one step; a file or
// link at to is replaced, not followed. 0 or the error number.
int rename(const std::string& from, const std::string& to);

// remove(path) removes the name (a link itself, not what it names). 0 or the
// error number.
int remove(const std::string& path);

// sync_folder() puts the names of the current folder on the disk (after a
// rename), where the system asks for that.
void sync_folder();

// folder_names() lists the names in the current folder.
std::vector<std::string> folder_names();

// read_file(path, most, follow_link, bytes) reads up to most bytes of a file
// without waiting for a device or FIFO that has nothing yet. With
// follow_link false a link is refused (ELOOP). 0, or the error number:
// ENOENT when nothing stands there, EISDIR for a folder, EAGAIN when there
// is nothing to read at once.
int read_file(const std::string& path, size_t most, bool follow_link, std::string& bytes);

// open_stream(path, mode) is fopen for a UTF-8 path.
std::FILE* open_stream(const std::string& path, const char* mode);

// ---- the printer: a file or device written at its end ----

// open_for_appending(path, follow_link, handle) opens the file for writing
// at its end (created when missing), without waiting for a device that is
// not ready. 0 or the error number.
int open_for_appending(const std::string& path, bool follow_link, Handle& handle);

// write_all(handle, bytes, length) writes everything at the file's end; 0 or
// the error number.
int write_all(Handle handle, const char* bytes, size_t length);

// ends_inside_a_line(handle, path) tells whether the file opened from path
// is a regular file whose last byte is not a line feed.
bool ends_inside_a_line(Handle handle, const std::string& path);

// ---- folders ----

// current_folder() is the current folder ("." when it cannot be read).
std::string current_folder();

// change_folder(path) makes path the current folder; 0 or the error number.
int change_folder(const std::string& path);

// make_folders(path) makes the folder and any missing parents; 0 or the
// error number (ENOTDIR when something else stands under the name).
int make_folders(const std::string& path);

// is_absolute(path) tells whether the path names its folder from the root
// (on Windows, also from a drive: C:\ or \\server\share).
bool is_absolute(const std::string& path);

// SEPARATOR joins a folder and a name.
extern const char SEPARATOR;

// user_data_folder() is the folder of the user's data for the program: on
// Linux $XDG_DATA_HOME/tarnolis, or ~/.local/share/tarnolis when that is
// unset, empty or not absolute; on Windows %APPDATA%\tarnolis. "" when
// there is no such folder; missing tells which setting was missing.
std::string user_data_folder(std::string& missing);

// ---- the process ----

// arguments(argc, argv) are the command line's words in UTF-8.
std::vector<std::string> arguments(int argc, char** argv);

// prepare_standard_streams() makes the bytes written to the standard
// streams the bytes that arrive (Windows would turn each line feed into a
// carriage return and a line feed), and opens each of the three that the
// program was started without on the null device, so that no file the
// program opens later takes its place and receives its messages; the
// program calls it first, before it opens any file.
void prepare_standard_streams();

// ignore_broken_pipe() makes a write to a reader that has gone away (a
// pipe, the printer) an error of the write rather than a signal that ends
// the program.
void ignore_broken_pipe();

// read_input(buffer, size, wait) reads what standard input has: the count
// of bytes read, 0 when nothing is waiting (only without wait), -1 when the
// input has ended or cannot be read.
long read_input(char* buffer, size_t size, bool wait);

}  // namespace file_system
