// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/prefix_layout.h"

#include "platform/posix/accounts.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Builds a new prefix on disk and supplies the facts about the user that this needs.
// createDefaultLayout makes the folders first and then the links for drives C and Z, followed by a
// profile whose Documents link leads to the owner's real documents folder. installZipTool
// separately places links to corvane-zip under the program names in the WinZip folder. The folder
// and link helpers accept what already exists, so the steps can be repeated.
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return home;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr)
        return entry->pw_dir;
    return "/";
}

// A name that is already taken counts as success and is left alone, whatever it leads to. Callers
// that want a new target must remove the old link first.
Status makeLink(const std::string& target, const std::string& link) {
    if (::symlink(target.c_str(), link.c_str()) != 0 && errno != EEXIST)
        return systemError("Cannot link " + link + " to " + target, errno);
    return success();
}

} // namespace

// Uses the effective user's account entry. The result is empty when there is none, and
// createDefaultLayout then makes no profile.
std::string processLoginName() {
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr)
        return entry->pw_name;
    return {};
}

std::string userDocumentsFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated as if it were not set.
    return documentsFolderOf(homeFolder(), config != nullptr && *config == '/' ? config : "");
}

Status makeHostFolders(const std::string& hostPath) {
    // Creates the parents from the top down: "/a/b/c" tries "/", "/a" and "/a/b" here, and the
    // full path after the loop. EEXIST is the normal result for levels already there.
    for (size_t slash = 1; slash != std::string::npos; slash = hostPath.find('/', slash + 1)) {
        const std::string folder = hostPath.substr(0, slash);
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            return systemError("Cannot create " + folder, errno);
    }
    if (::mkdir(hostPath.c_str(), 0755) != 0 && errno != EEXIST)
        return systemError("Cannot create " + hostPath, errno);
    return success();
}

namespace {

// The folder of the running program, empty when the system cannot say.
std::string programFolder() {
    std::array<char, PATH_MAX> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0)
        return {};
    // readlink writes no terminating zero, so the string is built from the returned length.
    const std::string program(path.data(), static_cast<size_t>(length));
    return program.substr(0, program.rfind('/'));
}

// corvane-zip beside the running program (an installed corvane), else from this
// build's tree, else where the install step put it.
std::string zipToolPath() {
    const std::string beside = programFolder() + "/corvane-zip";
    for (const std::string& candidate :
         {beside, std::string(CORVANE_ZIP_TOOL_BUILT), std::string(CORVANE_ZIP_TOOL_INSTALLED)}) {
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Whether the path is free for a link to tool: nothing stands there, or a link
// that leads nowhere, or one this code made to another corvane-zip (a build
// tree's or an older install's). A program the user put there, or their link to
// one, stays.
bool replaceableByTool(const std::string& path, const std::string& tool) {
    std::array<char, PATH_MAX> target{};
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size() - 1);
    // ENOENT means the name is free. Any other failure, such as EINVAL for a regular file, means
    // something stands there that must stay.
    if (length < 0)
        return errno == ENOENT;
    const std::string linked(target.data(), static_cast<size_t>(length));
    // The link is already right, so there is nothing to replace.
    if (linked == tool)
        return false;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return true;
    // A link to "/old/build/corvane-zip" may be replaced, while one to "/usr/bin/zip" is kept.
    return linked.substr(linked.rfind('/') + 1) == "corvane-zip";
}

} // namespace

Status installZipTool(const std::string& root) {
    const std::string tool = zipToolPath();
    if (tool.empty())
        return Error{"corvane-zip is neither built nor installed"};
    return installZipTool(root, tool);
}

Status installZipTool(const std::string& root, const std::string& tool) {
    const std::string folder = root + "/drive_c/Program Files/WinZip";
    if (Status made = makeHostFolders(folder); !made)
        return made;
    for (const char* name : {"wzzip.exe", "winzip32.exe"}) {
        const std::string link = folder + "/" + name;
        if (!replaceableByTool(link, tool))
            continue;
        ::unlink(link.c_str());
        // The old link had to be removed just before this, because makeLink would take it for
        // success and leave it pointing at the former tool.
        if (Status linked = makeLink(tool, link); !linked)
            return linked;
    }
    return success();
}

PrefixOwner processOwner() {
    return PrefixOwner{processLoginName(), userDocumentsFolder()};
}

Status createDefaultLayout(const std::string& root, const PrefixOwner& owner) {
    const std::string driveC = root + "/drive_c";
    for (const std::string& folder : {root + "/dosdevices", driveC + "/Windows",
                                      driveC + "/Users/Public", driveC + "/Program Files"}) {
        if (Status made = makeHostFolders(folder); !made)
            return made;
    }
    // The target is relative to dosdevices, so drive C keeps working when the whole prefix is
    // moved.
    if (Status linked = makeLink("../drive_c", root + "/dosdevices/c:"); !linked)
        return linked;
    if (Status linked = makeLink("/", root + "/dosdevices/z:"); !linked)
        return linked;

    // Without a login name the profile path would be the Users folder itself, so the layout ends
    // with the shared folders and drives.
    if (owner.login.empty())
        return success();
    // The documents folder is made first so that the link below does not dangle. For alice,
    // drive_c/Users/alice/Documents then leads to a folder such as /home/alice/Documents.
    if (Status made = makeHostFolders(owner.documents); !made)
        return made;
    const std::string profile = driveC + "/Users/" + owner.login;
    if (Status made = makeHostFolders(profile); !made)
        return made;
    return makeLink(owner.documents, profile + "/Documents");
}

} // namespace platform
