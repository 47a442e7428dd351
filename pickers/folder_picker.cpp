// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "pickers/folder_picker.h"

#include "metrics/metrics_panels.h"
#include "window/main_window.h"

#include <optional>
#include <string>

namespace corvane {

namespace {

// The folder the user chose, as a Windows path: a drive root with its
// backslash, any other folder without one; nothing on cancel.
std::optional<std::string> chooseFolder(MainWindow& w) {
    const std::optional<std::string> host = w.program.ui.browseForFolder(w);
    if (!host)
        return std::nullopt;
    return w.program.system.prefix().windowsPath(*host);
}

} // namespace

void btnBrowseSpecific_Click(MainWindow& w) {
    if (const std::optional<std::string> folder = chooseFolder(w))
        w.TxtSrc.setText(*folder);
}

void btnBrowseDefault_Click(MainWindow& w) {
    if (const std::optional<std::string> folder = chooseFolder(w))
        w.txtDefaultPath.setText(*folder);
    GetMetricsDestination(w);
}

} // namespace corvane
