// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "support/job_arguments.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "support/test_prefix.h"
#include "ziptool/cli/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

// Expects a checker of another make (Info-ZIP's unzip, Python's zipfile) to end
// with exit code 0 on what the tool made, and shows what it said when it does
// not. One not installed gives no verdict: the test is marked skipped with the
// reason (the Windows build under Wine has neither), and the rest of it still
// runs, its failures still failing it. `what` says what the check stands for.
void expectAcceptedBy(const std::vector<std::string>& checker, const std::string& what = {});

// Deterministic bytes that do not compress.
std::string randomBytes(size_t size, unsigned seed = 7);

// John's Documents on drive C of a fresh prefix (a letter, a table, a photo and
// an empty folder), and the folder C:\Zips for his archive.
class ZipToolTest : public testing::Test {
protected:
    TestPrefix t;
    std::string docs = t.driveC() + "/Users/john/Documents";
    std::string zips = t.driveC() + "/Zips";
    std::string zip = zips + "/John-201108.zip";
    std::string out;
    std::string err;

    ZipToolTest();

    // The tool in this process, by default as the window runs it for John.
    ziptool::ExitStatus zipUp(const std::vector<std::string>& arguments = windowJob());
    // The real program (or a copy of it at tool), run through a wrapper such as
    // strace or prlimit, by default with the window's arguments; its standard
    // error is left in err.
    int zipUpWith(const std::vector<std::string>& wrapper,
                  const std::vector<std::string>& arguments = windowJob(),
                  const std::string& tool = CORVANE_ZIP_TOOL);
    // Every name in the zip folder but the archive's.
    std::vector<std::string> leftovers() const;
};

} // namespace testing_support
