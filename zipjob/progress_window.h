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

    void display(const std::string& zipFile, const ToolProgress& progress,
                 const platform::Locale& locale);

    toolkit::Label& lblZipFile;
    toolkit::Label& lblFiles;
    toolkit::Label& lblBytes;
    toolkit::ProgressBar& pbrProgress;
};

// Shows frmProgress for as long as it lives, fed with what the tool writes.
class JobProgress {
public:
    JobProgress(Program& program, std::string zipFile);
    ~JobProgress();
    JobProgress(const JobProgress&) = delete;
    JobProgress& operator=(const JobProgress&) = delete;

    void feed(std::string_view toolOutput);

private:
    Program& m_program;
    std::string m_zipFile;
    ToolProgress m_progress;
};

// Registers frmProgress with the toolkit.
void registerProgressWindow(Program& program);

} // namespace corvane
