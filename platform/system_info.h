// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/locale.h"
#include "platform/prefix.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Date {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;
};

// Facts of the machine that tests set; each left empty is read from the system.
struct Facts {
    std::optional<Date> today;
    std::optional<std::string> userName;
    bool userNameFails = false;
    bool windowsDirectoryFails = false;
    std::optional<std::string> thousandsSeparator;
    // Stands in for the desktop's opener of web addresses.
    std::function<bool(std::string_view address)> openAddress;
};

// The system error codes the calls below return; named apart from Windows' own
// macros for them.
namespace SystemError {
constexpr uint32_t None = 0;
constexpr uint32_t MoreData = 234;
constexpr uint32_t NoNetwork = 1222;
} // namespace SystemError

// What the program asks the system about itself and its user.
class SystemInfo {
public:
    SystemInfo(const Prefix& prefix, const Facts& facts);

    // Writes "<system drive>:\Windows" and its NUL into buffer; returns the length,
    // or the size needed when it does not fit, or 0 when it fails.
    uint32_t GetWindowsDirectoryA(char* buffer, uint32_t size) const;
    // The login name of the process's user (localName must be null): SystemError::None,
    // or SystemError::MoreData with the needed length when the buffer is too small.
    uint32_t WNetGetUserA(const char* localName, char* buffer, uint32_t* length) const;
    // The length of a text up to its first NUL.
    static int lstrlenW(std::string_view text);

    Date today() const;
    const Locale& locale() const { return m_locale; }
    void setThousandsSeparator(std::string separator) {
        m_locale = Locale::withSeparator(std::move(separator));
    }

private:
    const Prefix& m_prefix;
    const Facts& m_facts;
    Locale m_locale;
};

} // namespace platform
