// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/system_info.h"

#include "platform/prefix_layout.h"

#include <cstring>
#include <ctime>

namespace platform {

// Answers questions about the machine and its user, letting values set in the facts override or
// fail what the prefix, the login name and the clock would give. Both text calls check the
// caller's buffer size before they copy.
uint32_t SystemInfo::GetWindowsDirectoryA(char* buffer, uint32_t size) const {
    if (m_facts.windowsDirectoryFails)
        return 0;
    const std::string folder = std::string(1, m_prefix.systemDrive()) + ":\\Windows";
    const auto length = static_cast<uint32_t>(folder.size());
    // The size must also hold the NUL: "C:\Windows" has length 10, so a size of 10 returns 11 and
    // a size of 11 fits.
    if (size <= length)
        return length + 1;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return length;
}

uint32_t SystemInfo::WNetGetUserA(const char* localName, char* buffer, uint32_t* length) const {
    if (localName != nullptr || m_facts.userNameFails)
        return SystemError::NoNetwork;
    const std::string name = m_facts.userName.value_or(processLoginName());
    if (name.empty())
        return SystemError::NoNetwork;
    const auto needed = static_cast<uint32_t>(name.size() + 1);
    if (*length < needed) {
        *length = needed;
        return SystemError::MoreData;
    }
    std::memcpy(buffer, name.c_str(), needed);
    return SystemError::None;
}

Date SystemInfo::today() const {
    if (m_facts.today)
        return *m_facts.today;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

} // namespace platform
