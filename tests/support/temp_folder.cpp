// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/temp_folder.h"

#include "platform/prefix_layout.h"
#include "support/host_path.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Gives back what a test took away from folders (the right to list and enter
// them) and files (the right to write, which is Windows' read-only attribute),
// so that everything can be removed. Links are left alone: permissions() on a
// link would change what it leads to.
void openUp(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || fs::is_symlink(status))
        return;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    if (!fs::is_directory(status))
        return;
    for (fs::directory_iterator entry(path, error), end; !error && entry != end;
         entry.increment(error))
        openUp(entry->path());
}

std::string uniqueName() {
    static std::mt19937_64 random{std::random_device{}()};
    std::ostringstream name;
    name << "corvane-test-" << std::hex << random();
    return name.str();
}

} // namespace

TempFolder::TempFolder() {
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / uniqueName();
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            m_path = utf8Path(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
    openUp(fsPath(m_path));
    std::error_code error;
    fs::remove_all(fsPath(m_path), error);
}

void writeHostFile(const std::string& path, const std::string& content) {
    makeHostFolder(parentFolder(path));
    std::ofstream file(fsPath(path), std::ios::binary | std::ios::trunc);
    file << content;
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

std::string readHostFile(const std::string& path) {
    std::ifstream file(fsPath(path), std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void makeHostFolder(const std::string& path) {
    if (!platform::makeHostFolders(path))
        throw std::runtime_error("cannot make " + path);
}

void makeHostFile(const std::string& path, uint64_t size) {
    writeHostFile(path, "");
    std::error_code error;
    fs::resize_file(fsPath(path), size, error);
    if (error)
        throw std::runtime_error("cannot make " + path + ": " + error.message());
}

bool hostExists(const std::string& path) {
    std::error_code error;
    return fs::exists(fsPath(path), error);
}

void removeHostFile(const std::string& path) {
    std::error_code error;
    fs::remove(fsPath(path), error);
}

} // namespace testing_support
