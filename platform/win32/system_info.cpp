// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/system_info.h"

#include "platform/prefix_layout.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <winnetwk.h>

#include <cstring>

namespace platform {

namespace {

// Whether the prefix stands in for its system drive (a test prefix) rather than
// showing the machine's own, whose path is the drive itself.
bool systemDriveOverlaid(const Prefix& prefix) {
    const std::string drive = std::string(1, prefix.systemDrive()) + ":\\";
    return prefix.exactHostPath(drive) != std::optional<std::string>(drive);
}

uint32_t copyOut(const std::string& text, char* buffer, uint32_t size) {
    const auto length = static_cast<uint32_t>(text.size());
    if (size <= length)
        return length + 1;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return length;
}

} // namespace

uint32_t SystemInfo::GetWindowsDirectoryA(char* buffer, uint32_t size) const {
    if (m_facts.windowsDirectoryFails)
        return 0;
    if (systemDriveOverlaid(m_prefix))
        return copyOut(std::string(1, m_prefix.systemDrive()) + ":\\Windows", buffer, size);
    return ::GetWindowsDirectoryA(buffer, size);
}

uint32_t SystemInfo::WNetGetUserA(const char* localName, char* buffer, uint32_t* length) const {
    if (localName != nullptr || m_facts.userNameFails)
        return SystemError::NoNetwork;
    if (m_facts.userName) {
        const auto needed = static_cast<uint32_t>(m_facts.userName->size() + 1);
        if (*length < needed) {
            *length = needed;
            return SystemError::MoreData;
        }
        std::memcpy(buffer, m_facts.userName->c_str(), needed);
        return SystemError::None;
    }
    DWORD size = *length;
    const DWORD result = ::WNetGetUserA(nullptr, buffer, &size);
    *length = size;
    // Windows documents ERROR_MORE_DATA for a buffer too small; Wine answers
    // ERROR_INSUFFICIENT_BUFFER. The program acts on the documented code, so
    // both read as that one.
    if (result == ERROR_INSUFFICIENT_BUFFER)
        return SystemError::MoreData;
    return result;
}

Date SystemInfo::today() const {
    if (m_facts.today)
        return *m_facts.today;
    ::SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return Date{now.wYear, now.wMonth, now.wDay};
}

} // namespace platform
