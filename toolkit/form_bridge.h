// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/application.h"
#include "toolkit/form.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace toolkit {

// What every view keeps between the model and the screen: one window per shown
// form, found by the form's name, and each change of a control, of the focus or
// of a form's place passed on to the window that draws it. A view adds how a
// window is shown, taken away, and how the program ends. Window has
// syncControl(const Control&), syncPosition() and syncFocus(); Release takes a
// window away the way its toolkit wants.
template <class Window, class Release = std::default_delete<Window>>
class FormBridge : public Observer {
public:
    explicit FormBridge(Application& application) : m_application(application) {
        m_application.addObserver(this);
    }
    ~FormBridge() override {
        m_application.removeObserver(this);
        m_windows.clear();
    }
    FormBridge(const FormBridge&) = delete;
    FormBridge& operator=(const FormBridge&) = delete;

    void controlChanged(Control& control, Property) override {
        if (Window* window = windowOf(control.form().name()))
            window->syncControl(control);
    }
    void formMoved(Form& form) override {
        if (Window* window = windowOf(form.name()))
            window->syncPosition();
    }
    void focusChanged(Form& form) override {
        if (Window* window = windowOf(form.name()))
            window->syncFocus();
    }

    Window* windowOf(std::string_view formName) const {
        const auto found = m_windows.find(formName);
        return found == m_windows.end() ? nullptr : found->second.get();
    }
    // The window of the model's active form, owner of message boxes.
    Window* activeWindow() const {
        const Form* active = m_application.activeForm();
        return active == nullptr ? nullptr : windowOf(active->name());
    }

protected:
    using Owned = std::unique_ptr<Window, Release>;

    Application& application() const { return m_application; }
    Window& keep(const Form& form, Owned window) {
        Window& kept = *window;
        m_windows[form.name()] = std::move(window);
        return kept;
    }
    // The form's window, no longer kept: null when it had none.
    Owned takeAway(const Form& form) {
        const auto found = m_windows.find(form.name());
        if (found == m_windows.end())
            return nullptr;
        Owned window = std::move(found->second);
        m_windows.erase(found);
        return window;
    }

private:
    Application& m_application;
    std::map<std::string, Owned, std::less<>> m_windows;
};

} // namespace toolkit
