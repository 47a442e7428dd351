// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "toolkit/application.h"

#include <algorithm>

namespace toolkit {

Application::~Application() {
    // Forms go before the observers and services they might still tell.
    m_observers.clear();
    m_forms.clear();
    m_unloaded.clear();
}

// Registering a name again replaces its factory; forms already loaded under that name stay as they
// are.
void Application::registerForm(std::string name, FormFactory factory) {
    m_factories[std::move(name)] = std::move(factory);
}

Form* Application::form(std::string_view name) const {
    for (const auto& loaded : m_forms) {
        if (loaded->name() == name)
            return loaded.get();
    }
    return nullptr;
}

// The list is a copy in load order, so a caller may unload forms while walking it, but each
// pointer lasts only as long as its form.
std::vector<Form*> Application::loadedForms() const {
    std::vector<Form*> forms;
    for (const auto& loaded : m_forms)
        forms.push_back(loaded.get());
    return forms;
}

Form& Application::load(std::string_view name) {
    if (Form* loaded = form(name))
        return *loaded;
    const auto factory = m_factories.find(name);
    // The vector holds pointers, so the reference taken next stays good even if the load handler
    // loads further forms and the vector grows.
    m_forms.push_back(factory->second(*this));
    Form& created = *m_forms.back();
    // Registered before its load handler runs, which may show it.
    if (created.onLoad)
        created.onLoad();
    return created;
}

Form& Application::show(std::string_view name) {
    Form& shown = load(name);
    if (form(name) != &shown)
        return shown; // its load handler unloaded it again
    // Made active before it turns visible, so whatever reacts to the form appearing already finds
    // it as the active one.
    m_active = &shown;
    shown.setVisible(true);
    return shown;
}

Form& Application::showWithoutActivating(std::string_view name) {
    Form& shown = load(name);
    if (form(name) == &shown)
        shown.setVisible(true);
    return shown;
}

void Application::unload(std::string_view name) {
    const auto at = std::find_if(m_forms.begin(), m_forms.end(),
                                 [&](const auto& loaded) { return loaded->name() == name; });
    if (at == m_forms.end())
        return;
    // Taken out of the list before its handler runs: a handler that unloads the same name again
    // finds nothing and returns, and form() no longer gives out a window that is closing.
    std::unique_ptr<Form> gone = std::move(*at);
    m_forms.erase(at);
    gone->m_visible = false;
    if (gone->onUnload)
        gone->onUnload();
    // The active role passes to the form loaded last among those left, or to none. Closing a
    // window that was not active changes nothing here.
    if (m_active == gone.get())
        m_active = m_forms.empty() ? nullptr : m_forms.back().get();
    notify([&](Observer& o) { o.formUnloaded(*gone); });
    // The form outlives its handler and the observers' call. During an event it is kept until the
    // outermost dispatch finishes, since the button whose click closed it may still be running;
    // outside an event it is destroyed at once.
    m_unloaded.push_back(std::move(gone));
    if (m_depth == 0)
        m_unloaded.clear();
}

void Application::dispatch(const Input& input) {
    if (m_ended)
        return;
    // Handlers may dispatch again, as when input arrives while one of them waits. The depth then
    // goes 1, 2, 1, and only the return to 0 finishes the event.
    ++m_depth;
    handle(input);
    --m_depth;
    if (m_depth == 0)
        finishEvent();
}

void Application::finishEvent() {
    // Queued keys are handled only now, after the event and every handler it set
    // off; each moves the focus of the active window along its tab order.
    while (m_pendingTabs > 0 && !m_ended) {
        // Counted down before the focus moves, and read afresh on each pass, so Tabs queued by a
        // focus change are handled in this same loop.
        --m_pendingTabs;
        if (m_active != nullptr && m_active->visible())
            m_active->focusNext();
    }
    m_pendingTabs = 0;
    m_unloaded.clear();
    // Looked at only once the event is over, so a handler may unload the last form and then show
    // another without ending the program.
    if (!m_ended && m_forms.empty()) {
        m_ended = true;
        notify([](Observer& o) { o.programEnded(); });
    }
}

void Application::handle(const Input& input) {
    // Start comes before the lookup below, because its form is normally not loaded yet and would
    // be turned away.
    if (input.kind == Input::Kind::Start) {
        show(input.form);
        return;
    }
    Form* target = form(input.form);
    if (target == nullptr || !answersInput(*target))
        return;
    if (target->visible())
        m_active = target;
    // Without a control the pointer stays null; the casts below then give null too, and the cases
    // that need a control do nothing.
    Control* control = input.control.empty() ? nullptr : target->find(input.control);
    // What the window does not show, or shows disabled, the user cannot reach:
    // a screen reader's action on it changes nothing either.
    if (control != nullptr && (!control->enabled() || !control->shown()))
        return;
    const auto focusOn = [target](Control* c) {
        if (c != nullptr && c->canTakeFocus())
            target->setFocus(c);
    };

    switch (input.kind) {
    case Input::Kind::Start:
        break;
    case Input::Kind::TypeText:
        if (auto* box = dynamic_cast<TextBox*>(control); box && !box->appearance().readOnly) {
            focusOn(box);
            box->setText(input.text);
        }
        break;
    case Input::Kind::TypeListText:
        if (auto* list = dynamic_cast<ComboBox*>(control)) {
            focusOn(list);
            list->setText(input.text);
        }
        break;
    case Input::Kind::PickItem:
        focusOn(control);
        if (auto* combo = dynamic_cast<ComboBox*>(control))
            combo->setListIndex(input.index);
        else if (auto* list = dynamic_cast<ListBox*>(control))
            list->setListIndex(input.index);
        break;
    case Input::Kind::SelectItems:
        if (auto* list = dynamic_cast<ListBox*>(control)) {
            focusOn(list);
            list->selectItems(input.indices, input.index);
        }
        break;
    case Input::Kind::DoubleClick:
        if (auto* list = dynamic_cast<ListBox*>(control)) {
            focusOn(list);
            // The item is made current first, so the handler can read which one was double-clicked
            // from the list itself.
            list->setListIndex(input.index);
            if (list->onDblClick)
                list->onDblClick();
        }
        break;
    case Input::Kind::Click:
        focusOn(control);
        if (auto* button = dynamic_cast<CommandButton*>(control)) {
            button->click();
        } else if (auto* option = dynamic_cast<OptionButton*>(control)) {
            option->select();
        } else if (auto* box = dynamic_cast<CheckBox*>(control)) {
            // The tick changes before onClick runs, so the handler sees the new state.
            box->setTicked(!box->ticked());
            if (box->onClick)
                box->onClick();
        }
        break;
    case Input::Kind::Focus:
        focusOn(control);
        break;
    case Input::Kind::Tab:
    case Input::Kind::ShiftTab:
        target->focusNext(input.kind == Input::Kind::ShiftTab);
        break;
    case Input::Kind::Enter:
        // A focused button takes Enter ahead of the form's default button, which answers only when
        // the focus is elsewhere and it is enabled.
        if (auto* button = dynamic_cast<CommandButton*>(target->focus()))
            button->click();
        else if (CommandButton* fallback = target->defaultButton(); fallback && fallback->enabled())
            fallback->click();
        break;
    case Input::Kind::Escape:
        if (target->appearance().closesOnEscape)
            unload(input.form);
        break;
    case Input::Kind::CloseBox:
        unload(input.form);
        break;
    }
}

bool Application::answersInput(const Form& target) const {
    // A modal form does not block itself, and one that is loaded but hidden blocks nothing.
    return std::none_of(m_forms.begin(), m_forms.end(), [&](const auto& loaded) {
        return loaded.get() != &target && loaded->appearance().modal && loaded->visible();
    });
}

MessageBoxAnswer Application::messageBox(const MessageBoxRequest& request) {
    return m_services.showMessageBox(request);
}

void Application::setMousePointer(MousePointer pointer) {
    m_pointer = pointer;
    m_services.mousePointerChanged(pointer);
}

std::optional<std::string> Application::browseForFolder(const Form& owner) {
    return m_services.browseForFolder(owner);
}

void Application::end() {
    // The list is read again on each pass because an unload handler may itself load or unload
    // forms; the loop stops only when none are left.
    while (!m_forms.empty())
        unload(m_forms.back()->name());
    m_pendingTabs = 0;
    if (!m_ended) {
        // Set before observers are told, so input they dispatch is ignored, and finishEvent,
        // seeing it set, does not announce the end a second time.
        m_ended = true;
        notify([](Observer& o) { o.programEnded(); });
    }
}

void Application::setScreenSize(int widthTwips, int heightTwips) {
    m_screenWidth = widthTwips;
    m_screenHeight = heightTwips;
}

void Application::removeObserver(Observer* observer) {
    // Takes out every entry for this observer, even if it was added twice; one that was never
    // added is no error.
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                      m_observers.end());
}

} // namespace toolkit
