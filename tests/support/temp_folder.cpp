// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/temp_folder.h"

#include "platform/prefix_layout.h"

#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

namespace {

int removeEntry(const char* path, const struct stat*, int, FTW*) {
    // Folders a test made unreadable must become removable again.
    ::chmod(path, 0700);
    ::remove(path);
    return 0;
}

int openUp(const char* path, const struct stat* info, int type, FTW*) {
    if (type == FTW_D || type == FTW_DNR)
        ::chmod(path, (info->st_mode & 07777) | 0700);
    return 0;
}

} // namespace

TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/corvane-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    ::nftw(m_path.c_str(), openUp, 32, FTW_PHYS);
    ::nftw(m_path.c_str(), removeEntry, 32, FTW_DEPTH | FTW_PHYS);
}

void writeHostFile(const std::string& path, const std::string& content) {
    makeHostFolder(path.substr(0, path.rfind('/')));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

std::string readHostFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void makeHostFolder(const std::string& path) {
    if (!platform::makeHostFolders(path))
        throw std::runtime_error("cannot make " + path);
}

} // namespace testing_support
