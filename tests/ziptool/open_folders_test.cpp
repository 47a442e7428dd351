// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// The folders an extraction holds open for the files waiting to be written:
// never more than its limit, however many small folders an archive has, so
// that no archive runs the tool out of handles.
#include "support/temp_folder.h"
#include "ziptool/extract/open_folders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

TEST(OpenFoldersTest, ANewFolderWaitsUntilOneIsLetGo) {
    const testing_support::TempFolder scratch;
    const auto opened = [&] { return ziptool::TargetFolder::open(scratch.path()).value(); };
    ziptool::OpenFolders folders(2);
    std::shared_ptr<const ziptool::TargetFolder> first = folders.hold(opened());
    // Shared by the files written into it: one folder, however many hold it.
    std::shared_ptr<const ziptool::TargetFolder> again = first;
    const std::shared_ptr<const ziptool::TargetFolder> second = folders.hold(opened());
    std::atomic<bool> third = false;
    std::thread waiting([&] {
        const std::shared_ptr<const ziptool::TargetFolder> held = folders.hold(opened());
        third = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(third) << "a third folder was held while two were";
    first.reset();
    EXPECT_FALSE(third) << "let go while a file still held it";
    // The last file done with the folder lets it go.
    again.reset();
    waiting.join();
    EXPECT_TRUE(third);
}

} // namespace
