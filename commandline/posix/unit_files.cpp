// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/posix/unit_files.h"

#include "commandline/posix/systemd_units.h"
#include "commandline/schedule_entry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace commandline {

namespace {

// Finds, writes, lists and removes unit files in the user's systemd folder. inspectUnit is the
// gate: writeUnit, removeUnit and ourTimers ask it first, and go on only where the path is free or
// its file begins with unitMark. New text goes to a temporary file beside the target, is synced
// and then renamed over it, so a reader meets the old unit or the new one, not half of one.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string firstBytes(int fd, size_t count) {
    std::string text(count, '\0');
    const ssize_t got = ::read(fd, text.data(), count);
    // A short file gives fewer bytes and a failed read none, so neither can equal unitMark in
    // inspectUnit.
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

// Each folder on the way, made for the user alone where it is new.
bool makeFolders(const std::string& folder) {
    // For /home/u/.config this makes /home, /home/u and then the whole path: the last find gives
    // npos, for which substr takes everything and the loop ends. Folders that exist already are
    // passed over.
    for (size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    // write may take only part of the text, so the loop goes on from where it stopped.
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return ::fsync(fd) == 0;
}

} // namespace

std::string userUnitFolder() {
    std::string config = environment("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated as unset, as the XDG base directory specification
    // asks.
    if (config.empty() || config[0] != '/')
        config = environment("HOME") + "/.config";
    return config + "/systemd/user";
}

UnitFound inspectUnit(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a link is Foreign even if it points to a unit of ours. So is
    // a path that fails with anything but ENOENT: what cannot be looked at is left alone.
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? UnitFound::None : UnitFound::Foreign;
    if (!S_ISREG(info.st_mode))
        return UnitFound::Foreign;
    // The path may change after lstat: O_NOFOLLOW then refuses a link, and O_NONBLOCK keeps a FIFO
    // from blocking the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return UnitFound::Foreign;
    const std::string start = firstBytes(fd, unitMark.size());
    ::close(fd);
    return start == unitMark ? UnitFound::Ours : UnitFound::Foreign;
}

std::string writeUnit(const std::string& folder, const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    if (inspectUnit(path) == UnitFound::Foreign)
        return path + " is not Corvane's: it stays as it is.";
    if (!makeFolders(folder))
        return "The folder " + folder + " could not be made: " + std::strerror(errno);
    // The process id keeps two runs apart, and the same folder keeps the rename within one file
    // system.
    const std::string fresh = folder + "/." + name + ".corvane-new-" + std::to_string(::getpid());
    const int fd =
        ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return fresh + " could not be made: " + std::strerror(errno);
    const bool written = writeAll(fd, text);
    ::close(fd);
    if (!written || ::rename(fresh.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(fresh.c_str());
        return path + " could not be written: " + why;
    }
    return {};
}

std::string removeUnit(const std::string& path) {
    switch (inspectUnit(path)) {
    case UnitFound::None:
        return {};
    case UnitFound::Foreign:
        return path + " is not Corvane's: it stays as it is.";
    case UnitFound::Ours:
        break;
    }
    // A file that vanished after the look counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return path + " could not be removed: " + std::strerror(errno);
    return {};
}

std::vector<std::string> ourTimers(const std::string& folder) {
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.starts_with(entryNamePrefix) && name.ends_with(".timer") &&
            inspectUnit(folder + "/" + name) == UnitFound::Ours)
            names.push_back(name);
    }
    ::closedir(listing);
    // readdir promises no order; sorting keeps the list the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace commandline
