// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/form.h"
#include "toolkit/services.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace toolkit {

// Everything a user does to the program, as it reaches the one entry point.
struct Input {
    enum class Kind {
        Start,        // the program starts with form `form`
        TypeText,     // `text` becomes the text of a text box (one keystroke or paste)
        TypeListText, // `text` is typed into a list's text field
        PickItem,     // the item `index` of a list is picked
        SelectItems,  // a multi-select list box's selection becomes `indices`, its cursor `index`
        Click,        // a button, check box or option button is clicked
        DoubleClick,  // the item `index` of a list box is double-clicked
        Focus,        // the control is clicked into
        Tab,
        ShiftTab,
        Enter,
        Escape,
        CloseBox, // the window's close box
    };
    Kind kind = Kind::Start;
    std::string form{};
    std::string control{};
    std::string text{};
    int index = -1;
    std::vector<int> indices{};
};

// Told of every change the model makes, so that a view can mirror it.
class Observer {
public:
    virtual ~Observer() = default;
    virtual void controlChanged(Control&, Property) {}
    virtual void formShown(Form&) {}
    virtual void formUnloaded(Form&) {}
    virtual void formMoved(Form&) {}
    virtual void focusChanged(Form&) {}
    virtual void programEnded() {}
};

using FormFactory = std::function<std::unique_ptr<Form>(Application&)>;

// The program's windows and its one user-interface thread: loads, shows and
// unloads forms, takes user input through dispatch, runs queued Tab keys once the
// event that queued them has finished, and asks the Services for message boxes,
// the pointer and folder dialogs.
class Application {
public:
    explicit Application(Services& services) : m_services(services) {}
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void registerForm(std::string name, FormFactory factory);

    Form* form(std::string_view name) const;
    bool isLoaded(std::string_view name) const { return form(name) != nullptr; }
    // Loads the form unless loaded (running its onLoad), then shows it modeless.
    Form& show(std::string_view name);
    // The same, leaving the active window active: for a window that only tells.
    Form& showWithoutActivating(std::string_view name);
    Form& load(std::string_view name);
    void unload(std::string_view name);
    std::vector<Form*> loadedForms() const;

    void dispatch(const Input& input);
    // Queues Tab keystrokes for the active window, handled after the current event.
    void sendTabs(int count) { m_pendingTabs += count; }

    MessageBoxAnswer messageBox(const MessageBoxRequest& request);
    MousePointer mousePointer() const { return m_pointer; }
    void setMousePointer(MousePointer pointer);
    std::optional<std::string> browseForFolder(const Form& owner);
    void keepPainted() { m_services.keepPainted(); }
    void takeBackFocus(const Form& form) { m_services.takeBackFocus(form); }

    // Ends the program at once: every form is unloaded.
    void end();
    bool ended() const { return m_ended; }

    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }
    void setScreenSize(int widthTwips, int heightTwips);

    void addObserver(Observer* observer) { m_observers.push_back(observer); }
    void removeObserver(Observer* observer);
    template <class Call> void notify(Call call) {
        for (Observer* observer : m_observers)
            call(*observer);
    }

    Form* activeForm() const { return m_active; }

private:
    void handle(const Input& input);
    void finishEvent();
    // False while another window, a modal one, is shown.
    bool answersInput(const Form& target) const;

    Services& m_services;
    std::map<std::string, FormFactory, std::less<>> m_factories;
    std::vector<std::unique_ptr<Form>> m_forms;
    // Forms unloaded while an event runs: a handler may be running inside one.
    std::vector<std::unique_ptr<Form>> m_unloaded;
    std::vector<Observer*> m_observers;
    Form* m_active = nullptr;
    MousePointer m_pointer = MousePointer::Default;
    int m_pendingTabs = 0;
    int m_depth = 0;
    bool m_ended = false;
    int m_screenWidth = 1024 * twipsPerPixelAt96Dpi;
    int m_screenHeight = 768 * twipsPerPixelAt96Dpi;
};

} // namespace toolkit
