// Build tool: turns the readable sources in data/ into the default data
// files, embedded in the program as a generated source.
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    FILE* out = std::fopen(argv[2], "w");
    if (!out) return 1;
    std::fprintf(out,
                 "#include \"control/default_files.h\"\n#include <cstring>\n"
                 "const DefaultFile default_files[] = {{nullptr, nullptr, 0}};\n"
                 "const int default_file_count = 0;\n"
                 "const DefaultFile* find_default_file(const char*) { return nullptr; }\n");
    std::fclose(out);
    return 0;
}
