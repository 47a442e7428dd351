// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/posix/accounts.h"

#include "platform/case_fold.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Reads the machine's password entries and mirrors the people among them as Documents links under
// the prefix's Users folder. Each accepted account is paired with the documents folder its home
// configures, and that wanted set is compared with the links on disk and with a record of links
// made earlier. The record decides whether a link that no longer fits may be renewed or removed,
// so it is read before anything changes and rewritten once all links are handled.
constexpr const char* recordFile = "/profile-links";

// Copies the strings, because the passwd functions hand out storage that their next call
// overwrites.
Account accountOf(const passwd& entry) {
    return Account{entry.pw_name, entry.pw_uid, entry.pw_dir};
}

// Names Windows keeps for itself in Users, and names no folder can have.
bool isUsableProfileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return false;
    static const std::array<std::string_view, 4> reserved = {"Public", "Default", "Default User",
                                                             "All Users"};
    // Compared by folded case, since Windows names differ by more than case: an account called
    // public is refused just as Public is.
    const std::u32string folded = foldCase(name);
    for (const std::string_view kept : reserved) {
        if (foldCase(kept) == folded)
            return false;
    }
    return true;
}

// stat follows links, so a home that is a dangling link counts as missing.
bool exists(const std::string& hostPath) {
    struct stat info {};
    return ::stat(hostPath.c_str(), &info) == 0;
}

// The target of a symbolic link; empty when path is no link.
std::string linkTarget(const std::string& path) {
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    // readlink cuts a long target without an error, so a completely filled buffer is treated as
    // unreadable rather than returned in part.
    if (length < 0 || static_cast<size_t>(length) == target.size())
        return {};
    target.resize(static_cast<size_t>(length));
    return target;
}

// The profile links the prefix made: name and target, one tab-separated pair a line.
std::map<std::string, std::string> readRecord(const std::string& root) {
    std::map<std::string, std::string> made;
    // A record that cannot be opened reads as empty, and then no existing link counts as made by
    // the prefix.
    std::ifstream record(root + recordFile);
    for (std::string line; std::getline(record, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            made[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return made;
}

Status writeRecord(const std::string& root, const std::map<std::string, std::string>& made) {
    const std::string path = root + recordFile;
    // Written beside the record and renamed over it, so a failed write leaves the earlier record
    // whole.
    const std::string fresh = path + ".new";
    {
        std::ofstream record(fresh, std::ios::trunc);
        for (const auto& [name, target] : made)
            record << name << '\t' << target << '\n';
        // Flushing here brings a write error to light before the rename could put an incomplete
        // file in place.
        if (!record.flush())
            return systemError("Cannot write " + fresh, errno);
    }
    if (::rename(fresh.c_str(), path.c_str()) != 0)
        return systemError("Cannot replace " + path, errno);
    return success();
}

} // namespace

std::vector<Account> readPasswdFile(const std::string& path) {
    std::vector<Account> accounts;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "re"), &std::fclose);
    if (!file)
        return accounts;
    while (const passwd* entry = ::fgetpwent(file.get()))
        accounts.push_back(accountOf(*entry));
    return accounts;
}

std::vector<Account> machineAccounts() {
    if (const char* fixture = std::getenv("CORVANE_PASSWD"); fixture != nullptr && *fixture != '\0')
        return readPasswdFile(fixture);
    std::vector<Account> accounts;
    ::setpwent();
    while (const passwd* entry = ::getpwent())
        accounts.push_back(accountOf(*entry));
    ::endpwent();
    return accounts;
}

bool isPersonAccount(const Account& account) {
    // Longer than the six characters of /home/ itself, so at least one character of a folder name
    // follows. Such a home qualifies whatever the uid.
    if (account.home.rfind("/home/", 0) == 0 && account.home.size() > 6)
        return true;
    constexpr uid_t nobodyUid = 65534;
    return account.uid >= 1000 && account.uid != nobodyUid && account.name != "nobody";
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" in user-dirs.dirs, the way xdg-user-dir reads it.
std::string documentsFolderOf(const std::string& home, const std::string& configFolder) {
    const std::string config = configFolder.empty() ? home + "/.config" : configFolder;
    std::ifstream dirs(config + "/user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    for (std::string line; std::getline(dirs, line);) {
        if (line.rfind(key, 0) != 0 || line.back() != '"')
            continue;
        // Cuts out what stands between the quotes. With home /home/ann, the value $HOME/Docs
        // becomes /home/ann/Docs.
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        // The home folder itself is not accepted as a documents folder, nor is a relative path;
        // the search then goes on and may end at the default below.
        if (!value.empty() && value.front() == '/' && value != home && value != home + "/")
            return value;
    }
    return home + "/Documents";
}

Status updateUserProfiles(const std::string& root, const PrefixOwner& owner,
                          const std::vector<Account>& accounts) {
    const std::string users = root + "/drive_c/Users/";
    std::map<std::string, std::string> wanted;
    // The owner goes in first, so the documents folder given for the owner wins over the one
    // worked out from an account of the same name.
    if (isUsableProfileName(owner.login) && !owner.documents.empty())
        wanted.emplace(owner.login, owner.documents);
    for (const Account& account : accounts) {
        if (isPersonAccount(account) && isUsableProfileName(account.name) &&
            !wanted.count(account.name) && exists(account.home))
            wanted.emplace(account.name, documentsFolderOf(account.home));
    }

    const std::map<std::string, std::string> made = readRecord(root);
    std::map<std::string, std::string> record;
    // Accounts gone: only a link the prefix made, still as it made it, goes, and
    // its profile folder with it when nothing else is in there.
    for (const auto& [name, target] : made) {
        if (wanted.count(name))
            continue;
        const std::string link = users + name + "/Documents";
        // The link goes only while it still points where the record says. rmdir refuses a folder
        // that is not empty, which keeps whatever else the profile holds; its result is ignored
        // for that reason.
        if (linkTarget(link) == target && ::unlink(link.c_str()) == 0)
            ::rmdir((users + name).c_str());
    }
    for (const auto& [name, documents] : wanted) {
        const std::string link = users + name + "/Documents";
        struct stat info {};
        // lstat looks at the link itself, so a link whose target is missing still counts as
        // present and is not created a second time.
        if (::lstat(link.c_str(), &info) != 0) {
            if (Status made = makeHostFolders(users + name); !made)
                return made;
            if (::symlink(documents.c_str(), link.c_str()) != 0)
                return systemError("Cannot link " + link + " to " + documents, errno);
            record[name] = documents;
            continue;
        }
        if (!S_ISLNK(info.st_mode))
            continue; // a real folder the user put there
        const std::string current = linkTarget(link);
        const auto ours = made.find(name);
        // Renewed only when the link still has its recorded target. If the record and the link
        // both say /home/ann/Documents and the wanted folder is now /home/ann/Docs, it is
        // replaced; had the link been pointed elsewhere meanwhile, it would stay.
        if (current != documents && ours != made.end() && ours->second == current) {
            // Ours, and the documents folder moved since.
            if (::unlink(link.c_str()) != 0 || ::symlink(documents.c_str(), link.c_str()) != 0)
                return systemError("Cannot renew the link " + link, errno);
        } else if (current != documents) {
            // Left out of the new record too, so later updates do not take it for one of the
            // prefix's links.
            continue; // a link of the user's
        }
        record[name] = documents;
    }
    return writeRecord(root, record);
}

} // namespace platform
