// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <optional>
#include <string>

namespace toolkit {

class Form;

enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxAnswer { Ok, Yes, No };

// A modal message box: no icon, the lines of its text joined with CR LF.
struct MessageBoxRequest {
    std::string text;
    std::string title;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    MessageBoxAnswer defaultAnswer = MessageBoxAnswer::Ok;
    bool operator==(const MessageBoxRequest&) const = default;
};

enum class MousePointer { Default, Hourglass };

// What only a real screen, or a test standing in for the user, can do: answer
// modal boxes, show the pointer, let the user pick a folder.
class Services {
public:
    virtual ~Services() = default;
    virtual MessageBoxAnswer showMessageBox(const MessageBoxRequest& request) = 0;
    virtual void mousePointerChanged(MousePointer pointer) = 0;
    // The host folder the user chose, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> browseForFolder(const Form& owner) = 0;
    // Called again and again while the program waits for another program, so
    // that a screen can keep its windows painted; user input must wait.
    virtual void keepPainted() {}
    // Called when a program this one started and waited for has ended: the
    // form's window is the active one again, its focus where the model has it,
    // however the other program's window left the screen.
    virtual void takeBackFocus(const Form& form) { static_cast<void>(form); }
};

} // namespace toolkit
