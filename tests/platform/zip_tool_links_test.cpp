// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/prefix_layout.h"
#include "support/temp_folder.h"

#include <array>
#include <climits>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::makeHostFolder;
using testing_support::readHostFile;
using testing_support::TempFolder;
using testing_support::writeHostFile;

std::string linkTarget(const std::string& path) {
    std::array<char, PATH_MAX> target{};
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size() - 1);
    return length < 0 ? std::string() : std::string(target.data(), static_cast<size_t>(length));
}

void writeProgram(const std::string& path) {
    writeHostFile(path, "#!/bin/sh\n");
    ::chmod(path.c_str(), 0755);
}

// The prefix's tool links after each start must lead to the running program's own
// corvane-zip, without ever taking the place of a program the user put there.
TEST(ZipToolLinksTest, PointAtThisToolAndLeaveTheUsersProgramsAlone) {
    TempFolder scratch;
    const std::string tool = scratch.path() + "/new/bin/corvane-zip";
    const std::string oldTool = scratch.path() + "/old/build/ziptool/corvane-zip";
    const std::string usersProgram = scratch.path() + "/opt/winzip/wzzip";
    writeProgram(tool);
    writeProgram(oldTool);
    writeProgram(usersProgram);

    struct Row {
        const char* name;
        // What stands at the tool's paths before the start: nothing (""), a link
        // to this target, or a real program ("file").
        std::string before;
        // Where the links lead after it; empty when the real program must stay.
        std::string after;
    };
    const Row rows[] = {
        {"a fresh prefix gets the links", "", tool},
        {"a link to a removed build is repaired", scratch.path() + "/gone/corvane-zip", tool},
        {"a link to another corvane-zip is moved to this one", oldTool, tool},
        {"a real program put there stays", "file", ""},
        {"the user's link to their own tool stays", usersProgram, usersProgram},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder prefix;
        const std::string folder = prefix.path() + "/drive_c/Program Files/WinZip";
        makeHostFolder(folder);
        for (const char* name : {"wzzip.exe", "winzip32.exe"}) {
            const std::string path = folder + "/" + name;
            if (row.before == "file") {
                writeHostFile(path, "the user's own program");
            } else if (!row.before.empty()) {
                ASSERT_EQ(0, ::symlink(row.before.c_str(), path.c_str()));
            }
        }

        ASSERT_TRUE(platform::installZipTool(prefix.path(), tool));

        for (const char* name : {"wzzip.exe", "winzip32.exe"}) {
            SCOPED_TRACE(name);
            const std::string path = folder + "/" + name;
            EXPECT_EQ(row.after, linkTarget(path));
            if (row.after.empty()) {
                EXPECT_EQ("the user's own program", readHostFile(path));
            }
        }
    }
}

} // namespace
