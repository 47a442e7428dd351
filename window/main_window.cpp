// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "window/main_window.h"

#ifndef CORVANE_VENDOR_ADDRESS
// Builds the main window's static picture: where each control sits, how it looks, its caption, its
// tooltip and its starting state. Small helpers each return an Appearance for one kind of control,
// most of them starting from place and changing a few fields. The constructor passes these to add,
// wraps the result in captioned, hiddenTicked or initially where needed, and binds the reference
// to a member. No event handling is attached here. The address below is only a default, so a build
// that defines the macro beforehand replaces it, both as the link button's caption and as the
// result of vendorAddress.
#define CORVANE_VENDOR_ADDRESS "https://www.winzip.com"
#endif

namespace corvane {

namespace {

using namespace toolkit;

// Applied by label to every caption beside a field. Text boxes, frames and ordinary buttons don't
// set a font here and keep whatever a fresh Appearance holds.
const Font labelFont{"MS Sans Serif", 8.25, false, false};
// Same face and size as labelFont, with both trailing flags turned on so that the link button
// stands out from plain text.
const Font linkFont{"MS Sans Serif", 8.25, true, true};

// Lives in the unnamed namespace, so it doesn't clash with the function of the same name that
// describes the progress window.
FormAppearance windowLook() {
    FormAppearance look;
    look.caption = "Corvane - Veldrane";
    look.clientWidth = 8430;
    // Follows from the rows of frames: the last row starts at 5640 and is 1095 high, ending at
    // 6735, and 105 more gives 6840. The same 105 separates the panels, for example 120 + 2175 =
    // 2295 with the next one at 2400. Making a panel taller means moving everything below it and
    // raising this value.
    look.clientHeight = 6840;
    look.border = BorderStyle::FixedSingle;
    look.minimizeButton = false;
    look.maximizeButton = false;
    look.startPosition = StartPosition::CenterScreen;
    // Frames, labels and derived boxes use this same background, which lets them blend into the
    // window; change them together.
    look.background = SystemColour::Desktop;
    return look;
}

// Base of the other control looks. The rect counts from the parent's corner when a frame is named
// and from the window's corner when parent is empty. The destination panel begins at {120, 4320},
// so its file count box, placed on the window at {1080, 5160}, lands where {960, 840} inside the
// frame would be. Changing a control's parent therefore means converting its rect too.
Appearance place(std::string_view parent, Rect rect, std::string_view tooltip = {}) {
    Appearance look;
    look.parent = parent;
    look.rect = rect;
    look.tooltip = tooltip;
    return look;
}

// For captions only, so it takes no tooltip. The light foreground is chosen to go with the Desktop
// background; changing one alone can make the text hard to read.
Appearance label(std::string_view parent, Rect rect) {
    Appearance look = place(parent, rect);
    look.font = labelFont;
    look.background = SystemColour::Desktop;
    look.foreground = SystemColour::ThreeDHighlight;
    return look;
}

// Takes no parent because every frame here sits directly on the window, even those drawn inside
// another. frmYear at {2040, 5880} appears within Frame1 at {1920, 5640}, yet moving Frame1
// doesn't change the rect of frmYear or of the combo box in it.
Appearance frame(Rect rect) {
    Appearance look = place({}, rect);
    look.background = SystemColour::Desktop;
    look.foreground = SystemColour::ThreeDHighlight;
    return look;
}

// Written by code from the inputs; borderless on the window's own colour. The
// user may still type into it, as into any text box: nothing reads it back, and
// the next recomputation writes over the edit.
Appearance derived(std::string_view parent, Rect rect, std::string_view tooltip,
                   Colour text = SystemColour::ThreeDHighlight) {
    Appearance look = place(parent, rect, tooltip);
    // Without a border and with the window's background the box reads as plain text, which sets it
    // apart from the boxes meant for typing. The look alone does not make it read-only. Callers
    // can pass another text colour, as txtSpecificUserFileName does with HighlightText.
    look.border = false;
    look.background = SystemColour::Desktop;
    look.foreground = text;
    return look;
}

// A figure the panel measured: editable, read by nothing.
Appearance metric(std::string_view parent, Rect rect, std::string_view tooltip) {
    Appearance look = place(parent, rect, tooltip);
    look.alignment = Alignment::Right;
    return look;
}

// A figure drawn beside its panel's label but outside the panel's frame: said
// with the panel's name, which the frame would otherwise give it.
Appearance spoken(Appearance look, std::string_view name) {
    look.spokenName = name;
    return look;
}

// For the option buttons and the two install check boxes, which are placed on the window and need
// its background set explicitly. Their rects are window coordinates even when they appear inside a
// frame: optYes at {480, 6000} shows 360 right of and 360 below the corner of frmVersioning.
Appearance onDesktop(Rect rect, std::string_view tooltip, Colour text) {
    Appearance look = place({}, rect, tooltip);
    look.background = SystemColour::Desktop;
    look.foreground = text;
    return look;
}

// Sets no foreground, so the text keeps the default colour of an Appearance; only the font and the
// background mark the button as a link.
Appearance link(Rect rect, std::string_view tooltip) {
    Appearance look = place({}, rect, tooltip);
    look.background = SystemColour::Desktop;
    look.font = linkFont;
    return look;
}

// Shared by the three recurse boxes. Those of the upper two panels sit in their frame, while the
// destination's passes an empty parent and so gives window coordinates.
Appearance recurseSwitch(std::string_view parent, Rect rect) {
    Appearance look = place(parent, rect);
    look.boxOnTheRight = true;
    return look;
}

// Gives the three recurse boxes the same caption and state. They start ticked but invisible, so
// the user can't untick them on screen, and code reading them sees true until other code changes
// it. The box is returned by reference so that the call can stand inside the constructor's
// initialiser list and still bind the member to the control that add made.
CheckBox& hiddenTicked(CheckBox& box) {
    box.setCaption("Recurse");
    box.setTicked(true);
    box.setVisible(false);
    return box;
}

// Returns the same option it was given, which lets it wrap captioned in the initialiser list.
// Exactly one option of the versioning pair is passed true, so the window opens with "Yes" chosen.
OptionButton& initially(OptionButton& option, bool selected) {
    option.setInitiallySelected(selected);
    return option;
}

// These three must match, letter for letter, the names the constructor gives to add for the
// panels, since controls refer to their parent by name. The compiler can't notice a mismatch after
// a rename.
constexpr std::string_view specific = "frmSpecificDirectory";
constexpr std::string_view user = "frmMYDocuments";
constexpr std::string_view destination = "frmDestination";

} // namespace

// The view points into a string literal, which lives as long as the program, so callers may keep
// it. A replacement definition of the macro must also be a literal: a temporary string would be
// gone by the time the caller reads the view.
std::string_view vendorAddress() {
    return CORVANE_VENDOR_ADDRESS;
}

MainWindow::MainWindow(Application& application, Program& program)
    : Form(application, std::string(FormName::main), windowLook()), program(program),
      frmSpecificDirectory(captioned(
          add<Frame>("frmSpecificDirectory", frame({120, 120, 8175, 2175})), "Specific Directory")),
      lblSourcePath(captioned(add<Label>("lblSourcePath", label(specific, {120, 360, 975, 255})),
                              "Source Path:")),
      TxtSrc(add<TextBox>("TxtSrc", place(specific, {1200, 360, 5895, 285}))),
      btnBrowseSpecific(
          captioned(add<CommandButton>("btnBrowseSpecific",
                                       place(specific, {7200, 360, 855, 255},
                                             "Select Specific Directory to be zipped up")),
                    "Browse")),
      chkRecurseSpecific(hiddenTicked(
          add<CheckBox>("chkRecurseSpecific", recurseSwitch(specific, {7680, 600, 375, 255})))),
      lblSpecificBackupName(
          captioned(add<Label>("lblSpecificBackupName", label(specific, {120, 720, 1455, 255})),
                    "Backup File Label:")),
      txtSpecificBackupFileName(
          add<TextBox>("txtSpecificBackupFileName", place(specific, {1560, 720, 6495, 285},
                                                          "Enter name of zip file to be created"))),
      lblSpecificBackupFileName(captioned(
          add<Label>("lblSpecificBackupFileName", label(specific, {120, 1080, 1455, 255})),
          "Backup Path, File:")),
      txtExampleFileName(
          add<TextBox>("txtExampleFileName",
                       derived(specific, {1560, 1080, 6495, 285},
                               "Path & File Name Specific Directory will be zipped up to"))),
      lblSpecificFiles(
          captioned(add<Label>("lblSpecificFiles", label(specific, {120, 1440, 1455, 255})),
                    "To Be Backed Up:")),
      txtSpecificDirectoryFiles(add<TextBox>("txtSpecificDirectoryFiles",
                                             derived(specific, {1560, 1440, 6495, 285},
                                                     "All subdirectories and files in this path "
                                                     "will be zipped to Path & File Name above"))),
      lblFileCountSpecific(
          captioned(add<Label>("lblFileCountSpecific", label(specific, {120, 1800, 855, 255})),
                    "File Count:")),
      txtFileCountSpecific(
          add<TextBox>("txtFileCountSpecific", metric(specific, {960, 1800, 1335, 285},
                                                      "Total File Count for Specific Directory"))),
      lblFolderCountSpecific(
          captioned(add<Label>("lblFolderCountSpecific", label(specific, {2400, 1800, 975, 255})),
                    "Folder Count:")),
      txtFolderCountSpecific(add<TextBox>(
          "txtFolderCountSpecific",
          spoken(metric({}, {3480, 1920, 975, 285}, "Total Folder Count for Specific Directory"),
                 "Specific Directory folder count"))),
      lblFolderSizeSpecific(
          captioned(add<Label>("lblFolderSizeSpecific", label(specific, {4440, 1800, 855, 255})),
                    "Folder Size:")),
      txtFolderSizeSpecific(add<TextBox>(
          "txtFolderSizeSpecific",
          metric(specific, {5280, 1800, 1815, 285}, "Total Folder Size for Specific Directory"))),
      btnSpecificBackup(captioned(
          add<CommandButton>("btnSpecificBackup",
                             place(specific, {7200, 1800, 855, 255},
                                   "Zip up Specific Directory to Path/File listed above")),
          "ZIP")),

      frmMYDocuments(captioned(add<Frame>("frmMYDocuments", frame({120, 2400, 8175, 1815})),
                               "My Documents Folder for Specific User")),
      lblUserLoginName(captioned(add<Label>("lblUserLoginName", label(user, {120, 360, 1575, 255})),
                                 "User Login Name:")),
      txtUsers(add<TextBox>("txtUsers", place(user, {1560, 360, 5535, 285},
                                              "Default is Current User Name logged in"))),
      btnBrowseForUsers(
          captioned(add<CommandButton>("btnBrowseForUsers", place(user, {7200, 360, 855, 255},
                                                                  "Browse to User Profiles")),
                    "Browse")),
      chkRecurseUser(hiddenTicked(
          add<CheckBox>("chkRecurseUser", recurseSwitch(user, {7680, 600, 375, 255})))),
      lblBackupPathFile(
          captioned(add<Label>("lblBackupPathFile", label(user, {120, 720, 1455, 255})),
                    "Backup Path, File:")),
      txtSpecificUserFileName(add<TextBox>(
          "txtSpecificUserFileName",
          derived(user, {1560, 720, 6495, 285},
                  "User's My Documents directory will be zipped up to this Path & File Name",
                  SystemColour::HighlightText))),
      lblUsersFiles(captioned(add<Label>("lblUsersFiles", label(user, {120, 1080, 1455, 255})),
                              "To Be Backed Up:")),
      txtSpecificUserFiles(add<TextBox>(
          "txtSpecificUserFiles", derived(user, {1560, 1080, 6495, 285},
                                          "This is path currently listed as User's My Documents "
                                          "Path & Directory, which will be zipped up"))),
      lblFileCountUser(captioned(add<Label>("lblFileCountUser", label(user, {120, 1440, 855, 255})),
                                 "File Count:")),
      txtFileCountUser(add<TextBox>("txtFileCountUser",
                                    metric(user, {960, 1440, 1335, 285},
                                           "Total File Count for User's My Documents directory"))),
      lblFolderCountUser(captioned(
          add<Label>("lblFolderCountUser", label(user, {2400, 1440, 975, 255})), "Folder Count:")),
      txtFolderCountUser(
          add<TextBox>("txtFolderCountUser",
                       spoken(metric({}, {3480, 3840, 975, 285},
                                     "Total Folder Count for User's My Documents directory"),
                              "My Documents folder count"))),
      lblFolderSizeUser(captioned(
          add<Label>("lblFolderSizeUser", label(user, {4440, 1440, 855, 255})), "Folder Size:")),
      txtFolderSizeUser(add<TextBox>(
          "txtFolderSizeUser", metric(user, {5280, 1440, 1815, 285},
                                      "Total Folder Size for User's My Documents directory"))),
      btnBackupUser(captioned(
          add<CommandButton>("btnBackupUser",
                             place(user, {7200, 1440, 855, 255},
                                   "Zip up User's My Documents to Path/File listed above")),
          "ZIP")),

      frmDestination(captioned(add<Frame>("frmDestination", frame({120, 4320, 8175, 1215})),
                               "Destination Path")),
      lblDestination(captioned(
          add<Label>("lblDestination", label(destination, {120, 360, 975, 255})), "Destination :")),
      txtDefaultPath(add<TextBox>("txtDefaultPath",
                                  place(destination, {1200, 360, 5895, 285},
                                        "Path where all Directories and Files will be zipped to"))),
      btnBrowseDefault(
          captioned(add<CommandButton>("btnBrowseDefault",
                                       place(destination, {7200, 360, 855, 255},
                                             "Browse to default path used to zip files to")),
                    "Browse")),
      btnDefaultDestination(captioned(
          add<CommandButton>(
              "btnDefaultDestination",
              place(destination, {7200, 840, 855, 255},
                    "Change default path files are zipped to: Destination Path Contents")),
          "Default")),
      chkRecurseDestination(hiddenTicked(
          add<CheckBox>("chkRecurseDestination", recurseSwitch({}, {7800, 4920, 375, 255})))),
      lblFileCountDestination(
          captioned(add<Label>("lblFileCountDestination", label(destination, {120, 840, 855, 255})),
                    "File Count:")),
      txtFileCountDestination(add<TextBox>(
          "txtFileCountDestination",
          spoken(
              metric({}, {1080, 5160, 1335, 285},
                     "Total File Count for Default Path where Directory & Files will be zipped to"),
              "Destination file count"))),
      lblFolderCountDestination(captioned(
          add<Label>("lblFolderCountDestination", label(destination, {2400, 840, 975, 255})),
          "Folder Count:")),
      txtFolderCountDestination(
          add<TextBox>("txtFolderCountDestination",
                       metric(destination, {3360, 840, 975, 285},
                              "Total Folder Count in Default Directory for Backups"))),
      lblFolderSizeDestination(captioned(
          add<Label>("lblFolderSizeDestination", label(destination, {4440, 840, 855, 255})),
          "Folder Size:")),
      txtFolderSizeDestination(
          add<TextBox>("txtFolderSizeDestination",
                       spoken(metric({}, {5400, 5160, 1815, 285},
                                     "Total Folder Size in Default Directory for Backups"),
                              "Destination folder size"))),

      frmVersioning(captioned(add<Frame>("frmVersioning", frame({120, 5640, 1695, 1095})),
                              "    Versioning?   ")),
      optYes(initially(
          captioned(add<OptionButton>("optYes",
                                      onDesktop({480, 6000, 735, 255},
                                                "Add the Month to the file name of zip created",
                                                SystemColour::ThreeDHighlight),
                                      "versioning"),
                    "Yes"),
          true)),
      optNo(initially(captioned(add<OptionButton>(
                                    "optNo",
                                    onDesktop({480, 6360, 735, 255},
                                              "Remove the Month from the file name of zip created",
                                              SystemColour::ThreeDHighlight),
                                    "versioning"),
                                "No"),
                      false)),
      Frame1(captioned(add<Frame>("Frame1", frame({1920, 5640, 3135, 1095})),
                       "                 File Name                ")),
      frmYear(
          captioned(add<Frame>("frmYear", frame({2040, 5880, 1575, 735})), "        Year       ")),
      cmbFileNameYear(
          add<ComboBox>("cmbFileNameYear",
                        place({}, {2280, 6120, 1095, 315},
                              "Select the Year that is added to the file name of zip created"))),
      frmMonth(captioned(add<Frame>("frmMonth", frame({3720, 5880, 1215, 735})), "    Month   ")),
      cmbFileNameMonth(
          add<ComboBox>("cmbFileNameMonth",
                        place({}, {3960, 6120, 735, 315},
                              "Select the Month that is added to the file name of zip created"))),
      btnHelp(captioned(add<CommandButton>("btnHelp", place({}, {5160, 5640, 255, 1095}, "Help")),
                        "HELP")),
      btnEULA(captioned(add<CommandButton>("btnEULA", place({}, {5520, 5640, 255, 1095})), "EULA")),
      chkWinZip(
          captioned(add<CheckBox>("chkWinZip",
                                  onDesktop({6000, 5640, 1095, 255},
                                            "If checked, WinZip is installed to default directory",
                                            SystemColour::HighlightText)),
                    " WinZip")),
      chkAddon(captioned(
          add<CheckBox>("chkAddon", onDesktop({7200, 5640, 1095, 255},
                                              "If checked, the WinZip Command Line Support Add-on "
                                              "is installed to default directory",
                                              SystemColour::HighlightText)),
          " Add-on")),
      btnWinZip(captioned(
          add<CommandButton>(
              "btnWinZip", link({6000, 6000, 2295, 255},
                                "See Downloads section for WinZip's Command Line Support Add-on")),
          vendorAddress())),
      btnReset(captioned(add<CommandButton>("btnReset", place({}, {6000, 6360, 1095, 375},
                                                              "Reset all default values")),
                         "Reset")),
      btnQuit(captioned(
          add<CommandButton>("btnQuit", place({}, {7200, 6360, 1095, 375}, "Quit Application")),
          "Quit")) {
    setTabOrder({"btnBackupUser",
                 "txtDefaultPath",
                 "btnBrowseDefault",
                 "TxtSrc",
                 "btnBrowseSpecific",
                 "txtSpecificBackupFileName",
                 "cmbFileNameYear",
                 "cmbFileNameMonth",
                 "btnReset",
                 "btnQuit",
                 "optNo",
                 "optYes",
                 "btnSpecificBackup",
                 "btnDefaultDestination",
                 "btnBrowseForUsers",
                 "btnHelp",
                 "btnWinZip",
                 "chkWinZip",
                 "chkAddon",
                 "btnEULA"});
    setDefaultButton("btnBackupUser");
}

} // namespace corvane
