// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/conflict_window.h"

namespace corvane {

namespace {

using namespace toolkit;

// Builds the window that asks about one file, with its look, its controls and their places.
// windowLook describes the form itself, while place and fileName describe single controls for the
// constructor, which adds them and keeps references to them. No click handlers are set here, and
// the two labels get no text, so both have to be supplied before the window is of use.
FormAppearance windowLook() {
    FormAppearance look;
    look.caption = "Corvane Restore";
    // The size follows from the controls with a margin of 120 all round: the labels take 7200 - 2
    // * 120 = 6960, the last button ends at 5865 + 1215 = 7080, and the button row ends at 1260 +
    // 375 = 1635, 120 short of 1755.
    look.clientWidth = 7200;
    look.clientHeight = 1755;
    look.border = BorderStyle::FixedSingle;
    look.minimizeButton = false;
    look.maximizeButton = false;
    look.showInTaskbar = false;
    look.closesOnEscape = true;
    look.modal = true;
    look.startPosition = StartPosition::CenterScreen;
    look.background = SystemColour::ButtonFace; // a question, as a message box is
    return look;
}

Appearance place(Rect rect, std::string_view tooltip = {}) {
    Appearance look;
    look.rect = rect;
    look.tooltip = tooltip;
    return look;
}

Appearance fileName(Rect rect) {
    Appearance look = place(rect);
    look.font = Font{"MS Sans Serif", 8.25, true, false};
    return look;
}

} // namespace

ConflictWindow::ConflictWindow(Application& application, Program& program)
    : Form(application, std::string(FormName::conflict), windowLook()), program(program),
      lblThere(add<Label>("lblThere", place({120, 120, 6960, 255}))),
      lblFile(add<Label>("lblFile", fileName({120, 420, 6960, 255}))),
      chkForAll(captioned(add<CheckBox>("chkForAll", place({120, 840, 6960, 255})),
                          "Do the same for the other files")),
      btnKeepBoth(captioned(
          add<CommandButton>("btnKeepBoth",
                             place({3195, 1260, 1215, 375},
                                   "Keep the file there and put the restored one beside it")),
          "Keep both")),
      btnReplace(captioned(
          add<CommandButton>("btnReplace", place({4530, 1260, 1215, 375},
                                                 "Put the restored file in the place of this one")),
          "Replace")),
      btnSkip(captioned(
          add<CommandButton>("btnSkip", place({5865, 1260, 1215, 375},
                                              "Leave the file there as it is and restore nothing "
                                              "over it")),
          "Skip")) {
    // These names must match the ones given to add above.
    setTabOrder({"chkForAll", "btnKeepBoth", "btnReplace", "btnSkip"});
    // Keep both is the default, as it neither overwrites the file there nor leaves the archived
    // one out. It is also what ConflictQuestions starts with for the rest.
    setDefaultButton("btnKeepBoth");
}

} // namespace corvane
