// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/process.h"

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <algorithm>
#include <array>
#include <memory>

namespace platform {

using win32::KernelHandle;
using win32::toWide;

// The child itself; its standard output, a pipe read while it runs; its standard
// error, a temporary file read once it has ended, which Windows deletes when
// the last handle to it closes.
struct ChildFiles {
    KernelHandle process;
    KernelHandle output; // our reading end
    KernelHandle errors;
};

void FreeChildFiles::operator()(ChildFiles* files) const noexcept {
    delete files;
}

std::string ProcessHandle::errorOutput() const {
    std::string output;
    if (!m_files || !m_files->errors.valid())
        return output;
    // The child wrote through its copy of the handle, which shares the file
    // position with ours: read at offsets, from the start.
    char buffer[4096];
    for (uint64_t offset = 0;;) {
        ::OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        if (!::ReadFile(m_files->errors.get(), buffer, sizeof buffer, &got, &at) || got == 0)
            break;
        output.append(buffer, got);
        offset += got;
    }
    return output;
}

void ProcessHandle::readOutput(size_t limit) {
    char buffer[16384];
    while (m_files && m_files->output.valid() && m_pending.size() < limit) {
        // A pipe read blocks until the child writes: ask first what is there.
        DWORD available = 0;
        if (!::PeekNamedPipe(m_files->output.get(), nullptr, 0, nullptr, &available, nullptr)) {
            m_files->output.reset(); // the child closed its end
            break;
        }
        if (available == 0)
            break; // nothing more for now
        DWORD got = 0;
        const DWORD wanted = std::min<DWORD>(available, sizeof buffer);
        if (!::ReadFile(m_files->output.get(), buffer, wanted, &got, nullptr) || got == 0) {
            m_files->output.reset();
            break;
        }
        m_pending.append(buffer, got);
    }
}

void ProcessHandle::WaitForSingleObject(const std::function<void()>& whileWaiting) {
    if (!valid() || m_exitCode || !m_files || !m_files->process.valid())
        return;
    for (;;) {
        readOutput(keptOutput);
        if (::WaitForSingleObject(m_files->process.get(), 0) != WAIT_TIMEOUT)
            break;
        if (whileWaiting)
            whileWaiting();
        dropUntakenOutput();
        if (::WaitForSingleObject(m_files->process.get(), 20) != WAIT_TIMEOUT)
            break;
    }
    DWORD code = 0;
    if (::GetExitCodeProcess(m_files->process.get(), &code) && code != STILL_ACTIVE)
        m_exitCode = static_cast<int>(code);
}

void ProcessHandle::CloseHandle() {
    m_files.reset();
    m_pending.clear();
    m_id = 0;
}

namespace {

// Windows' environment names ignore letter case.
bool sameName(std::wstring_view entry, std::wstring_view name) {
    const size_t equals = entry.find(L'=', 1); // "=C:=C:\..." names start with "="
    const std::wstring_view own = entry.substr(0, equals);
    return ::CompareStringOrdinal(own.data(), static_cast<int>(own.size()), name.data(),
                                  static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

std::wstring_view nameOf(std::wstring_view entry) {
    return entry.substr(0, entry.find(L'=', 1));
}

// This process's environment with CORVANE_PREFIX and the extra entries in place
// of any of the same names, sorted by name as Windows keeps an environment
// block, each entry ended by a NUL and the block by another.
std::wstring environmentBlock(const std::string& root, const std::vector<std::string>& extra) {
    std::vector<std::wstring> added{L"CORVANE_PREFIX=" + toWide(root)};
    for (const std::string& entry : extra)
        added.push_back(toWide(entry));
    std::vector<std::wstring> entries;
    wchar_t* own = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = own; entry != nullptr && *entry != L'\0';
         entry += std::wcslen(entry) + 1)
        entries.emplace_back(entry);
    ::FreeEnvironmentStringsW(own);
    for (std::wstring& entry : added) {
        std::erase_if(entries, [&](const std::wstring& e) { return sameName(e, nameOf(entry)); });
        entries.push_back(std::move(entry));
    }
    std::stable_sort(
        entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
            const std::wstring_view x = nameOf(a);
            const std::wstring_view y = nameOf(b);
            return ::CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(),
                                          static_cast<int>(y.size()), TRUE) == CSTR_LESS_THAN;
        });
    std::wstring block;
    for (const std::wstring& entry : entries) {
        block += entry;
        block += L'\0';
    }
    block += L'\0';
    return block;
}

WORD showCommand(WindowStyle style) {
    switch (style) {
    case WindowStyle::Hidden:
        return SW_HIDE;
    case WindowStyle::NormalWithFocus:
        return SW_SHOWNORMAL;
    case WindowStyle::MinimizedWithFocus:
        return SW_SHOWMINIMIZED;
    case WindowStyle::MaximizedWithFocus:
        return SW_SHOWMAXIMIZED;
    }
    return SW_SHOWNORMAL;
}

// The handles a child gets in place of standard input, output and error; each
// is inheritable until the child has its copy.
struct ChildEnds {
    KernelHandle input; // NUL: the child reads nothing
    KernelHandle output;
    KernelHandle errors;
};

bool inheritable(const KernelHandle& handle, bool inherit) {
    return ::SetHandleInformation(handle.get(), HANDLE_FLAG_INHERIT,
                                  inherit ? HANDLE_FLAG_INHERIT : 0) != 0;
}

Result<ChildEnds> makeChildEnds(ChildFiles& files) {
    ChildEnds ends;
    ::SECURITY_ATTRIBUTES inherited{sizeof(::SECURITY_ATTRIBUTES), nullptr, TRUE};
    ends.input.reset(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherited, OPEN_EXISTING, 0, nullptr));
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (!::CreatePipe(&reading, &writing, nullptr, 64 * 1024))
        return win32::lastError("Cannot make a pipe for the program's output");
    files.output.reset(reading);
    ends.output.reset(writing);
    if (!inheritable(ends.output, true))
        return win32::lastError("Cannot pass the output pipe on");

    std::array<wchar_t, MAX_PATH + 1> folder{};
    std::array<wchar_t, MAX_PATH + 1> name{};
    if (::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data()) == 0 ||
        ::GetTempFileNameW(folder.data(), L"cvn", 0, name.data()) == 0)
        return win32::lastError("Cannot name a file for the program's errors");
    ends.errors.reset(::CreateFileW(name.data(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    &inherited, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!ends.errors.valid())
        return win32::lastError("Cannot make a file for the program's errors");
    HANDLE ours = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), ends.errors.get(), ::GetCurrentProcess(), &ours,
                           0, FALSE, DUPLICATE_SAME_ACCESS))
        return win32::lastError("Cannot keep the program's errors");
    files.errors.reset(ours);
    return ends;
}

// An attribute list that gives the child the listed handles and no other
// inheritable handle this process has (another thread's child's, say).
class HandleList {
public:
    explicit HandleList(std::vector<HANDLE> handles) : m_handles(std::move(handles)) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_storage = std::make_unique<char[]>(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_storage.get());
        if (!::InitializeProcThreadAttributeList(list, 1, 0, &size))
            return;
        if (!::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                         m_handles.data(), m_handles.size() * sizeof(HANDLE),
                                         nullptr, nullptr)) {
            ::DeleteProcThreadAttributeList(list);
            return;
        }
        m_list = list;
    }
    ~HandleList() {
        if (m_list != nullptr)
            ::DeleteProcThreadAttributeList(m_list);
    }
    HandleList(const HandleList&) = delete;
    HandleList& operator=(const HandleList&) = delete;

    // None when the system does not take the list: the child then inherits every
    // inheritable handle, and the ones made for it stop being so right after.
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return m_list; }

private:
    std::vector<HANDLE> m_handles;
    std::unique_ptr<char[]> m_storage;
    LPPROC_THREAD_ATTRIBUTE_LIST m_list = nullptr;
};

} // namespace

bool Processes::isProgram(const std::string& hostPath) {
    const DWORD attributes = ::GetFileAttributesW(toWide(hostPath).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

Result<ProcessId> Processes::start(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   std::string_view commandLine, WindowStyle style,
                                   const std::vector<std::string>& extra) const {
    ChildFilesPtr files = makeChildFiles();
    Result<ChildEnds> made = makeChildEnds(*files);
    if (!made)
        return made.error();
    const ChildEnds& ends = made.value();

    ::STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.StartupInfo.wShowWindow = showCommand(style);
    startup.StartupInfo.hStdInput = ends.input.valid() ? ends.input.get() : nullptr;
    startup.StartupInfo.hStdOutput = ends.output.get();
    startup.StartupInfo.hStdError = ends.errors.get();
    std::vector<HANDLE> passed{ends.output.get(), ends.errors.get()};
    if (ends.input.valid())
        passed.push_back(ends.input.get());
    const HandleList handles(passed);
    DWORD flags = CREATE_UNICODE_ENVIRONMENT;
    if (handles.get() != nullptr) {
        startup.lpAttributeList = handles.get();
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }

    // The command line goes to the program exactly as given: its own runtime
    // splits it, by the rules the caller quoted it for.
    std::wstring line = toWide(commandLine);
    std::wstring environment = environmentBlock(m_prefix.root(), extra);
    ::PROCESS_INFORMATION started{};
    const BOOL created = ::CreateProcessW(toWide(program).c_str(), line.data(), nullptr, nullptr,
                                          TRUE, flags, environment.data(), nullptr,
                                          reinterpret_cast<::STARTUPINFOW*>(&startup), &started);
    const DWORD error = ::GetLastError();
    if (!created)
        return win32::windowsError("Cannot start " + arguments.front(), error);
    ::CloseHandle(started.hThread);
    files->process.reset(started.hProcess);
    const ProcessId id = started.dwProcessId;
    m_childFiles[id] = std::move(files);
    return id;
}

ProcessHandle Processes::OpenProcess(ProcessId id) const {
    if (const auto found = m_childFiles.find(id); found != m_childFiles.end()) {
        ChildFilesPtr files = std::move(found->second);
        m_childFiles.erase(found);
        return ProcessHandle(id, std::move(files));
    }
    // Opened before: the child's output went with that handle, the child itself
    // can still be waited for.
    ChildFilesPtr files = makeChildFiles();
    if (id > 0 && id <= 0xFFFFFFFF)
        files->process.reset(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                           static_cast<DWORD>(id)));
    if (!files->process.valid())
        return ProcessHandle();
    return ProcessHandle(id, std::move(files));
}

} // namespace platform
