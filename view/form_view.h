// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/application.h"
#include "view/look.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

namespace view {

// One window of the model drawn with Qt widgets. It shows what the model holds
// and hands every user input to the model's entry point; it decides nothing.
// Its widgets are made in widget_class.cpp and filled in widget_content.cpp;
// the input it hands on is wired in form_input.cpp.
class FormView : public QWidget {
public:
    FormView(toolkit::Form& form, toolkit::Application& application, Look look);

    // Model to screen, without feeding anything back as input.
    void syncControl(const toolkit::Control& control);
    void syncAll();
    void syncFocus();
    // Brings the window to the front as the active one, its focus the model's.
    void activate();
    void syncPosition();

    // The model's form is gone: nothing here may reach it any more.
    void detach() { m_form = nullptr; }

    QWidget* widget(const std::string& controlName) const;
    const std::string* controlOf(const QWidget* widget) const;
    // The controls' widgets in the order the model lists the controls.
    const std::vector<QWidget*>& widgetsInOrder() const { return m_order; }
    const std::string& formName() const { return m_name; }
    const toolkit::FormAppearance& appearance() const { return m_appearance; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void joinGroup(const toolkit::Control& control, QWidget* widget);
    void tieLabels();
    void joinLabel(QWidget& field, const QLabel& label);
    void syncReach(const toolkit::Control& control);
    void nameByAHiddenLabel(QComboBox& combo, const std::string& name);
    void connectInput(toolkit::Control& control, QWidget* widget);
    void syncSpokenName(const toolkit::Control& control, QWidget& widget);
    void fitCaptionOf(const toolkit::Control& control, QWidget& widget, const QString& shown) const;
    void input(toolkit::Input::Kind kind, const std::string& control, std::string text = {},
               int index = -1, std::vector<int> indices = {});

    toolkit::Form* m_form;
    toolkit::Application& m_application;
    Look m_look;
    std::string m_name;
    toolkit::FormAppearance m_appearance;
    std::map<std::string, QWidget*> m_widgets;
    std::vector<QWidget*> m_order;
    std::map<std::string, QButtonGroup*> m_optionGroups; // owned by this window
    bool m_syncing = false;
    bool m_pointerOnList = false; // a press on a list's rows, until its release
};

} // namespace view
