// Record files on numbered channels: fixed-length records addressed from 1,
// opened for reading and writing and created when missing. A write goes to
// the operating system at once, so a killed program loses nothing written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace record_file {

constexpr int CHANNELS = 8;  // channels 1..7 are used

// open(channel, path, record_length) closes what the channel had open and
// opens the file, creating it empty when missing. False when it cannot.
bool open(int channel, const std::string& path, int record_length);
void close(int channel);
void close_all();
bool is_open(int channel);

// The number of whole records in the channel's file.
int record_count(int channel);

// read_int/write_int: a 2-byte record holding a signed 16-bit integer, low
// byte first. A read past the end of the file, or on a closed channel, is 0.
int16_t read_int(int channel, int record);
void write_int(int channel, int record, int16_t value);

// read_text/write_text: a text record of the channel's record length,
// padded with blanks; a read past the end is all blanks.
std::string read_text(int channel, int record);
void write_text(int channel, int record, std::string_view text);

}  // namespace record_file
