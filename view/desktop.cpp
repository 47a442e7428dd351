// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/desktop.h"

#include "view/form_accessible.h"

#include <QGuiApplication>
#include <QScreen>

namespace view {

// Takes one scale from the primary screen and uses it both for the usable screen size given to the
// application and for the bridge.
Desktop::Desktop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen, 96 dpi still gives the bridge a scale, and the application's screen size
    // stays unset here.
    const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
    const Look look(dpi);
    if (screen != nullptr) {
        const QSize size = screen->availableGeometry().size();
        application().setScreenSize(look.twips(size.width()), look.twips(size.height()));
    }
    installFormAccessibility();
    startBridge(look);
}

} // namespace view
