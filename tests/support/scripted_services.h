// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/services.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Stands in for the user at the screen: answers each message box in turn as the
// test told it to, and records every box it did not expect or that differed.
class ScriptedServices : public toolkit::Services {
public:
    struct ExpectedBox {
        toolkit::MessageBoxRequest request;
        toolkit::MessageBoxAnswer answer;
    };

    void expectMessage(toolkit::MessageBoxRequest request, toolkit::MessageBoxAnswer answer);
    // The next folder dialog returns this host folder, or is cancelled.
    void expectFolderDialog(std::optional<std::string> hostFolder);

    toolkit::MessageBoxAnswer showMessageBox(const toolkit::MessageBoxRequest& request) override;
    void mousePointerChanged(toolkit::MousePointer pointer) override;
    std::optional<std::string> browseForFolder(const toolkit::Form& owner) override;
    void keepPainted() override {
        if (whilePainting)
            whilePainting();
    }

    void takeBackFocus(const toolkit::Form& form) override {
        if (whenFocusTakenBack)
            whenFocusTakenBack(form);
    }

    // Runs each time the program keeps its windows painted while it waits: a
    // test looks at the screen there.
    std::function<void()> whilePainting;
    // Runs when the program takes the focus back after another program ended.
    std::function<void(const toolkit::Form&)> whenFocusTakenBack;

    // What went differently from the script: unexpected or differing boxes, and
    // expected ones never shown (checked by takeFailures).
    std::vector<std::string> takeFailures();

    const std::vector<toolkit::MessageBoxRequest>& shown() const { return m_shown; }
    const std::vector<toolkit::MousePointer>& pointerChanges() const { return m_pointers; }
    void clearPointerChanges() { m_pointers.clear(); }

private:
    std::deque<ExpectedBox> m_expected;
    std::deque<std::optional<std::string>> m_folders;
    std::vector<toolkit::MessageBoxRequest> m_shown;
    std::vector<toolkit::MousePointer> m_pointers;
    std::vector<std::string> m_failures;
};

// A message's text made readable in a failure: CR LF shown as |.
std::string printable(const std::string& text);

} // namespace testing_support
