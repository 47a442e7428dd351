// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/host_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace testing_support {

namespace {

// Makes links, FIFOs, unreadable files and DOS attributes for tests with plain POSIX calls, and
// reports each outcome as a Made, whose default value means success. The error text is taken from
// errno, so it has to be built straight after the call that failed.
Made failed(const std::string& what) {
    return {Made::Kind::Failed, what + ": " + std::strerror(errno)};
}

} // namespace

Made makeLink(const std::string& link, const std::string& target) {
    if (::symlink(target.c_str(), link.c_str()) != 0)
        return failed("cannot link " + link + " to " + target);
    return {};
}

Made makeFifo(const std::string& path) {
    if (::mkfifo(path.c_str(), 0644) != 0)
        return failed("cannot make the FIFO " + path);
    return {};
}

std::shared_ptr<void> makeUnreadable(const std::string& path, Made& made) {
    // The temporary folder gives the permissions back when it goes.
    made =
        ::chmod(path.c_str(), 0) == 0 ? Made{} : failed("cannot take the permissions of " + path);
    return nullptr;
}

Made setDosAttributes(const std::string& path, unsigned attributes) {
    // Room for the longest value, 0xffffffff, and its NUL. Attributes 33 are stored as the text
    // 0x21, without the NUL.
    char value[16];
    std::snprintf(value, sizeof value, "0x%x", attributes);
    if (::setxattr(path.c_str(), "user.DOSATTRIB", value, std::strlen(value), 0) != 0)
        return failed("cannot set the attributes of " + path);
    return {};
}

std::string fileIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    // An inode number is unique only within its device, so both are needed. stat follows links, so
    // a link and its target compare equal.
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

Made denyNewFiles(const std::string&) {
    return {Made::Kind::Unsupported,
            "a folder that refuses new files but lets its files change is Windows' rights"};
}

unsigned long currentProcessId() {
    return static_cast<unsigned long>(::getpid());
}

} // namespace testing_support
