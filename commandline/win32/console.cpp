// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/console.h"

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>

namespace commandline {

namespace {

// The user's local application data folder, empty when the system cannot say.
std::wstring localAppData() {
    wchar_t* folder = nullptr;
    std::wstring path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder)))
        path = folder;
    CoTaskMemFree(folder);
    return path;
}

std::wstring logFolder() {
    const std::wstring base = localAppData();
    return base.empty() ? base : base + L"\\Corvane";
}

// A handle that leads somewhere: a console, a file or a pipe the starter gave.
bool startedWithErrorHandle() {
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The log is opened to append only, and never through a link or junction put
// at its name: a reparse point there is opened as itself and refused.
platform::win32::KernelHandle openLog() {
    const std::wstring folder = logFolder();
    if (folder.empty())
        return {};
    CreateDirectoryW(folder.c_str(), nullptr); // there already, most times
    platform::win32::KernelHandle log(CreateFileW(
        (folder + L"\\corvane.log").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!log.valid() || !GetFileInformationByHandle(log.get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return {};
    return log;
}

// The text's lines, each ended as stated.
std::string withLineEnds(std::string_view text, std::string_view end) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (text[i] == '\n')
            out += end;
        else
            out += text[i];
    }
    return out + std::string(end);
}

std::string timeStamp() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth,
                  now.wDay, now.wHour, now.wMinute, now.wSecond);
    return stamp;
}

} // namespace

// The log file when there is neither a console nor a handle to print to.
struct Console::Place {
    platform::win32::KernelHandle log;
};

Console::Console() {
    // The window program attached to its starter's console already, if any.
    if (GetConsoleWindow() != nullptr || startedWithErrorHandle())
        return;
    m_place = std::make_unique<Place>();
    m_place->log = openLog();
    if (!m_place->log.valid())
        return;
    const std::string header =
        "\r\n" + timeStamp() + " " + platform::win32::toUtf8(GetCommandLineW()) + "\r\n";
    DWORD written = 0;
    WriteFile(m_place->log.get(), header.data(), static_cast<DWORD>(header.size()), &written,
              nullptr);
}

Console::~Console() = default;

void Console::write(Stream stream, std::string_view text) {
    if (!m_place) {
        // The C runtime's text mode ends each "\n" with CR LF.
        std::FILE* file = stream == Stream::Output ? stdout : stderr;
        const std::string lines = withLineEnds(text, "\n");
        std::fwrite(lines.data(), 1, lines.size(), file);
        std::fflush(file);
        return;
    }
    if (!m_place->log.valid())
        return; // nowhere to say it
    const std::string lines = withLineEnds(text, "\r\n");
    DWORD written = 0;
    WriteFile(m_place->log.get(), lines.data(), static_cast<DWORD>(lines.size()), &written,
              nullptr);
}

std::string Console::logFile() {
    const std::wstring folder = logFolder();
    return folder.empty() ? std::string() : platform::win32::toUtf8(folder + L"\\corvane.log");
}

} // namespace commandline
