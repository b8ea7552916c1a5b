// The records of the built-in contents of the data files, decoded.
#pragma once

#include <cstdint>

#include "files/default_files.h"

// default_record(file, index) is the 16-bit record at index 0.. of a
// built-in file, low byte first.
int16_t default_record(const DefaultFile& file, int index);

// built_in_records(name, records, count) fills records with the first count
// records of the built-in file; false when it is missing or short.
bool built_in_records(const char* name, int16_t* records, int count);

// built_in_record(name, record) is record 1.. of a built-in file (0 when
// there is none).
int16_t built_in_record(const char* name, int record);
