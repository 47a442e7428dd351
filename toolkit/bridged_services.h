// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/form.h"
#include "toolkit/services.h"

namespace toolkit {

// A screen's services, which own their boxes and dialogs by the windows of a
// Bridge (a FormBridge). The services stand before the bridge does: until it is
// made, the pointer is null and every box has no owner.
template <class Bridge> class BridgedServices : public Services {
protected:
    explicit BridgedServices(Bridge*& bridge) : m_bridge(bridge) {}

    // The window of the model's active form, or null.
    auto* activeWindow() const { return m_bridge != nullptr ? m_bridge->activeWindow() : nullptr; }
    // The window that draws the form, or null.
    auto* windowOf(const Form& form) const {
        return m_bridge != nullptr ? m_bridge->windowOf(form.name()) : nullptr;
    }

private:
    Bridge*& m_bridge;
};

} // namespace toolkit
