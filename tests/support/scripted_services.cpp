// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/scripted_services.h"

#include <utility>

namespace testing_support {

namespace {

// Plays the user from two queues the test fills beforehand, one of message box answers and one of
// folder choices. Each request takes the front entry of its queue, and a difference is noted as
// text rather than thrown, so the program under test runs on. takeFailures closes the script by
// adding what was never asked for and hands over the notes.
std::string describe(const toolkit::MessageBoxRequest& box) {
    const char* buttons = box.buttons == toolkit::MessageBoxButtons::Ok ? "OK" : "Yes/No";
    return "[" + box.title + "] " + printable(box.text) + " (" + buttons + ")";
}

} // namespace

std::string printable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the pair becomes one mark, so "a\r\nb" gives "a|b"; a lone CR or LF stays as it is.
        if (text.compare(i, 2, "\r\n") == 0) {
            out += '|';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void ScriptedServices::expectMessage(toolkit::MessageBoxRequest request,
                                     toolkit::MessageBoxAnswer answer) {
    m_expected.push_back({std::move(request), answer});
}

void ScriptedServices::expectFolderDialog(std::optional<std::string> hostFolder) {
    m_folders.push_back(std::move(hostFolder));
}

toolkit::MessageBoxAnswer
ScriptedServices::showMessageBox(const toolkit::MessageBoxRequest& request) {
    m_shown.push_back(request);
    if (m_expected.empty()) {
        m_failures.push_back("unexpected message box " + describe(request));
        // With no script left, the box's own default lets the program go on.
        return request.defaultAnswer;
    }
    const ExpectedBox expected = m_expected.front();
    m_expected.pop_front();
    // A differing box still uses up its entry and gets the scripted answer, so the boxes after it
    // stay in step with the script.
    if (!(expected.request == request))
        m_failures.push_back("message box " + describe(request) + "\n  expected " +
                             describe(expected.request));
    return expected.answer;
}

void ScriptedServices::mousePointerChanged(toolkit::MousePointer pointer) {
    m_pointers.push_back(pointer);
}

std::optional<std::string> ScriptedServices::browseForFolder(const toolkit::Form&) {
    // An empty queue is a failure, while a queued nullopt is a scripted cancel; both return
    // nullopt.
    if (m_folders.empty()) {
        m_failures.push_back("unexpected folder dialog");
        return std::nullopt;
    }
    std::optional<std::string> answer = m_folders.front();
    m_folders.pop_front();
    return answer;
}

std::vector<std::string> ScriptedServices::takeFailures() {
    for (const ExpectedBox& box : m_expected)
        m_failures.push_back("expected message box never shown " + describe(box.request));
    m_expected.clear();
    // One note stands for all the dialogs left over.
    if (!m_folders.empty())
        m_failures.push_back("expected folder dialog never shown");
    m_folders.clear();
    // The exchange leaves the list empty, so a second call does not report the same failures
    // again.
    return std::exchange(m_failures, {});
}

} // namespace testing_support
