// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// Corvane's window program for Windows.
//
//   corvane.exe                 opens the main window
//   corvane.exe --restore       opens the restore window alone (the Start menu's
//                               "Corvane Restore"); --window frmRestore pictures it
//   corvane.exe --picture FILE [--window NAME]
//                               starts, saves a PNG picture of the main window
//                               as the screen shows it (or of frmHelp, frmEULA
//                               or frmBrowseUsers, opened by their buttons;
//                               frmProgress over the main window during the
//                               backup of the user's Documents; MessageBox, the
//                               box the specific directory's backup button shows
//                               while its boxes are blank; FolderBrowser, the
//                               folder browser of its Browse button) to FILE,
//                               answering any message box with its default, and
//                               ends
//   corvane.exe --install-tool  puts corvane-zip.exe, from beside this program,
//                               where the tool check looks for the zip tools
//                               (C:\Program Files\WinZip\wzzip.exe and
//                               winzip32.exe), unless another program is there
//   corvane.exe --remove-tool   takes those copies away again while they still
//                               are that corvane-zip.exe (the uninstaller's step)
//   corvane.exe --install-settings
//                               makes the settings file, if it is missing, and
//                               lets every user of the machine change it (the
//                               installer's step, run as administrator)
//   corvane.exe --backup-user, --backup-folder, --schedule, --status, --restore-list,
//   --restore-find, --restore <archive> ..., --help, --version
//                               the backup jobs with no window (--help)
#include "app/corvane.h"
#include "commandline/command_line_main.h"
#include "commandline/run_history.h"
#include "platform/system.h"
#include "platform/win32/wide.h"
#include "view/picture_windows.h"
#include "view/win32/desktop.h"
#include "view/win32/install_settings.h"
#include "view/win32/install_tool.h"
#include "view/win32/message_loop.h"
#include "view/win32/ole_session.h"
#include "view/win32/picture.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> arguments() {
    int count = 0;
    wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> all;
    for (int i = 0; i < count; ++i)
        all.emplace_back(list[i]);
    LocalFree(list);
    return all;
}

constexpr std::array<commandline::WindowSwitch, 6> windowSwitches = {
    {{"--picture", true},
     {"--window", true},
     {"--restore", false},
     {"--install-tool", false},
     {"--remove-tool", false},
     {"--install-settings", false}}};

// The value after `option`, or empty.
std::wstring valueOf(const std::vector<std::wstring>& all, const wchar_t* option) {
    for (size_t i = 1; i + 1 < all.size(); ++i) {
        if (all[i] == option)
            return all[i + 1];
    }
    return {};
}

// The arguments after the program's name, as the command-line jobs read them.
std::vector<std::string> utf8Arguments(const std::vector<std::wstring>& all) {
    std::vector<std::string> utf8;
    for (size_t i = 1; i < all.size(); ++i)
        utf8.push_back(platform::win32::toUtf8(all[i]));
    return utf8;
}

// What the program prints reaches the console it was started from, if any.
void useParentConsole() {
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        (void)std::freopen("CONOUT$", "w", stdout);
        (void)std::freopen("CONOUT$", "w", stderr);
    }
}

// corvane-zip.exe in this program's folder.
std::string toolBesideProgram() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    path.resize(path.find_last_of(L'\\') + 1);
    return platform::win32::toUtf8(path + L"corvane-zip.exe");
}

// What the tool's step did goes to the console; the exit code says whether every place went.
int report(const view::win32::InstallReport& done) {
    for (const std::string& line : done.lines)
        std::printf("%s\n", line.c_str());
    return done.succeeded ? 0 : 1;
}

} // namespace

int main() {
    useParentConsole();
    const view::win32::OleSession ole;
    const std::vector<std::wstring> all = arguments();
    if (const std::optional<int> code =
            commandline::runCommandLine(utf8Arguments(all), windowSwitches))
        return *code;
    platform::Result<platform::Prefix> prefix = platform::Prefix::openDefaultWithTools();
    if (!prefix) {
        const std::wstring text =
            platform::win32::toWide("Corvane cannot make its prefix:\r\n" + prefix.error().text);
        MessageBoxW(nullptr, text.c_str(), L"Corvane Desktop", MB_OK | MB_ICONERROR);
        return 1;
    }
    platform::System system(std::move(prefix).value());
    const auto given = [&all](const wchar_t* option) {
        return std::find(all.begin(), all.end(), option) != all.end();
    };
    if (given(L"--install-tool"))
        return report(view::win32::installZipTool(system.prefix(), toolBesideProgram()));
    if (given(L"--remove-tool"))
        return report(view::win32::removeZipTool(system.prefix(), toolBesideProgram()));
    if (given(L"--install-settings"))
        return report(view::win32::installSettingsFile(system));
    view::win32::Desktop desktop;
    corvane::Program program(system, desktop.application());
    commandline::keepRecordsOfWindowRuns(program);
    corvane::registerWindows(program);
    const std::wstring picture = valueOf(all, L"--picture");
    const std::wstring window = valueOf(all, L"--window");
    const std::string pictured = window.empty() ? "frmCorvane" : platform::win32::toUtf8(window);
    if (!picture.empty())
        view::win32::takePicture(desktop, picture, pictured);
    // The Start menu's "Corvane Restore" opens the restore window alone.
    corvane::start(program, given(L"--restore") ? std::string(corvane::FormName::restore)
                                                : std::string(view::startingWindow(pictured)));
    const int code = view::win32::runMessageLoop();
    return picture.empty() ? code : view::win32::pictureResult();
}
