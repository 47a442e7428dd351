// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/restore_window.h"

namespace corvane {

namespace {

using namespace toolkit;

// Builds the restore window as a fixed set of controls, created in the constructor's initializer
// list and bound to reference members. Small helpers prepare an Appearance and return it by value,
// so that they nest, as in many(list(...)). The result goes to add together with the control's
// name, and captioned or initially then adjusts the new control and passes its reference on to the
// member. The constructor's body refers to controls by name, so it relies on their having been
// added before it runs.
FormAppearance windowLook() {
    FormAppearance look;
    look.caption = "Corvane Restore";
    look.clientWidth = 9375;
    look.clientHeight = 8040;
    // The controls have fixed coordinates and nothing here moves them, so the window offers
    // neither a sizing border nor a maximize button.
    look.border = BorderStyle::FixedSingle;
    look.maximizeButton = false;
    look.closesOnEscape = true;
    look.startPosition = StartPosition::CenterScreen;
    look.background = SystemColour::Desktop;
    return look;
}

// The base of the other looks: what is not set here keeps the Appearance default. A rectangle
// reads left, top, width, height. With a parent it counts from the parent's corner: optOrigin at
// 240, 300 lies inside a frame that itself starts at 120, 6540.
Appearance place(Rect rect, std::string_view tooltip = {}, std::string_view parent = {}) {
    Appearance look;
    look.rect = rect;
    look.tooltip = tooltip;
    look.parent = parent;
    return look;
}

// Labels and frames read on the desktop's colour, as in the main window.
Appearance onDesktop(Rect rect, std::string_view parent = {}) {
    Appearance look = place(rect, {}, parent);
    look.background = SystemColour::Desktop;
    look.foreground = SystemColour::ThreeDHighlight;
    return look;
}

// Goes through onDesktop, so a change of the desktop colours reaches these labels, the frame and
// the status line alike.
Appearance label(Rect rect) {
    Appearance look = onDesktop(rect);
    look.font = Font{"MS Sans Serif", 8.25, true, false};
    return look;
}

// A list under its label: a screen reader calls it by the label above it.
Appearance list(Rect rect, std::string_view tooltip) {
    Appearance look = place(rect, tooltip);
    look.verticalScrollBar = true;
    return look;
}

// A list whose user may choose more than one item.
Appearance many(Appearance look) {
    look.multiSelect = true;
    return look;
}

// What the window tells while it reads: no border, on the window's colour.
Appearance status(Rect rect) {
    Appearance look = onDesktop(rect);
    look.border = false;
    return look;
}

// Returns the control it was given, so the call can stand inside a member initializer and still
// yield the reference to bind.
OptionButton& initially(OptionButton& option, bool selected) {
    option.setInitiallySelected(selected);
    return option;
}

// The option buttons name their parent by this text, so it must stay equal to the name given to
// add<Frame> below.
constexpr std::string_view restoreTo = "fraRestoreTo";

} // namespace

// C++ initialises members in the order the class declares them, whatever the order here. That
// order puts fraRestoreTo before the two option buttons, which name it as their parent. The
// columns share a right edge: the lists end at 120 + 9135 = 9255 and the buttons at 8040 + 1215 =
// 9255, which leaves 120 of the client width of 9375 as a margin.
RestoreWindow::RestoreWindow(Application& application, Program& program)
    : Form(application, std::string(FormName::restore), windowLook()), program(program),
      lblFolder(captioned(add<Label>("lblFolder", label({120, 150, 2400, 255})),
                          "Where the backups are:")),
      txtFolder(add<TextBox>(
          "txtFolder", place({120, 420, 7800, 315}, "The folder the backups are looked for in"))),
      btnBrowseFolder(captioned(
          add<CommandButton>("btnBrowseFolder",
                             place({8040, 390, 1215, 375}, "Look for backups in another folder")),
          "Browse...")),
      lblBackups(captioned(add<Label>("lblBackups", label({120, 900, 9135, 255})), "Backups:")),
      lstBackups(add<ListBox>("lstBackups",
                              list({120, 1170, 9135, 1350}, "Choose a backup to see its files"))),
      lblContents(captioned(add<Label>("lblContents", label({120, 2640, 9135, 255})),
                            "Files in the backup:")),
      lstContents(add<ListBox>("lstContents", many(list({120, 2910, 9135, 1590},
                                                        "Choose a file or folder to restore")))),
      lblFind(captioned(add<Label>("lblFind", label({120, 4680, 600, 255})), "Find:")),
      txtFind(add<TextBox>("txtFind", place({720, 4650, 7200, 315},
                                            "Part of the name of a file to find in every backup"))),
      btnFind(captioned(
          add<CommandButton>("btnFind", place({8040, 4620, 1215, 375}, "Find the files")), "Find")),
      lblFound(captioned(add<Label>("lblFound", label({120, 5070, 9135, 255})), "Files found:")),
      lstFound(add<ListBox>("lstFound",
                            many(list({120, 5340, 9135, 1110},
                                      "Every version found, with the months that hold it")))),
      fraRestoreTo(
          captioned(add<Frame>("fraRestoreTo", onDesktop({120, 6540, 4455, 1035})), "Restore")),
      optOrigin(initially(
          captioned(add<OptionButton>("optOrigin", onDesktop({240, 300, 4000, 255}, restoreTo),
                                      "restoreTo"),
                    "to where they came from"),
          true)),
      optFolder(initially(
          captioned(add<OptionButton>("optFolder", onDesktop({240, 630, 4000, 255}, restoreTo),
                                      "restoreTo"),
                    "to a folder..."),
          false)),
      btnRestore(
          captioned(add<CommandButton>("btnRestore", place({8040, 6600, 1215, 375},
                                                           "Restore the file or folder chosen")),
                    "Restore")),
      btnClose(captioned(add<CommandButton>("btnClose", place({8040, 7200, 1215, 375})), "Close")),
      lblStatus(add<Label>("lblStatus", status({120, 7680, 9135, 255}))) {
    // These are the names given to add, not the members, so the compiler does not notice when a
    // control is renamed in only one of the two places.
    setTabOrder({"txtFolder", "btnBrowseFolder", "lstBackups", "lstContents", "txtFind", "btnFind",
                 "lstFound", "optOrigin", "btnRestore", "btnClose"});
    // Enter starts a search rather than a restore.
    setDefaultButton("btnFind");
}

} // namespace corvane
