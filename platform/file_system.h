// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/prefix.h"
#include "platform/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A text file read whole when opened: lines end at LF, one CR right before the LF
// is dropped (a lone CR stays in the line), the last line needs no line break and
// an empty file is at its end at once.
class TextReader {
public:
    explicit TextReader(std::string content) : m_content(std::move(content)) {}

    bool AtEndOfStream() const { return m_position >= m_content.size(); }
    std::string ReadLine();
    void Close() { m_position = m_content.size(); }

private:
    std::string m_content;
    size_t m_position = 0;
};

// A text file being written. Nothing reaches the disk before Close, which puts
// the whole content in place at once: the file holds either the old content or
// the new, never a part of it.
class TextWriter {
public:
    TextWriter(std::string hostPath, std::string windowsPath)
        : m_hostPath(std::move(hostPath)), m_windowsPath(std::move(windowsPath)) {}

    void WriteLine(std::string_view line);
    Status Close();

private:
    std::string m_hostPath;
    std::string m_windowsPath;
    std::string m_content;
};

// The file-system services the program asks for by Windows path: the scripting
// runtime's file-system object, and the image-help library's
// MakeSureDirectoryPathExists.
class FileSystem {
public:
    explicit FileSystem(const Prefix& prefix) : m_prefix(prefix) {}

    bool FolderExists(std::string_view path) const;
    bool FileExists(std::string_view path) const;
    // When a file was last written, in seconds since 1970 (UTC); none when it
    // cannot be had. Nothing is opened.
    std::optional<int64_t> LastWritten(std::string_view path) const;
    // Joins with one backslash, unless path is empty or already ends in a
    // separator or a drive colon.
    static std::string BuildPath(std::string_view path, std::string_view name);
    // Creates one folder; its parent must exist.
    Status CreateFolder(std::string_view path) const;
    // Creates every missing folder of path up to its last backslash.
    Status MakeSureDirectoryPathExists(std::string_view path) const;

    // Makes an empty file (zero bytes); an existing one is emptied.
    Status CreateEmptyFile(std::string_view path) const;
    Result<TextReader> OpenTextFile(std::string_view path) const;
    // A writer whose Close replaces any earlier file at path.
    Result<TextWriter> CreateTextFile(std::string_view path) const;

private:
    const Prefix& m_prefix;
};

// What every system's calls say of a path on a drive the prefix does not map.
Error noSuchDrive(std::string_view path);

} // namespace platform
