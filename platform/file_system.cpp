// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/file_system.h"

#include "platform/windows_path.h"

namespace platform {

Error noSuchDrive(std::string_view path) {
    return Error{"The path " + std::string(path) + " names no drive that exists"};
}

// Takes text files apart line by line, collects lines for writing, and joins path parts. Reading
// at the end gives an empty line, so callers tell it from a blank one by asking AtEndOfStream
// first.
std::string TextReader::ReadLine() {
    const size_t end = m_content.find('\n', m_position);
    const size_t stop = end == std::string::npos ? m_content.size() : end;
    size_t lineEnd = stop;
    if (end != std::string::npos && lineEnd > m_position && m_content[lineEnd - 1] == '\r')
        --lineEnd;
    std::string line = m_content.substr(m_position, lineEnd - m_position);
    m_position = end == std::string::npos ? m_content.size() : end + 1;
    return line;
}

void TextWriter::WriteLine(std::string_view line) {
    m_content += line;
    m_content += "\r\n";
}

std::string FileSystem::BuildPath(std::string_view path, std::string_view name) {
    if (path.empty())
        return std::string(name);
    const char last = path.back();
    const bool pathEnds = last == '\\' || last == '/' || last == ':';
    const bool nameStarts = !name.empty() && (name.front() == '\\' || name.front() == '/');
    if (pathEnds && nameStarts && last != ':')
        return std::string(path) + std::string(name.substr(1));
    if (pathEnds || nameStarts)
        return std::string(path) + std::string(name);
    return std::string(path) + "\\" + std::string(name);
}

Status FileSystem::MakeSureDirectoryPathExists(std::string_view path) const {
    const size_t last = path.find_last_of("\\/");
    if (last == std::string_view::npos)
        return Error{"The path " + std::string(path) + " holds no folder"};
    const std::optional<WindowsPath> parsed = parseWindowsPath(path.substr(0, last + 1));
    if (!parsed || !m_prefix.isMapped(parsed->drive))
        return noSuchDrive(path);
    std::string folder = std::string(1, parsed->drive) + ":";
    for (const std::string& component : parsed->components) {
        folder += "\\" + component;
        if (FolderExists(folder))
            continue;
        if (Status made = CreateFolder(folder); !made)
            return made;
    }
    return success();
}

Result<TextWriter> FileSystem::CreateTextFile(std::string_view path) const {
    const std::optional<std::string> host = m_prefix.resolve(path);
    if (!host)
        return noSuchDrive(path);
    return TextWriter(*host, std::string(path));
}

} // namespace platform
