// The built-in contents of the data files, read record by record.
#include "files/built_in_records.h"

int16_t default_record(const DefaultFile& file, int index) {
    return static_cast<int16_t>(file.bytes[2 * index] | (file.bytes[2 * index + 1] << 8));
}

// built_in_records(name, records, count) decodes the first count records
// of the built-in file.
bool built_in_records(const char* name, int16_t* records, int count) {
    const DefaultFile* file = find_default_file(name);
    if (!file || file->size < static_cast<size_t>(2 * count)) return false;
    for (int i = 0; i < count; ++i) records[i] = default_record(*file, i);
    return true;
}

int16_t built_in_record(const char* name, int record) {
    const DefaultFile* file = find_default_file(name);
    if (!file || record < 1 || file->size < static_cast<size_t>(2 * record)) return 0;
    return default_record(*file, record - 1);
}

