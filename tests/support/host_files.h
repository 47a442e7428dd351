// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <memory>
#include <string>

namespace testing_support {

// The fixtures whose making differs from system to system: posix/host_files.cpp
// makes them over a prefix, win32/host_files.cpp with Windows' own calls.

// What making a fixture came to: made, failed (why says why), or impossible on
// this system (why says so, and a test skips).
struct Made {
    enum class Kind { Made, Failed, Unsupported } kind = Kind::Made;
    std::string why;

    explicit operator bool() const { return kind == Kind::Made; }
    bool unsupported() const { return kind == Kind::Unsupported; }
};

// A link at link to target, an absolute host path or one relative to the link's
// folder ("..", "../other"): a symbolic link on Linux, a junction on Windows
// (which needs a folder as its target).
Made makeLink(const std::string& link, const std::string& target);

// A FIFO; Windows' named pipes live outside the file system, so there it is unsupported.
Made makeFifo(const std::string& path);

// Makes a file or folder unreadable for as long as the answer is kept: every
// permission taken away on Linux (see runWithoutDacOverride for root), the file
// held open without sharing on Windows, where the permissions do not stop the
// Administrators that tests run as.
std::shared_ptr<void> makeUnreadable(const std::string& path, Made& made);

// The DOS attributes of a file (0x26: hidden, system, archive): as Wine keeps them
// in user.DOSATTRIB on Linux, SetFileAttributesW on Windows.
Made setDosAttributes(const std::string& path, unsigned attributes);

// What tells one file from another on its volume (device and inode, or volume
// serial and file index), to see whether a file was replaced; empty when the file
// cannot be opened.
std::string fileIdentity(const std::string& path);

// A folder where nobody may add a file, though its files may be changed, as a
// standard user finds Program Files: Windows' rights only, and not Wine's, which
// keeps none.
Made denyNewFiles(const std::string& folder);

// This process's id, as the system numbers processes.
unsigned long currentProcessId();

} // namespace testing_support
