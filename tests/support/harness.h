// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"
#include "support/scripted_services.h"
#include "support/temp_folder.h"
#include "support/tool_stand_in.h"
#include "toolkit/application.h"
#include "window/main_window.h"
#include "window/program.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The whole program on a fresh temporary prefix, with the world around it under
// the test's control: the date, the logged-on user, drives, folders and files,
// the zip tools, and a scripted user at the screen. Drive C is the prefix's own;
// no other drive exists until mapped.
class Harness {
public:
    explicit Harness(const std::string& thousandsSeparator = ",");
    // Runs the program in an application of the caller's, such as one a real
    // screen shows; message boxes then go to that application's services.
    explicit Harness(toolkit::Application& application);
    ~Harness();

    // The world.
    platform::System& system() { return *m_system; }
    platform::Facts& facts() { return m_system->facts(); }
    void setToday(int year, int month, int day);
    void mapDrive(char letter);
    std::string hostPath(std::string_view windowsPath) const;
    void makeFolder(std::string_view windowsPath);
    // A file of size bytes; sizes past a few MiB are made sparse.
    void makeFile(std::string_view windowsPath, uint64_t size = 0);
    void writeFile(std::string_view windowsPath, const std::string& content);
    std::string readFile(std::string_view windowsPath) const;
    bool exists(std::string_view windowsPath) const;
    // An account in the machine's password database, a passwd-format file of the
    // test's; the program's start brings the prefix's profiles up to date with them
    // (Linux only, see updateProfilesFrom).
    void addAccount(const std::string& name, const std::string& hostHome, unsigned uid);
    std::string passwdFile() const { return root() + "/passwd"; }
    // The zip tools; the add-on is our real corvane-zip.
    void installTools(bool winZip, bool addOn);
    // Exactly these tools from now on: those not named are removed, at any time.
    void setTools(bool winZip, bool addOn);
    // Puts another program where the add-on is looked for and run.
    void installAddOn(const std::string& hostProgram);
    // Puts a stand-in in the add-on's place; name tells it from the test's others.
    void installAddOn(const StandIn& standIn, const std::string& name);
    // The file or folder cannot be read until the harness goes (see makeUnreadable).
    void makeUnreadable(std::string_view windowsPath);

    // The program.
    // With a window's name, the program starts with that window alone, as
    // `corvane --restore` starts the restore window.
    void start(std::string_view form = "frmCorvane");
    toolkit::Application& ui() { return *m_ui; }
    corvane::Program& program() { return *m_program; }
    ScriptedServices& services() { return m_services; }
    // NOLINTNEXTLINE(bugprone-exception-escape): a member, not the program's entry point
    corvane::MainWindow& main();
    toolkit::Form* form(std::string_view name) const { return m_ui->form(name); }

    // The user.
    void act(const toolkit::Input& input);
    void type(std::string_view control, std::string_view text,
              std::string_view form = "frmCorvane");
    // One change per character, as typing does.
    void typeKeys(std::string_view control, std::string_view text,
                  std::string_view form = "frmCorvane");
    void typeList(std::string_view control, std::string_view text);
    void pick(std::string_view control, int index, std::string_view form = "frmCorvane");
    // A click with Ctrl held on an item of a multi-select list.
    void pickMore(std::string_view control, int index, std::string_view form);
    void click(std::string_view control, std::string_view form = "frmCorvane");
    void doubleClick(std::string_view control, int index, std::string_view form);
    void key(toolkit::Input::Kind key, std::string_view form = "frmCorvane");
    void closeBox(std::string_view form);

    // The next message box must be exactly this one (lines joined with CR LF, the
    // application title), and gets this answer.
    void expectMessage(std::initializer_list<std::string_view> lines,
                       toolkit::MessageBoxAnswer answer = toolkit::MessageBoxAnswer::Ok,
                       toolkit::MessageBoxButtons buttons = toolkit::MessageBoxButtons::Ok,
                       toolkit::MessageBoxAnswer defaultAnswer = toolkit::MessageBoxAnswer::Ok);
    void expectMessageText(std::string text,
                           toolkit::MessageBoxAnswer answer = toolkit::MessageBoxAnswer::Ok,
                           toolkit::MessageBoxButtons buttons = toolkit::MessageBoxButtons::Ok,
                           toolkit::MessageBoxAnswer defaultAnswer = toolkit::MessageBoxAnswer::Ok);

    // How many times a folder was measured (one listing serves both walks) since the
    // last reset of the counts.
    int measurements(std::string_view windowsFolder) const;
    // The command lines of the programs the program started (or tried to), in
    // order, since the last reset of the counts.
    const std::vector<std::string>& commandLines() const { return m_commandLines; }
    void resetCounts() {
        m_searches.clear();
        m_commandLines.clear();
    }

    const std::string& root() const { return m_folder.path(); }

private:
    // Registers the windows and counts the folder searches.
    void prepare();

    TempFolder m_folder;
    std::unique_ptr<platform::System> m_system;
    ScriptedServices m_services;
    std::unique_ptr<toolkit::Application> m_ownUi;
    toolkit::Application* m_ui;
    std::unique_ptr<corvane::Program> m_program;
    std::map<std::u32string, int> m_searches;
    std::vector<std::string> m_commandLines;
    bool m_accounts = false;
    // Last, to let go of the files held unreadable before the folder goes.
    std::vector<std::shared_ptr<void>> m_unreadable;
};

// The search key of a folder: letter case folded, one trailing backslash.
std::u32string folderKey(std::string_view windowsFolder);

// The message texts of the tool check, as the user sees them.
std::string winZipMissingText();
std::string addOnMissingText();

} // namespace testing_support
