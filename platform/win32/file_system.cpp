// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/file_system.h"

#include "platform/win32/host_files.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

#define WIN32_LEAN_AND_MEAN
// Answers questions about files and folders, and creates or opens them, by the path the user
// knows. Each FileSystem method first has m_prefix turn that path into a host path; where there is
// none, the queries answer false or nothing and the other methods return the noSuchDrive error.
// Error texts carry the caller's path, not the host path. TextWriter hands its content to the disk
// in Close, as one replacement of the whole file.
#define NOMINMAX 1
#include <windows.h>

namespace platform {

namespace {

std::optional<uint32_t> attributesOf(const std::optional<std::string>& host) {
    return host ? win32::hostAttributes(*host) : std::nullopt;
}

} // namespace

Status TextWriter::Close() {
    return win32::replaceHostFile(m_hostPath, m_content, m_windowsPath);
}

bool FileSystem::FolderExists(std::string_view path) const {
    const std::optional<uint32_t> attributes = attributesOf(m_prefix.resolve(path));
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// False for a folder and for a missing path alike, so false does not mean that the name is free.
bool FileSystem::FileExists(std::string_view path) const {
    const std::optional<uint32_t> attributes = attributesOf(m_prefix.resolve(path));
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<int64_t> FileSystem::LastWritten(std::string_view path) const {
    const std::optional<std::string> host = m_prefix.resolve(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!host ||
        GetFileAttributesExW(win32::widePath(*host).c_str(), GetFileExInfoStandard, &data) == 0)
        return std::nullopt;
    // FILETIME counts 100 ns from 1601.
    constexpr int64_t ticksPerSecond = 10'000'000;
    constexpr int64_t secondsFrom1601To1970 = 11'644'473'600;
    const uint64_t ticks =
        (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
    // Cast before subtracting, so a time before 1970 comes out negative instead of wrapping:
    // 116'444'736'010'000'000 ticks are 11'644'473'601 seconds, which gives 1.
    return static_cast<int64_t>(ticks / ticksPerSecond) - secondsFrom1601To1970;
}

Status FileSystem::CreateFolder(std::string_view path) const {
    const std::optional<std::string> host = m_prefix.resolve(path);
    if (!host)
        return noSuchDrive(path);
    // Makes the last folder of the path only: a missing parent is an error, and so is a name
    // already taken.
    if (!::CreateDirectoryW(win32::widePath(*host).c_str(), nullptr))
        return win32::lastError("Cannot create the folder " + std::string(path));
    return success();
}

Status FileSystem::CreateEmptyFile(std::string_view path) const {
    const std::optional<std::string> host = m_prefix.resolve(path);
    if (!host)
        return noSuchDrive(path);
    // CREATE_ALWAYS empties a file that is already there.
    const win32::KernelHandle file(::CreateFileW(win32::widePath(*host).c_str(), GENERIC_WRITE,
                                                 FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return win32::lastError("Cannot create " + std::string(path));
    return success();
}

Result<TextReader> FileSystem::OpenTextFile(std::string_view path) const {
    const std::optional<std::string> host = m_prefix.resolve(path);
    if (!host)
        return noSuchDrive(path);
    Result<std::string> content = win32::readHostFile(*host, std::string(path));
    if (!content)
        return content.error();
    return TextReader(std::move(content).value());
}

} // namespace platform
