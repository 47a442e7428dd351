// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/run_command.h"

#include "support/host_path.h"
#include "support/temp_folder.h"

#include <windows.h>

#include <cstdlib>
#include <memory>

namespace testing_support {

namespace {

// Runs a child program to its end with its output caught in files, looks programs up, and changes
// the environment. The command's parts are widened and quoted into one command line, and the child
// gets inheritable file handles as its standard streams. The two files lie in a temporary folder
// and are read back once the child has ended and the handles are closed. Handles are owned by a
// unique_ptr that closes them, so leaving a scope is enough to give them up.
struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::wstring wide(const std::string& utf8) {
    return fsPath(utf8).wstring();
}

// One argument as the C runtime splits a command line: quoted, with the
// backslashes before a quote (and before the closing one) doubled.
std::wstring quotedArgument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character shows what they mean. One before a
        // quote becomes three, two for itself and one to escape the quote; one before a letter
        // stays one.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // An argument ending in one backslash gets two here, or the closing quote would be taken as an
    // escaped one.
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

Handle inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null, and unique_ptr would keep
    // that and close it.
    return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

} // namespace

int runCommand(const std::vector<std::string>& command, std::string* errors, std::string* output) {
    std::wstring line;
    for (const std::string& part : command)
        line += (line.empty() ? L"" : L" ") + quotedArgument(wide(part));
    const TempFolder scratch;
    const std::string errorFile = scratch.path() + "/stderr";
    const std::string outputFile = scratch.path() + "/stdout";
    int exitCode = -1;
    {
        // These three live in a block of their own so that they are closed before the files are
        // read below.
        const Handle nowhere = inheritable(L"NUL", GENERIC_WRITE, OPEN_EXISTING);
        const Handle errorOutput = inheritable(wide(errorFile), GENERIC_WRITE, CREATE_ALWAYS);
        const Handle standardOutput = inheritable(wide(outputFile), GENERIC_WRITE, CREATE_ALWAYS);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nowhere.get();
        startup.hStdOutput = standardOutput.get();
        startup.hStdError = errorOutput.get();
        PROCESS_INFORMATION process{};
        // CreateProcessW may write into the command line, hence the mutable buffer. Inheritance
        // must be TRUE for the child to get the three handles. When the start fails, exitCode
        // stays -1.
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &startup, &process)) {
            const Handle program(process.hProcess);
            const Handle thread(process.hThread);
            WaitForSingleObject(program.get(), INFINITE);
            DWORD code = 0;
            if (GetExitCodeProcess(program.get(), &code))
                exitCode = static_cast<int>(code);
        }
    }
    if (errors != nullptr)
        *errors = readHostFile(errorFile);
    if (output != nullptr)
        *output = readHostFile(outputFile);
    return exitCode;
}

bool have(const std::string& program) {
    wchar_t found[MAX_PATH];
    // The result is a length, 0 when nothing is found. The extension is added only to a name that
    // has none.
    return SearchPathW(nullptr, wide(program).c_str(), L".exe", MAX_PATH, found, nullptr) != 0;
}

void setEnvironment(const std::string& name, const std::string& value) {
    // _wputenv sets the C runtime's copy that getenv reads as well as Windows' own.
    _wputenv((wide(name) + L"=" + wide(value)).c_str());
}

void unsetEnvironment(const std::string& name) {
    _wputenv((wide(name) + L"=").c_str());
}

} // namespace testing_support
