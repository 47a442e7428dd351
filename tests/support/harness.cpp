// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/harness.h"

#include "app/corvane.h"
#include "platform/case_fold.h"
#include "support/host_files.h"
#include "support/machine_accounts.h"

#include <algorithm>
#include <stdexcept>

namespace testing_support {

namespace {

// Builds a temporary prefix with the program on top of it, and lets a test arrange files, drives,
// tools and accounts, act as the user and read back what happened. Windows paths pass through
// hostPath to become host paths before the file helpers touch them, and user input passes through
// act to the application. Observers installed at construction record folder searches and started
// command lines for the tests to query. Accounts have to be added before start, and main works
// only once the window is loaded. Fixtures that cannot be made throw, which ends the test at that
// point.
std::unique_ptr<platform::System> makeSystem(const std::string& root,
                                             const std::string& separator) {
    platform::Result<platform::Prefix> prefix =
        platform::Prefix::openOrCreate(root + "/prefix", platform::PrefixOwner{});
    if (!prefix)
        throw std::runtime_error(prefix.error().text);
    platform::Facts facts;
    facts.thousandsSeparator = separator;
    facts.userName = "alice";
    facts.today = platform::Date{2025, 3, 1};
    auto system = std::make_unique<platform::System>(std::move(prefix).value(), facts);
    // Tests see no host folder but their own.
    if (!system->prefix().unmapDrive('Z'))
        throw std::runtime_error("cannot unmap Z:");
    return system;
}

// The tool check looks for exactly these files on drive C, so installing or removing a tool means
// making or deleting one of them.
constexpr std::string_view winZipPresence = "C:\\Program Files\\WinZip\\winzip32.exe";
constexpr std::string_view addOnPresence = "C:\\Program Files\\WinZip\\wzzip.exe";

// Only the first line differs between the two messages. The spaces at the ends and starts of lines
// belong to the text, since message boxes are compared exactly.
std::string toolMissingText(std::string_view firstLine) {
    return corvane::joinLines({firstLine, "", "(1) not found to be installed or",
                               "(2) not installed to default path.", "",
                               "It must be installed and installed to the",
                               " default path for this program to function.",
                               " Corvane works best if a WinZip license", " is purchased."});
}

} // namespace

// Brings different spellings of a folder to one map key: "C:/Zips//" and "c:\zips" both end up as
// the folded form of "C:\Zips\". The observer and measurements must both use it, or counts would
// be missed.
std::u32string folderKey(std::string_view windowsFolder) {
    std::string key;
    for (const char c : windowsFolder) {
        const char normal = c == '/' ? '\\' : c;
        // Drops a separator that follows another, so doubled slashes do not make a second key.
        if (normal == '\\' && !key.empty() && key.back() == '\\')
            continue;
        key += normal;
    }
    if (key.empty() || key.back() != '\\')
        key += '\\';
    return platform::foldCase(key);
}

std::string winZipMissingText() {
    return toolMissingText("WinZip was ");
}
std::string addOnMissingText() {
    return toolMissingText("The WinZip Command Line Support Add-on was ");
}

Harness::Harness(const std::string& thousandsSeparator)
    : m_system(makeSystem(m_folder.path(), thousandsSeparator)),
      m_ownUi(std::make_unique<toolkit::Application>(m_services)), m_ui(m_ownUi.get()),
      m_program(std::make_unique<corvane::Program>(*m_system, *m_ui)) {
    prepare();
}

// m_ownUi stays null here, since the application belongs to the caller and must outlive this
// harness.
Harness::Harness(toolkit::Application& application)
    : m_system(makeSystem(m_folder.path(), ",")), m_ui(&application),
      m_program(std::make_unique<corvane::Program>(*m_system, *m_ui)) {
    prepare();
}

void Harness::prepare() {
    corvane::registerWindows(*m_program);
    // Capturing this is sound because a Harness can be neither copied nor moved. Only searches for
    // *.* count as measuring a folder: "D:\Zips\*.*" splits at index 7 and adds one to the key of
    // "D:\Zips\", while a search for another pattern is passed over.
    m_system->find().setSearchObserver([this](std::string_view searchText) {
        const size_t separator = searchText.find_last_of("\\/");
        if (separator != std::string_view::npos && searchText.substr(separator + 1) == "*.*")
            ++m_searches[folderKey(searchText.substr(0, separator + 1))];
    });
    m_system->processes().setStartObserver(
        [this](std::string_view commandLine) { m_commandLines.emplace_back(commandLine); });
}

// The application is ended first, while the program still exists. The owned application then goes
// before the program, the reverse of what the member order alone would do. A caller's application
// is ended but not destroyed.
Harness::~Harness() {
    m_ui->end();
    m_ownUi.reset();
    m_program.reset();
}

void Harness::setToday(int year, int month, int day) {
    facts().today = platform::Date{year, month, day};
}

void Harness::mapDrive(char letter) {
    const std::string folder = root() + "/drives/" + std::string(1, letter);
    // The host folder has to exist before the drive is mapped to it; drive D becomes drives/D
    // under the test's root.
    makeHostFolder(folder);
    if (!m_system->prefix().mapDrive(letter, folder))
        throw std::runtime_error("cannot map a drive");
}

std::string Harness::hostPath(std::string_view windowsPath) const {
    const std::optional<std::string> host = m_system->prefix().resolve(windowsPath);
    // A path on an unmapped drive is a mistake in the test's set-up, so it throws instead of
    // returning an empty path.
    if (!host)
        throw std::runtime_error("no drive for " + std::string(windowsPath));
    return *host;
}

void Harness::makeFolder(std::string_view windowsPath) {
    makeHostFolder(hostPath(windowsPath));
}

void Harness::makeFile(std::string_view windowsPath, uint64_t size) {
    makeHostFile(hostPath(windowsPath), size);
}

void Harness::writeFile(std::string_view windowsPath, const std::string& content) {
    writeHostFile(hostPath(windowsPath), content);
}

std::string Harness::readFile(std::string_view windowsPath) const {
    return readHostFile(hostPath(windowsPath));
}

// Unlike hostPath, answers false for a path on an unmapped drive, so a test may ask about any
// path.
bool Harness::exists(std::string_view windowsPath) const {
    const std::optional<std::string> host = m_system->prefix().resolve(windowsPath);
    return host && hostExists(*host);
}

// Only adds tools: false leaves one that is already there in place, and setTools is the call that
// removes. WinZip is just an empty file, as its presence is all that is needed here.
void Harness::installTools(bool winZip, bool addOn) {
    if (winZip)
        makeFile(winZipPresence);
    if (addOn)
        installAddOn(CORVANE_ZIP_TOOL);
}

void Harness::setTools(bool winZip, bool addOn) {
    installTools(winZip, addOn);
    if (!winZip)
        removeHostFile(hostPath(winZipPresence));
    if (!addOn)
        removeHostFile(hostPath(addOnPresence));
}

void Harness::installAddOn(const std::string& hostProgram) {
    placeProgram(hostProgram, hostPath(addOnPresence));
}

void Harness::installAddOn(const StandIn& standIn, const std::string& name) {
    placeStandIn(standIn, root(), name, hostPath(addOnPresence));
}

void Harness::makeUnreadable(std::string_view windowsPath) {
    Made made;
    // Qualified because the member of the same name hides the free function.
    std::shared_ptr<void> held = testing_support::makeUnreadable(hostPath(windowsPath), made);
    if (!made)
        throw std::runtime_error(made.why);
    // Keeping the handle keeps the file unreadable; it is released when the harness is destroyed.
    m_unreadable.push_back(std::move(held));
}

void Harness::addAccount(const std::string& name, const std::string& hostHome, unsigned uid) {
    std::string passwd;
    // The first account starts a new file; later ones are appended to what is already there.
    // Adding bob with uid 1001 and home /home/bob gives "bob:x:1001:1001::/home/bob:/bin/sh", the
    // uid serving as group id too.
    if (m_accounts)
        passwd = readHostFile(passwdFile());
    passwd += name + ":x:" + std::to_string(uid) + ":" + std::to_string(uid) + "::" + hostHome +
              ":/bin/sh\n";
    writeHostFile(passwdFile(), passwd);
    m_accounts = true;
}

void Harness::start(std::string_view form) {
    if (m_accounts)
        updateProfilesFrom(m_system->prefix().root(), passwdFile());
    corvane::start(*m_program, form);
}

// NOLINTNEXTLINE(bugprone-exception-escape): a member, not the program's entry point
corvane::MainWindow& Harness::main() {
    corvane::MainWindow* window = m_program->mainWindow();
    if (window == nullptr)
        throw std::runtime_error("the main window is not loaded");
    return *window;
}

void Harness::act(const toolkit::Input& input) {
    m_ui->dispatch(input);
}

void Harness::type(std::string_view control, std::string_view text, std::string_view form) {
    act({toolkit::Input::Kind::TypeText, std::string(form), std::string(control),
         std::string(text)});
}

// Each step sends the whole text so far, not the single new character: "abc" arrives as "a", "ab"
// and "abc". An empty text sends nothing.
void Harness::typeKeys(std::string_view control, std::string_view text, std::string_view form) {
    for (size_t length = 1; length <= text.size(); ++length)
        type(control, text.substr(0, length), form);
}

void Harness::typeList(std::string_view control, std::string_view text) {
    act({toolkit::Input::Kind::TypeListText, "frmCorvane", std::string(control),
         std::string(text)});
}

void Harness::pick(std::string_view control, int index, std::string_view form) {
    // The empty braces fill the text field, so that the index lands in the field after it.
    act({toolkit::Input::Kind::PickItem, std::string(form), std::string(control), {}, index});
}

void Harness::pickMore(std::string_view control, int index, std::string_view form) {
    const auto* list = dynamic_cast<const toolkit::ListBox*>(
        m_ui->form(form) == nullptr ? nullptr : m_ui->form(form)->find(std::string(control)));
    std::vector<int> selection = list == nullptr ? std::vector<int>{} : list->selectedIndices();
    // Ctrl and a click: the item joins the selection, or leaves it.
    if (const auto at = std::find(selection.begin(), selection.end(), index); at != selection.end())
        selection.erase(at);
    else
        selection.push_back(index);
    act({toolkit::Input::Kind::SelectItems,
         std::string(form),
         std::string(control),
         {},
         index,
         selection});
}

void Harness::click(std::string_view control, std::string_view form) {
    act({toolkit::Input::Kind::Click, std::string(form), std::string(control)});
}

void Harness::doubleClick(std::string_view control, int index, std::string_view form) {
    act({toolkit::Input::Kind::DoubleClick, std::string(form), std::string(control), {}, index});
}

// Names no control, only the form and the key.
void Harness::key(toolkit::Input::Kind key, std::string_view form) {
    act({key, std::string(form)});
}

void Harness::closeBox(std::string_view form) {
    act({toolkit::Input::Kind::CloseBox, std::string(form)});
}

void Harness::expectMessage(std::initializer_list<std::string_view> lines,
                            toolkit::MessageBoxAnswer answer, toolkit::MessageBoxButtons buttons,
                            toolkit::MessageBoxAnswer defaultAnswer) {
    expectMessageText(corvane::joinLines(lines), answer, buttons, defaultAnswer);
}

// Queue the message before the action that shows it. Title, buttons and default answer are part of
// the comparison; answer is what the program gets back.
void Harness::expectMessageText(std::string text, toolkit::MessageBoxAnswer answer,
                                toolkit::MessageBoxButtons buttons,
                                toolkit::MessageBoxAnswer defaultAnswer) {
    m_services.expectMessage(
        {std::move(text), std::string(corvane::applicationTitle), buttons, defaultAnswer}, answer);
}

int Harness::measurements(std::string_view windowsFolder) const {
    const auto found = m_searches.find(folderKey(windowsFolder));
    // A folder never searched counts as 0, and looking it up adds no entry to the map.
    return found == m_searches.end() ? 0 : found->second;
}

} // namespace testing_support
