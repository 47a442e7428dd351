// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "view/win32/desktop.h"

#include <string>

namespace view::win32 {

// The windows that are Windows' own dialogs: a message box (the one the specific
// directory's backup button shows), and the folder browser of its Browse button.
constexpr char messageBoxPicture[] = "MessageBox";
constexpr char folderBrowserPicture[] = "FolderBrowser";

// Once the main window is up, opens the named window the way a user would (a
// click on its button on the main window), saves a picture of it as the screen
// shows it to `file` (PNG) and ends the program; message boxes meanwhile get
// their default answer. frmProgress is pictured over the main window while the
// backup of the user's Documents runs. The program's exit code then says whether
// the picture was written (pictureResult).
void takePicture(Desktop& desktop, const std::wstring& file, const std::string& windowName);
int pictureResult();

} // namespace view::win32
