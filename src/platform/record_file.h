// Record files on numbered channels: fixed-length records addressed from 1,
// opened for reading and writing and created when missing.
//
// Each channel keeps an image of its file in memory. Reads come from the
// image; a write updates the image and goes to the operating system at once
// (nothing is held back), so a killed program loses nothing it had written,
// and a write the system refuses loses nothing of the game in progress: the
// program reads back what it wrote for as long as it runs. A write reports
// whether the system took it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace record_file {

constexpr int CHANNELS = 8;  // channels 1..7 are used

// Files are opened without following a symbolic link: a link where a file
// of the program's folder should be is never read or written through, so
// it cannot lead a write anywhere else. SYMLINK_REASON is the reason then.
extern const char* const SYMLINK_REASON;

// open(channel, path, record_length) closes what the channel had open,
// opens the file (creating it empty when missing) and reads it into the
// channel's image. True when the file could be read. When it cannot (it is
// a folder, the system refuses it, it cannot be created) the channel is
// open all the same, on an empty image that only memory holds, and
// error(channel) names the reason; false then. A file that can be read but
// not written opens too, and its writes are refused. False without opening
// for a channel or record length out of range.
bool open(int channel, const std::string& path, int record_length);
// open_memory(channel, record_length, bytes) opens the channel on an image
// of the given bytes that only memory holds: no file is read, created or
// written (writes change the image and are reported as refused).
bool open_memory(int channel, int record_length, std::string_view bytes);
void close(int channel);
void close_all();
bool is_open(int channel);

// path(channel) is the file the channel has open ("" when none).
std::string path(int channel);

// error(channel) is the system's reason why the file could not be read or
// why the last refused write failed ("Permission denied", "No space left
// on device"); "" when nothing has gone wrong.
std::string error(int channel);

// write_failed(channel) tells whether any write to the channel's file has
// been refused since it was opened.
bool write_failed(int channel);

// set_image(channel, bytes) replaces the channel's image with bytes without
// writing anything: the program's built-in contents of a file that cannot
// be read. Later writes go to the system as usual.
void set_image(int channel, std::string_view bytes);

// The number of whole records in the channel's image.
int record_count(int channel);

// read_int/write_int: a 2-byte record holding a signed 16-bit integer, low
// byte first. A read past the end of the file, or on a closed channel, is 0.
// write_int is true when the system took the record.
int16_t read_int(int channel, int record);
bool write_int(int channel, int record, int16_t value);

// read_text/write_text: a text record of the channel's record length,
// padded with blanks; a read past the end is all blanks.
std::string read_text(int channel, int record);
bool write_text(int channel, int record, std::string_view text);

// sync(channel) puts the channel's writes on the disk itself; false with
// error(channel) naming the reason when it cannot (no file behind it).
bool sync(int channel);

// keep_in_memory(channel, bytes, reason) lets the channel go on with the
// image bytes in memory only: its file is closed and no longer written, and
// each later write is refused with the reason (told to the failure
// listener once, with the file's path).
void keep_in_memory(int channel, std::string_view bytes, const std::string& reason);

// hold_int(channel, record, value) puts the value into the channel's image
// only: the program reads it back, the file is not written. For a record
// that must not reach the file yet (a count of records the system refused).
void hold_int(int channel, int record, int16_t value);

// A write failure listener is told once per opened file, on the first write
// the system refuses: the channel, its path and the system's reason. The
// program shows that to the user; one listener at a time. The program sets
// its listener once, for its whole run; a FailureListenerScope listens in
// its place for its own lifetime (tests).
using FailureListener = std::function<void(int channel, const std::string& path, const std::string& reason)>;
void set_failure_listener(FailureListener listener);

class FailureListenerScope {
public:
    explicit FailureListenerScope(FailureListener listener);
    ~FailureListenerScope();
    FailureListenerScope(const FailureListenerScope&) = delete;
    FailureListenerScope& operator=(const FailureListenerScope&) = delete;

private:
    FailureListener saved_;
};

// A write listener is told after each write that the system took (the web
// page waits there until the browser's storage holds it); one at a time.
using WriteListener = void (*)();
void set_write_listener(WriteListener listener);

// A write fault (tests): while a WriteFaultScope lives, its fault is asked
// before each write goes to the system, with the file's path and the
// record number; a non-zero answer is the error number (ENOSPC, EIO, ...)
// the write then fails with, as if the system had refused it. When the
// scope ends, the fault in place before it (none, mostly) is back.
using WriteFault = std::function<int(const std::string& path, int record)>;

class WriteFaultScope {
public:
    explicit WriteFaultScope(WriteFault fault);
    ~WriteFaultScope();
    WriteFaultScope(const WriteFaultScope&) = delete;
    WriteFaultScope& operator=(const WriteFaultScope&) = delete;

private:
    WriteFault saved_;
};

// ---- whole files ----
// The writes below ask the write fault too (with record 0), so a test can
// stop or refuse them as it does the writes of a record.

// write_new_file(target, bytes, made, reason, flush) writes the bytes into
// a new file beside target, under a random name (target + ".tmp-" and six
// letters or digits) that no file or link had: the file is made new, never
// opened through an existing name. true with the name in made; with flush
// the bytes are on the disk itself by then, not only with the system (a
// power cut after a later rename finds them). false with the reason, and
// nothing left behind.
bool write_new_file(const std::string& target, std::string_view bytes, std::string& made, std::string& reason,
                    bool flush = false);

// is_temporary_name(name, target) tells whether name is one write_new_file
// could have made for target.
bool is_temporary_name(const std::string& name, const std::string& target);

// rename_file(from, to, reason) gives the file from the name to, in one
// step (a link at to is replaced, not followed). false with the reason. A
// channel open on to lets go of its file for the rename and then has the
// file now under the name open, its records read anew.
bool rename_file(const std::string& from, const std::string& to, std::string& reason);

// remove_file(path) removes the name (a link itself, not what it names).
bool remove_file(const std::string& path);

// sync_folder() puts the names of the current folder on the disk (after a
// rename).
void sync_folder();

// read_regular_file(path, bytes) reads a whole regular file, not through a
// link; false when there is none under the name.
bool read_regular_file(const std::string& path, std::string& bytes);

// read_file(path, most, bytes, reason) reads up to most bytes of a file,
// not through a link: 1 when read, 0 when nothing stands under the name,
// -1 when it cannot be read, with the reason (SYMLINK_REASON for a link,
// "Is a directory" for a folder, ...).
int read_file(const std::string& path, size_t most, std::string& bytes, std::string& reason);

// is_symbolic_link(path) tells whether the name is a symbolic link.
bool is_symbolic_link(const std::string& path);

// remove_temporary_files(targets) removes the files of the current folder
// that write_new_file made for one of the targets and that were left
// behind by a program stopped before it could rename or remove them.
void remove_temporary_files(const std::vector<std::string>& targets);

}  // namespace record_file
