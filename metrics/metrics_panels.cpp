// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "metrics/metrics_panels.h"

#include "metrics/number_format.h"
#include "metrics/path_names.h"
#include "metrics/repaint_pacer.h"
#include "metrics/tree_measure.h"
#include "metrics/wait_cursor.h"
#include "window/main_window.h"

namespace corvane {

namespace {

using Qualifier = std::string (*)(std::string_view);

// Measures a panel's folder and writes three figures into its boxes. Each public function bundles
// its panel's controls and path functions into this struct and passes it with a path to measure,
// which runs MeasureTree and formats the results. The members are references to the window's own
// controls, so the struct serves just for the call. The walk runs on the calling thread, and
// measure returns when it is done.
struct Panel {
    const toolkit::CheckBox& recurse;
    toolkit::TextBox& fileCount;
    toolkit::TextBox& folderCount;
    toolkit::TextBox& folderSize;
    Qualifier qualify;
    NameTrimmer trim;
};

void measure(MainWindow& window, const Panel& panel, std::string_view path) {
    const WaitCursor hourglass(window.program.ui);
    // Emptied before the path is looked at, so that an earlier folder's figures stand neither
    // beside an empty path nor in a repaint during the walk.
    panel.fileCount.setText({});
    panel.folderCount.setText({});
    panel.folderSize.setText({});
    if (path.empty())
        return;

    FolderMetrics metrics;
    metrics.RootPath = panel.qualify(path);
    // The pattern limits the folder count alone; files are counted whatever it holds.
    metrics.Pattern = "*.*";
    metrics.Recurse = panel.recurse.ticked();

    const platform::FileFind& find = window.program.system.find();
    const platform::Locale& locale = window.program.system.info().locale();
    RepaintPacer pacer(window.program.ui, window.program.steadyClock);
    // The pacer is captured by reference so that every tick shares one record of the last repaint;
    // it must outlive the walk.
    const WalkTick tick = [&pacer] { pacer(); };
    // Fills FileCount and TotalSize in metrics and returns just the folders, so it has to come
    // before the formatting.
    const int32_t folders = MeasureTree(find, metrics, panel.trim, tick);
    panel.fileCount.setText(FormatGrouped(metrics.FileCount, locale));
    panel.folderSize.setText(FormatGrouped(metrics.TotalSize, locale));
    panel.folderCount.setText(FormatGrouped(folders, locale));
}

} // namespace

void GetMetricsDestination(MainWindow& w) {
    measure(w,
            {w.chkRecurseDestination, w.txtFileCountDestination, w.txtFolderCountDestination,
             w.txtFolderSizeDestination, &QualifyPathDestination, &TrimNullDestination},
            w.txtDefaultPath.text());
}

void GetMetricsUser(MainWindow& w) {
    // The field ends in "*.*"; without it there is no folder to measure.
    const std::string& files = w.txtSpecificUserFiles.text();
    // Three characters are cut without a look at what they are: "C:\Users\Mary\Documents\*.*"
    // leaves "C:\Users\Mary\Documents\". A text of exactly three leaves an empty path, and the
    // boxes stay empty.
    const std::string_view folder = files.size() >= 3
                                        ? std::string_view(files).substr(0, files.size() - 3)
                                        : std::string_view();
    measure(w,
            {w.chkRecurseUser, w.txtFileCountUser, w.txtFolderCountUser, w.txtFolderSizeUser,
             &QualifyPathUser, &TrimNullUser},
            folder);
}

void GetMetricsSpecific(MainWindow& w) {
    measure(w,
            {w.chkRecurseSpecific, w.txtFileCountSpecific, w.txtFolderCountSpecific,
             w.txtFolderSizeSpecific, &QualifyPathSpecific, &TrimNullSpecific},
            w.TxtSrc.text());
}

} // namespace corvane
