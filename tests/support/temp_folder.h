// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// A fresh folder in the system's temporary folder, removed with everything in it
// when it goes, even what a test made read-only or unreadable. Links inside are
// removed, never followed.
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
// A file of size bytes, sparse where the file system can.
void makeHostFile(const std::string& path, uint64_t size);
bool hostExists(const std::string& path);
// Removes a file or a link (not what it leads to); a missing one is no error.
void removeHostFile(const std::string& path);

} // namespace testing_support
