// The tests' helpers that start processes, on Windows: CreateProcess with
// pipes for the three standard streams, each served by a thread of its
// own, and TerminateProcess at the time-out. A child stopped before a
// chosen write needs fork, which Windows lacks: the tests that use it are
// built for POSIX systems only (windows/windows_tests.cmake says which).
#include "support.h"

#include <windows.h>

#include <cstdlib>
#include <thread>

// ---- functions ----

namespace {

// wide(text) is the UTF-8 text in UTF-16.
std::wstring wide(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    return result;
}

// quoted(argument) is the argument as CommandLineToArgvW reads it back:
// in quotes, a quote escaped, and backslashes doubled before a quote.
std::wstring quoted(const std::wstring& argument) {
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

// environment_block(changes) is this process's environment with the
// run's changes ("NAME=value" sets, "NAME" removes), as CreateProcessW
// takes it.
std::wstring environment_block(const std::vector<std::string>& changes) {
    std::vector<std::wstring> entries;
    wchar_t* own = GetEnvironmentStringsW();
    for (const wchar_t* at = own; *at; at += std::wcslen(at) + 1) entries.emplace_back(at);
    FreeEnvironmentStringsW(own);
    for (const std::string& change : changes) {
        const std::wstring text = wide(change);
        const std::wstring name = text.substr(0, text.find(L'='));
        std::erase_if(entries, [&](const std::wstring& entry) {
            return _wcsnicmp(entry.c_str(), (name + L"=").c_str(), name.size() + 1) == 0;
        });
        if (text.find(L'=') != std::wstring::npos) entries.push_back(text);
    }
    std::wstring block;
    for (const std::wstring& entry : entries) block += entry + L'\0';
    return block + L'\0';
}

// read_all_of(pipe, text) reads the pipe to its end.
void read_all_of(HANDLE pipe, std::string& text) {
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
}

}  // namespace

int run_command(const std::string& command) { return std::system(command.c_str()); }

RunResult run_program(const std::string& program, const RunOptions& run) {
    RunResult result;
    // Step 1. The pipes; the child inherits only its own ends.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
    if (!CreatePipe(&in_read, &in_write, &inherit, 0)) return result;
    CreatePipe(&out_read, &out_write, &inherit, 0);
    CreatePipe(&err_read, &err_write, &inherit, 0);
    for (HANDLE own : {in_write, out_read, err_read}) SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);

    // Step 2. The child.
    std::wstring command = quoted(wide(program));
    for (const std::string& arg : run.args) command += L" " + quoted(wide(arg));
    std::wstring environment = environment_block(run.env);
    const std::wstring folder = wide(run.folder);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in_read;
    start.hStdOutput = out_write;
    start.hStdError = err_write;
    PROCESS_INFORMATION child{};
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                        environment.data(), folder.empty() ? nullptr : folder.c_str(), &start, &child);
    for (HANDLE theirs : {in_read, out_write, err_write}) CloseHandle(theirs);
    if (!started) {
        // As a shell says of a program it cannot find.
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) result.status = 127;
        for (HANDLE own : {in_write, out_read, err_read}) CloseHandle(own);
        return result;
    }

    // Step 3. Its input, its two outputs and its end, each in its own thread
    // so that no full pipe holds another.
    std::thread writer([&] {
        DWORD put = 0;
        for (size_t done = 0; done < run.input.size(); done += put)
            if (!WriteFile(in_write, run.input.data() + done, static_cast<DWORD>(run.input.size() - done), &put,
                           nullptr))
                break;
        CloseHandle(in_write);
    });
    std::thread out_reader([&] { read_all_of(out_read, result.out); });
    std::thread err_reader([&] { read_all_of(err_read, result.err); });
    const bool hung = WaitForSingleObject(child.hProcess, static_cast<DWORD>(run.timeout_seconds) * 1000) != WAIT_OBJECT_0;
    if (hung) {
        TerminateProcess(child.hProcess, HUNG);
        WaitForSingleObject(child.hProcess, INFINITE);
    }
    writer.join();
    out_reader.join();
    err_reader.join();
    CloseHandle(out_read);
    CloseHandle(err_read);
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    result.status = hung ? HUNG : static_cast<int>(status);
    return result;
}
