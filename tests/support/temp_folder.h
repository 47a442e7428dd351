// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>

namespace testing_support {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when it
// goes. Links inside are removed, never followed.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Small host-side helpers for building fixtures; writing makes the folders on the way.
void writeHostFile(const std::string& path, const std::string& content);
std::string readHostFile(const std::string& path);
void makeHostFolder(const std::string& path);

} // namespace testing_support
