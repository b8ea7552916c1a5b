// The files, folders and standard streams of a POSIX system.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace file_system {

const char SEPARATOR = '/';

// ---- prototypes ----

namespace {

int descriptor(Handle handle);
int write_everything(int fd, const char* bytes, size_t length);

// ---- functions ----

int descriptor(Handle handle) { return static_cast<int>(handle); }

// write_everything(fd, bytes, length) writes at the descriptor's place
// until all is written; 0 or the error number.
int write_everything(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t put = ::write(fd, bytes, length);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return put < 0 ? errno : ENOSPC;
        bytes += put;
        length -= static_cast<size_t>(put);
    }
    return 0;
}

}  // namespace

Entry look_up(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return {};
    if (S_ISLNK(info.st_mode)) return {Kind::link, 0};
    if (S_ISDIR(info.st_mode)) return {Kind::folder, 0};
    if (!S_ISREG(info.st_mode)) return {Kind::other, 0};
    return {Kind::regular, static_cast<uint64_t>(info.st_size)};
}

std::string reason_of(int error_number) { return std::strerror(error_number); }

int open_record_file(const std::string& path, bool write, Handle& handle) {
    const int flags = write ? O_RDWR | O_CREAT : O_RDONLY;
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
    handle = fd;
    return fd < 0 ? errno : 0;
}

int read_all(Handle handle, std::string& bytes) {
    bytes.clear();
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t got = pread(descriptor(handle), buffer, sizeof buffer, offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            bytes.clear();
            return errno;
        }
        if (got == 0) return 0;
        bytes.append(buffer, static_cast<size_t>(got));
        offset += got;
    }
}

int write_at(Handle handle, uint64_t offset, const char* bytes, size_t length) {
    ssize_t put = -1;
    do {
        put = pwrite(descriptor(handle), bytes, length, static_cast<off_t>(offset));
    } while (put < 0 && errno == EINTR);
    if (put == static_cast<ssize_t>(length)) return 0;
    return put < 0 ? errno : ENOSPC;
}

// sync(handle): a file system that keeps nothing to flush (EINVAL, EROFS)
// has it on the disk already.
int sync(Handle handle) {
    if (fsync(descriptor(handle)) == 0 || errno == EINVAL || errno == EROFS) return 0;
    return errno;
}

void close(Handle handle) {
    if (handle != NO_HANDLE) ::close(descriptor(handle));
}

// make_new_file(name, bytes, flush) creates the name exclusively, with the
// rights an ordinary new file gets, so no existing file or link is ever
// written through.
int make_new_file(const std::string& name, std::string_view bytes, bool flush) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int error_number = write_everything(fd, bytes.data(), bytes.size());
    if (flush && error_number == 0 && fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error_number = errno;
    if (::close(fd) != 0 && error_number == 0) error_number = errno;
    if (error_number != 0) ::unlink(name.c_str());
    return error_number;
}

int rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int remove(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

// sync_folder() flushes the folder itself, where the names live.
void sync_folder() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

std::vector<std::string> folder_names() {
    std::vector<std::string> names;
    DIR* folder = opendir(".");
    if (!folder) return names;
    while (const dirent* entry = readdir(folder)) names.emplace_back(entry->d_name);
    closedir(folder);
    return names;
}

// read_file(path, most, follow_link, bytes): the open does not wait (a
// FIFO without a writer) and neither does a read (a pipe or terminal with
// nothing to read fails at once).
int read_file(const std::string& path, size_t most, bool follow_link, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow_link ? 0 : O_NOFOLLOW));
    if (fd < 0) return errno;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int error_number = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return error_number;
    }
    char buffer[4096];
    for (;;) {
        const size_t want = std::min(sizeof buffer, most - bytes.size());
        if (want == 0) break;
        const ssize_t got = ::read(fd, buffer, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error_number = errno == EWOULDBLOCK ? EAGAIN : errno;
            ::close(fd);
            bytes.clear();
            return error_number;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return 0;
}

std::FILE* open_stream(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

// open_for_appending(path, follow_link, handle): the open does not wait
// for a device or pipe that is not ready; the writes then do.
int open_for_appending(const std::string& path, bool follow_link, Handle& handle) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC |
                                            (follow_link ? 0 : O_NOFOLLOW), 0644);
    handle = fd;
    if (fd < 0) return errno;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return 0;
}

int write_all(Handle handle, const char* bytes, size_t length) {
    return write_everything(descriptor(handle), bytes, length);
}

// ends_inside_a_line(handle, path) reads the last byte through a reader of
// its own: the printer's descriptor only writes.
bool ends_inside_a_line(Handle handle, const std::string& path) {
    struct stat info;
    if (::fstat(descriptor(handle), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return false;
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader < 0) return false;
    char last = '\n';
    const bool read = ::pread(reader, &last, 1, info.st_size - 1) == 1;
    ::close(reader);
    return read && last != '\n';
}

std::string current_folder() {
    char here[4096];
    return ::getcwd(here, sizeof here) ? here : ".";
}

int change_folder(const std::string& path) { return ::chdir(path.c_str()) == 0 ? 0 : errno; }

int make_folders(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return errno;
    }
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

bool is_absolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// user_data_folder(missing) follows the base directory rules: an unset,
// empty or relative XDG_DATA_HOME counts as not set.
std::string user_data_folder(std::string& missing) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tarnolis";
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0') {
        const passwd* entry = getpwuid(getuid());
        home = entry ? entry->pw_dir : nullptr;
    }
    if (!home || home[0] == '\0') {
        missing = "there is no home folder (HOME is not set)";
        return "";
    }
    return std::string(home) + "/.local/share/tarnolis";
}

std::vector<std::string> arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

// prepare_standard_streams(): a POSIX system passes the bytes as they are;
// a stream that is closed gets /dev/null, which takes the lowest free
// descriptor, its own.
void prepare_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) ::close(opened);
    }
}

void ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }

long read_input(char* buffer, size_t size, bool wait) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&p, 1, wait ? -1 : 0);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) return -1;
    if (ready == 0) return 0;
    ssize_t got = 0;
    do {
        got = ::read(STDIN_FILENO, buffer, size);
    } while (got < 0 && errno == EINTR);
    return got <= 0 ? -1 : static_cast<long>(got);
}

}  // namespace file_system
