// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/form_bridge.h"
#include "view/form_view.h"

namespace view {

// Keeps one Qt window per shown form of the model and mirrors every change the
// model makes onto it.
class ViewBridge : public toolkit::FormBridge<FormView> {
public:
    ViewBridge(toolkit::Application& application, Look look);

    void formShown(toolkit::Form& form) override;
    void formUnloaded(toolkit::Form& form) override;
    void programEnded() override;

private:
    Look m_look;
};

} // namespace view
