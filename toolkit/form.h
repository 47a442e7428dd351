// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/controls.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class Application;

enum class BorderStyle { FixedSingle, Sizable };
enum class StartPosition { CenterScreen, WindowsDefault };

// How a window looks; fixed once the form is built.
struct FormAppearance {
    std::string caption;
    int clientWidth = 0; // twips
    int clientHeight = 0;
    BorderStyle border = BorderStyle::Sizable;
    bool minimizeButton = true;
    bool maximizeButton = true;
    bool showInTaskbar = true;
    // Shows how a job goes and takes no input: screen readers read it out as
    // it comes and as it changes, wherever the focus is.
    bool statusWindow = false;
    // A dialog the user leaves with Escape as with its close box: a keyboard
    // user has no pointer to reach the box with.
    bool closesOnEscape = false;
    // A question about what the user just asked for: while it is shown the
    // program's other windows take no input, so that nothing the question
    // rests on changes before it is answered.
    bool modal = false;
    StartPosition startPosition = StartPosition::WindowsDefault;
    Colour background = SystemColour::Desktop;
    Font font;
};

// The frame a window adds around its client area, in twips.
constexpr int windowBorderTwips = 4 * twipsPerPixelAt96Dpi;
constexpr int windowCaptionTwips = 22 * twipsPerPixelAt96Dpi;

// A window: its controls, its tab order and focus, its default button and its load
// handler. It exists only while loaded; the Application loads and unloads it.
class Form {
public:
    Form(Application& application, std::string name, FormAppearance appearance);
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& name() const { return m_name; }
    const FormAppearance& appearance() const { return m_appearance; }
    Application& application() const { return m_application; }

    template <class T, class... Extra>
    T& add(std::string name, Appearance appearance, Extra&&... extra) {
        auto control = std::make_unique<T>(*this, std::move(name), std::move(appearance),
                                           std::forward<Extra>(extra)...);
        T& added = *control;
        m_controls.push_back(std::move(control));
        return added;
    }
    Control* find(std::string_view name) const;
    template <class T> T& get(std::string_view name) const { return dynamic_cast<T&>(*find(name)); }
    const std::vector<std::unique_ptr<Control>>& controls() const { return m_controls; }

    // The window's outer position, in twips; moving it is told to observers.
    double left() const { return m_left; }
    double top() const { return m_top; }
    void move(double left, double top);
    int outerWidth() const;
    int outerHeight() const;

    bool visible() const { return m_visible; }

    // The controls in the order Tab moves through them; option buttons of one group
    // standing together are one stop, taken by the selected one.
    void setTabOrder(std::vector<std::string> names) { m_tabOrder = std::move(names); }
    const std::vector<std::string>& tabOrder() const { return m_tabOrder; }
    Control* focus() const { return m_focus; }
    void setFocus(Control* control);
    void focusNext(bool backwards = false);

    // Enter on any control but a command button clicks this one.
    void setDefaultButton(std::string name) { m_defaultButton = std::move(name); }
    CommandButton* defaultButton() const;

    // Runs when the form is loaded.
    Handler onLoad;
    // Runs as the form goes, whatever sends it: its own code, the close box,
    // Escape or the end of the program.
    Handler onUnload;

    void controlChanged(Control& control, Property property);
    void deselectGroup(const OptionButton& selected);

private:
    friend class Application;
    void setVisible(bool visible);
    bool isTabStop(const Control& control) const;

    Application& m_application;
    std::string m_name;
    FormAppearance m_appearance;
    std::vector<std::unique_ptr<Control>> m_controls;
    std::vector<std::string> m_tabOrder;
    std::string m_defaultButton;
    Control* m_focus = nullptr;
    double m_left = 0;
    double m_top = 0;
    bool m_visible = false;
};

} // namespace toolkit
