// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "zipjob/progress_window.h"

#include "metrics/number_format.h"

#include <cmath>

namespace corvane {

namespace {

using namespace toolkit;

FormAppearance windowLook() {
    FormAppearance look;
    look.caption = std::string(applicationTitle);
    // The lines and the bar are 5160 wide and start at 120, which leaves the same 120 free at the
    // right: 120 + 5160 + 120 = 5400. A change to one of these needs the others changed too.
    look.clientWidth = 5400;
    look.clientHeight = 1620;
    look.border = BorderStyle::FixedSingle;
    look.minimizeButton = false;
    look.maximizeButton = false;
    look.startPosition = StartPosition::CenterScreen;
    look.background = SystemColour::ButtonFace; // a plain tool window, not the program's own
    look.statusWindow = true;
    return look;
}

// The three lines stand 300 apart (120, 420, 720) and are 255 high, so 45 stays free between them.
Appearance lineLook(int top) {
    Appearance look;
    look.rect = {120, top, 5160, 255};
    return look;
}

Appearance barLook() {
    Appearance look;
    look.rect = {120, 1080, 5160, 315};
    look.spokenName = "Backup progress";
    return look;
}

std::string of(uint64_t done, uint64_t toDo, std::string_view unit,
               const platform::Locale& locale) {
    // The counts pass through double for the formatter, which is exact up to 2^53. The done count
    // is not capped here, unlike the bar, so it may read higher than the total.
    return FormatGrouped(static_cast<double>(done), locale) + " of " +
           FormatGrouped(static_cast<double>(toDo), locale) + " " + std::string(unit);
}

} // namespace

ProgressWindow::ProgressWindow(Application& application)
    : Form(application, std::string(FormName::progress), windowLook()),
      lblZipFile(add<Label>("lblZipFile", lineLook(120))),
      lblFiles(add<Label>("lblFiles", lineLook(420))),
      lblBytes(add<Label>("lblBytes", lineLook(720))),
      pbrProgress(add<ProgressBar>("pbrProgress", barLook())) {}

void ProgressWindow::display(const std::string& heading, const std::string& beforeStart,
                             const ToolProgress& progress, const platform::Locale& locale) {
    lblZipFile.setCaption(heading);
    // Until the tool has announced its totals both are 0, and the line would read "0 of 0 files";
    // the waiting text stands there instead and the bytes line is left blank.
    if (!progress.started()) {
        lblFiles.setCaption(beforeStart);
        lblBytes.setCaption("");
    } else {
        lblFiles.setCaption(of(progress.filesDone(), progress.filesToDo(), "files", locale));
        lblBytes.setCaption(of(progress.bytesDone(), progress.bytesToDo(), "bytes", locale));
    }
    // The fraction lies between 0 and 1, so the value stays between 0 and the bar's range;
    // rounding to the nearest step lets it reach the full range at 1.
    pbrProgress.setValue(static_cast<int>(std::lround(progress.fraction() * ProgressBar::range)));
}

JobProgress::JobProgress(Program& program, const std::string& zipFile)
    : JobProgress(program, "Backing up to " + zipFile, "Looking for files to store") {}

JobProgress::JobProgress(Program& program, std::string heading, std::string beforeStart)
    : m_program(program), m_heading(std::move(heading)), m_beforeStart(std::move(beforeStart)) {
    // The cast is to a reference, so a form of another type registered under this name would throw
    // std::bad_cast. registerProgressWindow has to run before the first JobProgress is made.
    auto& window =
        dynamic_cast<ProgressWindow&>(m_program.ui.showWithoutActivating(FormName::progress));
    window.display(m_heading, m_beforeStart, m_progress, m_program.system.info().locale());
}

// The counts are handed to the program's variables before the window goes, since m_progress dies
// with this object. They are written however the run ended, so a failed job leaves the counts it
// had reached.
JobProgress::~JobProgress() {
    m_program.variables.LastFilesStored = m_progress.filesDone();
    m_program.variables.LastBytesStored = m_progress.bytesDone();
    if (m_program.ui.isLoaded(FormName::progress))
        m_program.ui.unload(FormName::progress);
}

void JobProgress::feed(std::string_view toolOutput) {
    // The waiting loop calls this with whatever has arrived, often nothing; there is then nothing
    // new to draw.
    if (toolOutput.empty())
        return;
    m_progress.feed(toolOutput);
    // The window is looked up by name each time and no pointer is kept, so if it has been unloaded
    // meanwhile the counting simply goes on without it.
    if (Form* window = m_program.ui.form(FormName::progress))
        dynamic_cast<ProgressWindow&>(*window).display(m_heading, m_beforeStart, m_progress,
                                                       m_program.system.info().locale());
}

void registerProgressWindow(Program& program) {
    program.ui.registerForm(std::string(FormName::progress),
                            [](Application& ui) { return std::make_unique<ProgressWindow>(ui); });
}

} // namespace corvane
