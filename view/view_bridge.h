// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/application.h"
#include "view/form_view.h"

#include <map>
#include <string>

namespace view {

// Keeps one Qt window per shown form of the model and mirrors every change the
// model makes onto it.
class ViewBridge : public toolkit::Observer {
public:
    ViewBridge(toolkit::Application& application, Look look);
    ~ViewBridge() override;
    ViewBridge(const ViewBridge&) = delete;
    ViewBridge& operator=(const ViewBridge&) = delete;

    void controlChanged(toolkit::Control& control, toolkit::Property property) override;
    void formShown(toolkit::Form& form) override;
    void formUnloaded(toolkit::Form& form) override;
    void formMoved(toolkit::Form& form) override;
    void focusChanged(toolkit::Form& form) override;
    void programEnded() override;

    FormView* windowOf(const std::string& formName) const;
    // The window of the model's active form, owner of message boxes.
    FormView* activeWindow() const;

private:
    toolkit::Application& m_application;
    Look m_look;
    std::map<std::string, FormView*> m_views;
};

} // namespace view
