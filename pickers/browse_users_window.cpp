// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "pickers/browse_users_window.h"

namespace corvane {

namespace {

using namespace toolkit;

// Lays out a small fixed-size window with a heading, a list of users and a button below it. The
// helper functions each return the look of one part, and the constructor passes them to the form
// and its controls. Positions are counted from the client area's corner, so a changed height or
// top in one helper has to be matched in the others.
FormAppearance windowLook() {
    FormAppearance look;
    look.caption = "Browse for Users";
    // The size holds the button at 5520 + 375: it is the client area's.
    look.clientWidth = 3750;
    look.clientHeight = 5940;
    look.border = BorderStyle::FixedSingle;
    look.minimizeButton = false;
    look.maximizeButton = false;
    look.showInTaskbar = false;
    look.closesOnEscape = true;
    look.startPosition = StartPosition::WindowsDefault;
    look.background = SystemColour::Desktop;
    return look;
}

Appearance heading() {
    Appearance look;
    look.rect = {120, 120, 3495, 255};
    look.alignment = Alignment::Center;
    look.font = Font{"MS Sans Serif", 8.25, true, false};
    look.background = SystemColour::Desktop;
    look.foreground = SystemColour::ThreeDHighlight;
    return look;
}

// The list starts 105 below the heading's end at 375 and ends at 480 + 4935 = 5415, again 105
// above the button.
Appearance list() {
    Appearance look;
    look.rect = {120, 480, 3495, 4935};
    look.sorted = true;
    look.tooltip = "List of Users with My Documents Folder";
    return look;
}

Appearance button() {
    Appearance look;
    look.rect = {1320, 5520, 1215, 375};
    look.font = Font{"MS Sans Serif", 8.25, true, false};
    return look;
}

} // namespace

BrowseUsersWindow::BrowseUsersWindow(Application& application, Program& program)
    : Form(application, std::string(FormName::browseUsers), windowLook()), program(program),
      lblBrowseUsers(captioned(add<Label>("lblBrowseUsers", heading()), "Users")),
      lstUsers(add<ListBox>("lstUsers", list())),
      cmdUsers(captioned(add<CommandButton>("cmdUsers", button()), "Get User")) {
    // The list comes first and the button second; the names must match those given to add.
    setTabOrder({"lstUsers", "cmdUsers"});
}

} // namespace corvane
