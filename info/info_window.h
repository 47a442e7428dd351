// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/form.h"
#include "window/program.h"

#include <string>

namespace corvane {

// frmHelp and frmEULA: one read-only text and a "Close" button; only the caption
// and the text differ.
class InfoWindow : public toolkit::Form {
public:
    InfoWindow(toolkit::Application& application, std::string_view name, std::string_view caption,
               std::string text);

    toolkit::TextBox& txtHelp;
    toolkit::CommandButton& btnClose;
};

// The Click handlers of the main window's HELP and EULA buttons: a freshly loaded
// window each time, an open one closed first.
void btnHelp_Click(Program& program);
void btnEULA_Click(Program& program);
// The vendor link: opens the vendor's web address; a failure is ignored.
void btnWinZip_Click(Program& program);

// Registers frmHelp and frmEULA with the toolkit.
void registerInfoWindows(Program& program);

} // namespace corvane
