// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/win32/host_files.h"

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <shlobj.h>

#include <algorithm>

namespace platform::win32 {

namespace {

// Writes content to a new file and flushes it: 0, or the error that stopped it.
DWORD writeFlushed(const std::wstring& path, std::string_view content) {
    const KernelHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return ::GetLastError();
    while (!content.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<size_t>(content.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file.get(), content.data(), chunk, &written, nullptr))
            return ::GetLastError();
        content.remove_prefix(written);
    }
    return ::FlushFileBuffers(file.get()) ? 0 : ::GetLastError();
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
        if (got == 0)
            break;
        content.append(buffer, got);
    }
    return content;
}

Status replaceHostFile(const std::string& hostPath, const std::string& content,
                       const std::string& shownPath) {
    const std::wstring target = widePath(hostPath);
    const std::wstring temporary = widePath(hostPath + ".corvane-new");
    if (const DWORD code = writeFlushed(temporary, content); code != 0) {
        ::DeleteFileW(temporary.c_str());
        return windowsError("Cannot write " + shownPath, code);
    }
    if (!::MoveFileExW(temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = ::GetLastError();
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
