// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/locale.h"
#include "toolkit/form.h"
#include "window/program.h"
#include "zipjob/tool_progress.h"

#include <string>

namespace corvane {

// frmProgress: the running backup as the user sees it, in place of the zip
// tool's own window: the zip file, files and bytes done of those to do, and a
// bar. It has no buttons and says nothing of how the job ends.
class ProgressWindow : public toolkit::Form {
public:
    explicit ProgressWindow(toolkit::Application& application);

    // heading: what is done ("Backing up to D:\Zips\Bob-202612.zip");
    // beforeStart: what is said until the tool says how much there is to do.
    void display(const std::string& heading, const std::string& beforeStart,
                 const ToolProgress& progress, const platform::Locale& locale);

    toolkit::Label& lblZipFile;
    toolkit::Label& lblFiles;
    toolkit::Label& lblBytes;
    toolkit::ProgressBar& pbrProgress;
};

// Shows frmProgress for as long as it lives, fed with what the tool writes:
// a backup's, or with its own heading another run's that tells its progress
// in the same lines, such as a restore's.
class JobProgress {
public:
    JobProgress(Program& program, const std::string& zipFile);
    JobProgress(Program& program, std::string heading, std::string beforeStart);
    ~JobProgress();
    JobProgress(const JobProgress&) = delete;
    JobProgress& operator=(const JobProgress&) = delete;

    void feed(std::string_view toolOutput);

private:
    Program& m_program;
    std::string m_heading;
    std::string m_beforeStart;
    ToolProgress m_progress;
};

// Registers frmProgress with the toolkit.
void registerProgressWindow(Program& program);

} // namespace corvane
