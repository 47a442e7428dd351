// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "pickers/profile_browser.h"

#include "naming/proper_case.h"
#include "pickers/browse_users_window.h"
#include "platform/file_find.h"
#include "window/main_window.h"
#include "window/system_drive.h"
#include "window/trim_null.h"

#include <array>

namespace corvane {

namespace {

using platform::FileAttribute::Directory;
using platform::FileAttribute::Normal;

// Lets the user pick a name from the Users folder of the system drive and hands it to the main
// window. Opening the browser lists that folder with its names recased and the excluded folders
// left out. The button and a double-click on the list end in the same step: it stores the
// selection in the program's variables, closes the browser, shows the main window and calls Reset2
// on it. The name has to be stored before the browser goes, because the list goes with it.
bool isExcludedFolder(const std::string& properName) {
    // Compared exactly with names that went through ProperCase, hence "Localservice" with one
    // capital. A new entry must be spelled the same way or it never matches.
    static const std::array<std::string_view, 6> excluded = {
        ".", "..", "All Users", "Default User", "Localservice", "Networkservice"};
    for (const std::string_view name : excluded) {
        if (properName == name)
            return true;
    }
    return false;
}

std::string trimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    // Text of blanks alone ends here; past this point both searches find a character. For " Mary "
    // they give 1 and 4, so four characters are kept.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void takeSelectedName(BrowseUsersWindow& browser) {
    Program& program = browser.program;
    // With no row selected the variable keeps its earlier value; with several, the last one
    // counts.
    for (int i = 0; i < static_cast<int>(browser.lstUsers.items().size()); ++i) {
        if (browser.lstUsers.selected(i))
            program.variables.SelectedUserName =
                trimBlanks(browser.lstUsers.items()[static_cast<size_t>(i)]);
    }
    // The browser is discarded here; nothing below may touch it.
    program.ui.unload(FormName::browseUsers);
    // A main window that has to be loaded afresh forgets the pick in its
    // start-up; the pick is kept here so that it still applies.
    const std::string picked = program.variables.SelectedUserName;
    program.ui.show(FormName::main);
    program.variables.SelectedUserName = picked;
    if (MainWindow* main = program.mainWindow())
        main->Reset2();
}

} // namespace

void btnBrowseForUsers_Click(MainWindow& w) {
    toolkit::Application& ui = w.program.ui;
    // An open browser is unloaded first, so that it is loaded anew and not shown again with its
    // old list.
    if (ui.isLoaded(FormName::browseUsers))
        ui.unload(FormName::browseUsers);
    ui.show(FormName::browseUsers);
}

void BrowseUsers_Form_Load(BrowseUsersWindow& window) {
    ListUserProfiles(window, GetSystemDriveLetter(window.program.system) + ":\\Users\\");
}

std::string StripNull(std::string_view text) {
    return TrimNull(text);
}

void ListUserProfiles(BrowseUsersWindow& window, std::string_view folder) {
    std::string base(folder);
    if (base.empty() || base.back() != '\\')
        base += '\\';
    // Cleared before the search, so a folder that cannot be listed leaves an empty list and not
    // the names from before.
    window.lstUsers.clear();
    const platform::FileFind& find = window.program.system.find();
    const platform::Locale& locale = window.program.system.info().locale();
    platform::WIN32_FIND_DATA entry;
    platform::FindHandle search =
        find.FindFirst(base + "*.*", entry, platform::FindDetail::WithDosAttributes);
    if (!search.valid())
        return;
    // FindFirst has already delivered an entry, so the body runs once before FindNext is asked for
    // another.
    do {
        // Cut at the NUL first, because the view spans the whole name buffer, then recased,
        // because isExcludedFolder expects that form.
        const std::string name = ProperCase(
            StripNull(std::string_view(entry.cFileName.data(), entry.cFileName.size())), locale);
        const bool folderEntry = (entry.dwFileAttributes & Directory) != 0;
        if (folderEntry ? !isExcludedFolder(name) : (entry.dwFileAttributes & Normal) == 0)
            window.lstUsers.addItem(name);
    } while (find.FindNext(search, entry));
}

void cmdUsers_Click(BrowseUsersWindow& window) {
    // The browser is unloaded inside this call, so window must not be used after it.
    takeSelectedName(window);
}

void lstUsers_DblClick(BrowseUsersWindow& window) {
    takeSelectedName(window);
}

} // namespace corvane
