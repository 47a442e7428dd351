// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/win32/host_files.h"

#include "platform/replacement_name.h"

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <shlobj.h>

#include <algorithm>

namespace platform::win32 {

namespace {

// Writes all of content to the open file and flushes it: 0, or the error that stopped it.
DWORD writeAll(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<size_t>(content.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, content.data(), chunk, &written, nullptr))
            return ::GetLastError();
        content.remove_prefix(written);
    }
    return ::FlushFileBuffers(file) ? 0 : ::GetLastError();
}

// Writes content to a new file of this run's own beside the file and flushes
// it: 0 and its name, or the error that stopped it (with nothing left behind).
DWORD writeFlushed(const std::string& hostPath, std::string_view content, std::wstring& made) {
    DWORD code = 0;
    for (int attempt = 0; attempt < kReplacementNamesTried; ++attempt) {
        const std::wstring path =
            widePath(replacementName(hostPath, ::GetCurrentProcessId(), attempt));
        code = 0;
        {
            const KernelHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file.valid()) {
                code = ::GetLastError();
                if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
                    continue;
                return code;
            }
            code = writeAll(file.get(), content);
        }
        if (code != 0) {
            ::DeleteFileW(path.c_str());
            return code;
        }
        made = path;
        return 0;
    }
    return code;
}

// The file's content replaced through the file itself, which keeps it where
// its folder's rights allow no new file beside it.
DWORD rewriteInPlace(const std::wstring& path, std::string_view content) {
    const KernelHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return ::GetLastError();
    if (!::SetEndOfFile(file.get()))
        return ::GetLastError();
    return writeAll(file.get(), content);
}

// The written copy takes the file's place. ReplaceFileW carries the replaced
// file's rights and attributes over to it, which a rename would lose: a file
// the users were let change would become the administrators' alone.
DWORD moveOver(const std::wstring& temporary, const std::wstring& target) {
    if (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES &&
        ::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_WRITE_THROUGH,
                       nullptr, nullptr))
        return 0;
    if (::MoveFileExW(temporary.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return ::GetLastError();
}

} // namespace

std::optional<uint32_t> hostAttributes(const std::string& hostPath) {
    const DWORD attributes = ::GetFileAttributesW(widePath(hostPath).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    return static_cast<uint32_t>(attributes);
}

bool isHostFolder(const std::string& hostPath) {
    const std::optional<uint32_t> attributes = hostAttributes(hostPath);
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

Result<std::string> readHostFile(const std::string& hostPath, const std::string& shownPath) {
    // Sharing for writing lets the open succeed while another process has the file open to write;
    // without it Windows would refuse.
    const KernelHandle file(::CreateFileW(widePath(hostPath).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                                          nullptr));
    if (!file.valid())
        return lastError("Cannot open " + shownPath);
    std::string content;
    char buffer[16384];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr))
            return lastError("Cannot read " + shownPath);
        // A successful read of 0 bytes is the end of the file. 40000 bytes arrive as 16384, 16384
        // and 7232, then 0.
        if (got == 0)
            break;
        content.append(buffer, got);
    }
    return content;
}

Status replaceHostFile(const std::string& hostPath, const std::string& content,
                       const std::string& shownPath) {
    const std::wstring target = widePath(hostPath);
    std::wstring temporary;
    if (const DWORD code = writeFlushed(hostPath, content, temporary); code != 0) {
        if (code != ERROR_ACCESS_DENIED ||
            ::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES)
            return windowsError("Cannot write " + shownPath, code);
        if (const DWORD inPlace = rewriteInPlace(target, content); inPlace != 0)
            return windowsError("Cannot write " + shownPath, inPlace);
        return success();
    }
    if (const DWORD code = moveOver(temporary, target); code != 0) {
        ::DeleteFileW(temporary.c_str());
        return windowsError("Cannot replace " + shownPath, code);
    }
    return success();
}

std::string knownFolder(const GUID& id) {
    wchar_t* path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(id, 0, nullptr, &path);
    std::string folder = SUCCEEDED(result) ? toUtf8(path) : std::string();
    ::CoTaskMemFree(path);
    return folder;
}

} // namespace platform::win32
