// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// What every view of the program does as a user drives it, written once: each
// view's test program supplies a driver that works that view's real widgets or
// controls, and runs the table of behaviours over it.
#pragma once

#include "support/harness.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace view_testing {

// What a message box said.
struct BoxSeen {
    std::string title;
    std::string text;
    std::vector<std::string> buttons; // their captions without '&', sorted
};

// The keys a list and a window take from the keyboard.
enum class Key { Down, Up, Escape };

// What the pointer shows: the wait pointer of a long walk, or the window's own.
enum class Pointer { Normal, Wait };

// How the main window's frame lets the user change it, and its title.
struct Frame {
    bool resizable = true;
    bool minimizeBox = true;
    bool maximizeBox = true;
    int clientWidth = 0;
    int clientHeight = 0;
    std::string title;
};

// A window of another program's, the active one while it lives.
class ForeignWindow {
public:
    virtual ~ForeignWindow() = default;
    virtual bool active() const = 0;
};

// One view with the program running in it, on a prefix where it is 20 May 2024,
// the user is guest, drive D exists, both zip tools are in place and Bob has one
// file of 12 bytes in his Documents. Controls are named as in the model; form
// defaults to the main window.
class ViewDriver {
public:
    virtual ~ViewDriver() = default;
    virtual testing_support::Harness& harness() = 0;

    // What the user does.
    virtual void emptyField(const std::string& control) = 0;
    virtual void typeKeys(const std::string& control, const std::string& text) = 0;
    // With the focus on the combo box, the item after the one it shows.
    virtual void pickNextItem(const std::string& control) = 0;
    virtual void focus(const std::string& control) = 0;
    virtual void pressEnter() = 0;
    // A key as the keyboard gives it to the control, which has the focus.
    virtual void pressKey(const std::string& control, const std::string& form, Key key) = 0;
    virtual void click(const std::string& button, const std::string& form = "frmCorvane") = 0;

    // What the screen shows.
    virtual std::string shownText(const std::string& control,
                                  const std::string& form = "frmCorvane") = 0;
    virtual bool visible(const std::string& control) = 0;
    // The items a list draws as selected, as a screen reader reads them.
    virtual std::vector<std::string> shownSelection(const std::string& list,
                                                    const std::string& form) = 0;
    // A check box's tick or an option button's dot.
    virtual bool checked(const std::string& control) = 0;
    // The control of the main window with the focus, "-" for none.
    virtual std::string focused() = 0;
    virtual Pointer pointer() = 0;
    virtual Frame mainFrame() = 0;
    // The pixels of a length in twips at this screen's DPI.
    virtual int pixels(int twips) = 0;
    // The line break between two lines of a message box's text.
    virtual std::string lineBreak() = 0;
    virtual bool hasWindow(const std::string& form) = 0;
    virtual bool mainWindowActive() = 0;
    // The progress window's bar, -1 while that window is not shown.
    virtual int progressPosition() = 0;

    // Runs action, calling watch every few milliseconds meanwhile, also from
    // the modal loops of message boxes and of the program.
    virtual void runWatching(const std::function<void()>& watch,
                             const std::function<void()>& action) = 0;
    // The message box that is up, if one is.
    virtual std::optional<BoxSeen> openBox() = 0;
    // Presses the button of that caption on the box that is up.
    virtual void answerBox(const std::string& caption) = 0;
    // Closes the box that is up with its default button.
    virtual void dismissBox() = 0;
    virtual std::unique_ptr<ForeignWindow> activateForeignWindow() = 0;
};

// Starts the program in h on the prefix ViewDriver describes.
void startProgram(testing_support::Harness& h);
// Starts the restore window alone in h, as `corvane --restore` does, on a
// default destination that holds one backup of Bob's the real tool made.
void startRestoreWindow(testing_support::Harness& h);
// In the restore window startRestoreWindow started, Bob's report restored to
// where it came from over a different one: frmConflict asks about it.
void askAboutTheFileThere(testing_support::Harness& h);

// Each view's test program defines this: its view, started as ViewDriver says.
std::unique_ptr<ViewDriver> startView();

} // namespace view_testing
