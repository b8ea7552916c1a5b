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

namespace record_file {

constexpr int CHANNELS = 8;  // channels 1..7 are used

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

// A write failure listener is told once per opened file, on the first write
// the system refuses: the channel, its path and the system's reason. The
// program shows that to the user; one listener at a time.
using FailureListener = std::function<void(int channel, const std::string& path, const std::string& reason)>;
void set_failure_listener(FailureListener listener);

// A write listener is told after each write that the system took (the web
// page waits there until the browser's storage holds it); one at a time.
using WriteListener = void (*)();
void set_write_listener(WriteListener listener);

// A write fault (tests): when set, it is asked before each write goes to
// the system, with the file's path and the record number; a non-zero
// answer is the error number (ENOSPC, EIO, ...) the write then fails with,
// as if the system had refused it. An empty function removes it.
using WriteFault = std::function<int(const std::string& path, int record)>;
void set_write_fault(WriteFault fault);

}  // namespace record_file
