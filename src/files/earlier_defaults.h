// The built-in contents that earlier versions of the program wrote for its
// data files. A folder keeps the files written at its first start, since
// defaults are written only where a file is missing; a file that is still
// byte for byte such an earlier default was never changed by its user, so
// it may give way to the present default.
#pragma once

#include <cstddef>
#include <cstdint>

// contents_checksum(bytes, size) is the 64-bit FNV-1a hash of the bytes.
uint64_t contents_checksum(const uint8_t* bytes, size_t size);

// is_earlier_default(name, bytes, size) tells whether the contents are one
// of the earlier built-in defaults of the data file of that name.
bool is_earlier_default(const char* name, const uint8_t* bytes, size_t size);
