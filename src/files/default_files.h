// The default contents of every data file, generated at build time from the
// readable sources in data/.
#pragma once

#include <cstddef>
#include <cstdint>

struct DefaultFile {
    const char* name;
    const uint8_t* bytes;
    size_t size;
};

extern const DefaultFile default_files[];
extern const int default_file_count;

// The default file of that name, or nullptr.
const DefaultFile* find_default_file(const char* name);
