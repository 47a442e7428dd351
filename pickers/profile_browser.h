// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <string_view>

namespace corvane {

class BrowseUsersWindow;
class MainWindow;

// Opens a freshly loaded profile browser; an open one is closed first.
void btnBrowseForUsers_Click(MainWindow& window);

// The browser's load handler: lists <system drive>:\Users\.
void BrowseUsers_Form_Load(BrowseUsersWindow& window);

// Fills lstUsers with the profiles in folder, proper-cased: every folder but
// ".", "..", "All Users", "Default User", "Localservice" and "Networkservice",
// and files unless their attributes include the normal attribute. What fails is
// passed over.
void ListUserProfiles(BrowseUsersWindow& window, std::string_view folder);

// A name read from a fixed-length buffer, cut before its first NUL.
std::string StripNull(std::string_view text);

// "Get User" and a double-click: hands the selected name to the main window
// (loading it first if it was closed) and runs its Reset2.
void cmdUsers_Click(BrowseUsersWindow& window);
void lstUsers_DblClick(BrowseUsersWindow& window);

} // namespace corvane
