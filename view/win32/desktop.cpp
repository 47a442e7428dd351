// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/desktop.h"

#include <commctrl.h>

namespace view::win32 {

Desktop::Desktop(const Look& look) {
    // The progress bar's and the tooltips' classes, and version 6's look where the
    // manifest asks for it.
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    RECT work{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        application().setScreenSize(look.twips(work.right - work.left),
                                    look.twips(work.bottom - work.top));
    startBridge(look);
}

} // namespace view::win32
