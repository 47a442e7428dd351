// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/view_behaviours.h"

#include "commandline/run_history.h"
#include "history/history_file.h"
#include "support/run_command.h"

#include <fstream>
#include <gtest/gtest.h>
#include <ostream>

namespace view_testing {

namespace {

using testing_support::Harness;

// Presses the button of caption on the next message box that comes up while
// action runs; what that box said, or nothing when none came.
std::optional<BoxSeen> answerNextBox(ViewDriver& view, const std::string& caption,
                                     const std::function<void()>& action) {
    // Doubles as result and marker: while it is empty the watcher still looks for a box, and once
    // it is filled the box has been answered. It stays empty when action ends without one.
    std::optional<BoxSeen> seen;
    view.runWatching(
        [&] {
            // Just the first box gets the answer. If action brings up a second one, this watcher
            // leaves it alone, so a check that expects several needs a watcher of its own.
            if (seen)
                return;
            seen = view.openBox();
            if (seen)
                view.answerBox(caption);
        },
        action);
    return seen;
}

void typingAUserNameUpdatesTheFieldsAndMeasuresOnEveryKey(ViewDriver& view) {
    Harness& h = view.harness();
    // The counts are reset after the field has been emptied, since emptying it is a change too and
    // its measurements would be added to those of the three keys.
    view.emptyField("txtUsers");
    h.resetCounts();
    view.typeKeys("txtUsers", "bob");
    EXPECT_EQ("bob", h.main().txtUsers.text());
    EXPECT_EQ("C:\\Users\\Bob\\Documents\\*.*", h.main().txtSpecificUserFiles.text());
    EXPECT_EQ("C:\\Backup Zips\\bob-202405.zip", view.shownText("txtSpecificUserFileName"));
    EXPECT_EQ("1", view.shownText("txtFileCountUser"));
    // Three keys make three names, B, Bo and Bob, and each one's folder is measured once. A
    // handler run twice for a key would give 2, and one that waited for the end of the typing
    // would give 0 for the first two.
    for (const char* folder :
         {"C:\\Users\\B\\Documents", "C:\\Users\\Bo\\Documents", "C:\\Users\\Bob\\Documents"})
        EXPECT_EQ(1, h.measurements(folder)) << folder;
}

void pickingAMonthMovesTheFocusOnByOneControl(ViewDriver& view) {
    Harness& h = view.harness();
    // The month before this is 05, so the next item is 06 and the archive's name goes from 202405
    // to 202406. The pick goes through the view, and model and screen are both asked for the
    // result.
    view.pickNextItem("cmbFileNameMonth");
    EXPECT_EQ("06", h.main().cmbFileNameMonth.text());
    EXPECT_EQ("06", view.shownText("cmbFileNameMonth"));
    EXPECT_EQ("C:\\Backup Zips\\guest-202406.zip", h.main().txtSpecificUserFileName.text());
    EXPECT_EQ("btnReset", view.focused());
}

// The lines of text, joined with the view's own line break.
std::string withLineBreaks(ViewDriver& view, const std::string& text) {
    // Makes one line break of either "\n" or "\r\n". With "a\r\nb" the '\r' is skipped because
    // '\n' follows, then the '\n' becomes the view's own break. A '\r' that stands alone, or at
    // the very end, is kept.
    std::string joined;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        joined += text[i] == '\n' ? view.lineBreak() : std::string(1, text[i]);
    }
    return joined;
}

void enterInATextBoxRunsTheUserBackupsClickAndTheToolCheckSaysSo(ViewDriver& view) {
    Harness& h = view.harness();
    // Has to come before Enter: the click that the key runs is what looks for the tools, and it
    // must find the add-on missing to bring up the message.
    h.setTools(true, false);
    view.focus("txtSpecificBackupFileName");
    const std::optional<BoxSeen> box = answerNextBox(view, "OK", [&] { view.pressEnter(); });
    // Stops here when no box came, because the lines below read the optional's content.
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(withLineBreaks(view, testing_support::addOnMissingText()), box->text);
    EXPECT_EQ("Corvane Desktop", box->title);
    EXPECT_EQ(std::vector<std::string>{"OK"}, box->buttons);
    EXPECT_FALSE(view.checked("chkAddon"));
}

void theAnswerToAQuestionReachesTheModel(ViewDriver& view) {
    Harness& h = view.harness();
    // This folder is never made, neither here nor by the program after "No", and its absence is
    // what brings up the question.
    h.type("txtDefaultPath", "D:\\New");
    const std::optional<BoxSeen> box =
        answerNextBox(view, "No", [&] { view.click("btnDefaultDestination"); });
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(withLineBreaks(view, "The default folder, D:\\New , doesn't exist.\n"
                                   "Would you like it created?"),
              box->text);
    EXPECT_EQ((std::vector<std::string>{"No", "Yes"}), box->buttons);
    EXPECT_FALSE(h.exists("D:\\New")) << "No creates nothing";
    // The answer decides about creating the folder only. The path itself is stored even after
    // "No", with a line end behind it.
    EXPECT_EQ("D:\\New\r\n", h.readFile("C:\\Program Files\\Corvane\\DefaultDestinationPath.txt"));
}

void optionButtonsAndHiddenControlsFollowTheModel(ViewDriver& view) {
    Harness& h = view.harness();
    for (const char* name : {"chkRecurseSpecific", "chkRecurseUser", "chkRecurseDestination"})
        EXPECT_FALSE(view.visible(name)) << name;
    // One click on the view has to travel both ways: into the model, which selects the option, and
    // back to the screen, where the month's frame goes and the other option is cleared.
    view.click("optNo");
    EXPECT_TRUE(h.main().optNo.selected());
    EXPECT_FALSE(view.visible("frmMonth"));
    EXPECT_FALSE(view.visible("cmbFileNameMonth")) << "hidden with its frame";
    EXPECT_TRUE(view.checked("optNo"));
    EXPECT_FALSE(view.checked("optYes"));
    // Clicking the selected button again leaves it selected.
    view.click("optNo");
    EXPECT_TRUE(view.checked("optNo"));
}

// Notes the pointer the screen shows while a panel's boxes are emptied.
class PointerWatch : public toolkit::Observer {
public:
    explicit PointerWatch(ViewDriver& view) : m_view(view) {}
    std::vector<Pointer> shown;
    // Looks at the pointer at the moment the model changes the count, which falls inside the walk.
    // Asking after the keys were typed would only find the pointer already put back. The kind of
    // change does not matter here.
    void controlChanged(toolkit::Control& control, toolkit::Property) override {
        if (control.name() == "txtFileCountSpecific")
            shown.push_back(m_view.pointer());
    }

private:
    // Held by reference, so the driver has to outlive the watch. The check that uses it keeps the
    // watch as a local for that reason.
    ViewDriver& m_view;
};

void theWaitPointerIsShownDuringAWalkAndRemovedAfter(ViewDriver& view) {
    PointerWatch watch(view);
    // The application is given the address of a local, so the observer has to be taken out again
    // before the function ends.
    view.harness().ui().addObserver(&watch);
    view.typeKeys("TxtSrc", "C:");
    view.harness().ui().removeObserver(&watch);
    // Filled at the first key; emptied and filled again at the second.
    EXPECT_EQ(std::vector<Pointer>(3, Pointer::Wait), watch.shown);
    EXPECT_EQ(Pointer::Normal, view.pointer());
}

void theMainWindowHasAFixedSizeWithoutMinimizeOrMaximizeBoxes(ViewDriver& view) {
    const Frame frame = view.mainFrame();
    EXPECT_FALSE(frame.resizable);
    EXPECT_FALSE(frame.minimizeBox);
    EXPECT_FALSE(frame.maximizeBox);
    // Measures the area inside the frame, without title bar and borders. The driver converts the
    // two design sizes to pixels, so the same numbers serve whatever scale the view has.
    EXPECT_EQ(view.pixels(8430), frame.clientWidth);
    EXPECT_EQ(view.pixels(6840), frame.clientHeight);
    EXPECT_EQ("Corvane - Veldrane", frame.title);
}

void theBackupsProgressWindowMirrorsTheToolAndLeavesTheMainWindowActive(ViewDriver& view) {
    Harness& h = view.harness();
    h.makeFolder("C:\\Zips");
    h.type("txtDefaultPath", "C:\\Zips");
    // The tool stops half-way until the window has shown it.
    const std::string seen = h.root() + "/seen";
    // The scripted tool announces 2 files of 300 bytes, reports one of 150 bytes as stored, and
    // then waits for the file named by seen. That holds the run at a known point while the window
    // is read.
    h.installAddOn(testing_support::StandIn()
                       .say("storing 2 files, 300 bytes")
                       .say("stored: a.txt (150 bytes)")
                       .waitFor(seen),
                   "half-way");
    std::string files;
    int bar = -1;
    bool mainActive = false;
    std::vector<std::string> boxes;
    view.runWatching(
        [&] {
            // A box here is not expected, but it is noted and dismissed all the same, as the run
            // could not go on behind it. The list is then reported as a failure after the click.
            if (const std::optional<BoxSeen> box = view.openBox()) {
                boxes.push_back(box->text);
                view.dismissBox();
                return;
            }
            // After the first reading above zero nothing more is read, so the values stay those of
            // the half-way stop and not of a later moment.
            if (bar > 0)
                return;
            bar = view.progressPosition();
            // Zero or less means that there is no progress to see yet, so the tool is left waiting
            // and the next call tries again.
            if (bar <= 0)
                return;
            files = view.shownText("lblFiles", "frmProgress");
            mainActive = view.mainWindowActive();
            // Creating this file lets the tool continue, so it comes after the label and the
            // active window have been read. The temporary stream closes at the end of the
            // statement, which leaves the file on the disk at once.
            std::ofstream(seen).put('\n');
        },
        [&] { view.click("btnBackupUser"); });
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    // Of 300 bytes 150 are stored, and 1 file of 2: the half, which the driver gives as 500. A bar
    // that never moved would leave -1 or 0 here.
    EXPECT_EQ(500, bar);
    EXPECT_EQ("1 of 2 files", files);
    EXPECT_TRUE(mainActive) << "the window that only tells leaves the main window active";
    EXPECT_FALSE(view.hasWindow("frmProgress"));
    EXPECT_EQ(Pointer::Normal, view.pointer()) << "the hourglass goes with it";
}

// The tool's own window took the focus as it started; when the tool has ended
// the main window takes it back, on the control the model has it on.
void theMainWindowTakesTheFocusBackFromAnotherWindow(ViewDriver& view) {
    toolkit::Application& ui = view.harness().ui();
    // Puts the focus on a control in the model first, so there is a known place for it to return
    // to.
    ui.dispatch({toolkit::Input::Kind::Focus, "frmCorvane", "txtDefaultPath"});
    const std::unique_ptr<ForeignWindow> tool = view.activateForeignWindow();
    // Shows that the main window has really lost its place. If the other window had not become
    // active, the checks after takeBackFocus would prove nothing.
    ASSERT_TRUE(tool->active());
    ui.takeBackFocus(*view.harness().form("frmCorvane"));
    EXPECT_TRUE(view.mainWindowActive());
    EXPECT_EQ("txtDefaultPath", view.focused());
}

// The window program keeps a record of each ZIP button's run, named and coded
// as the command of the same job: clicked on the real view, with the real tool.
void aZipButtonsRunIsRecordedInTheHistory(ViewDriver& view) {
    Harness& h = view.harness();
#ifndef _WIN32
    // Points the history at a folder under the harness's root, so the run does not write to the
    // history of whoever runs the tests. It must be set before the path is asked for and before
    // the click.
    testing_support::setEnvironment("XDG_STATE_HOME", h.root() + "/state");
#endif
    const platform::Result<std::string> path = history::historyPath();
    ASSERT_TRUE(path) << path.error().text;
    // Windows keeps one history per user, whatever ran before this test.
    const std::vector<history::Record> before = history::readRecords(*path);
    // Has to be in place before the button is clicked, as it is what makes a window's run leave a
    // record.
    commandline::keepRecordsOfWindowRuns(h.program());
    h.makeFolder("C:\\Backup Zips");
    view.emptyField("txtUsers");
    view.typeKeys("txtUsers", "bob");
    std::vector<std::string> boxes;
    view.runWatching(
        [&] {
            if (const std::optional<BoxSeen> box = view.openBox()) {
                boxes.push_back(box->text);
                view.dismissBox();
            }
        },
        [&] { view.click("btnBackupUser"); });
    const std::vector<history::Record> after = history::readRecords(*path);
#ifndef _WIN32
    testing_support::unsetEnvironment("XDG_STATE_HOME");
#endif
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    // The user name is typed as bob, and the record's job keeps it so, while the archive is
    // expected under the name Bob. The two are compared as they stand, so a change of case in
    // either one fails.
    const std::string archive = "C:\\Backup Zips\\Bob-202405.zip";
    EXPECT_TRUE(h.exists(archive)) << "the real tool wrote it";
    ASSERT_FALSE(after.empty());
    const history::Record& record = after.back();
    // On an empty history there is nothing to compare with. Otherwise the last record must differ
    // from the earlier last one, or a run that recorded nothing could pass on the strength of an
    // old entry.
    if (!before.empty()) {
        EXPECT_NE(history::recordLine(before.back()), history::recordLine(record))
            << "a record of its own";
    }
    EXPECT_EQ(record.kind, history::RecordKind::Run);
    EXPECT_EQ(record.job, "--backup-user bob");
    EXPECT_EQ(record.field("by"), "window");
    EXPECT_EQ(record.field("archive"), archive);
    EXPECT_EQ(record.field("exit"), "0");
    EXPECT_FALSE(record.field("bytes").empty()) << "the archive's size, as a command's record has";
}

// The list belongs to the browser's form, so the reference is good only while that form is loaded.
// Once the browser has closed it must not be used again.
const toolkit::ListBox& profileList(Harness& h) {
    return h.form("frmBrowseUsers")->get<toolkit::ListBox>("lstUsers");
}

// The model's selection as the screen should draw it.
std::vector<std::string> pickedInTheModel(const toolkit::ListBox& list) {
    // A negative index means that no row is selected, which gives an empty list. This test also
    // has to come before the cast, which would turn -1 into a huge position.
    if (list.listIndex() < 0)
        return {};
    return {list.items()[static_cast<size_t>(list.listIndex())]};
}

// Opens the profile browser on a list of a few profiles.
const toolkit::ListBox& openTheProfileBrowser(ViewDriver& view) {
    Harness& h = view.harness();
    // The folders are made before the button opens the browser, so that they are there when it
    // fills its list.
    for (const char* profile : {"C:\\Users\\Alice\\Documents", "C:\\Users\\Carol\\Documents"})
        h.makeFolder(profile);
    view.click("btnBrowseForUsers");
    return profileList(h);
}

// A keyboard user goes down the list and takes the profile the keys landed
// on; what the list draws selected is what the model holds at every step.
void theKeysPickAProfileInTheBrowserAsAClickDoes(ViewDriver& view) {
    Harness& h = view.harness();
    const toolkit::ListBox& list = openTheProfileBrowser(view);
    // Three rows let Down, Down, Up move at each step, whether the browser opens with no row
    // selected (0, 1, 0) or with the first one (1, 2, 1). With fewer rows a key could meet the end
    // of the list and run no click.
    ASSERT_GE(list.items().size(), 3u);
    EXPECT_EQ(pickedInTheModel(list), view.shownSelection("lstUsers", "frmBrowseUsers"))
        << "on opening";
    int clicks = 0;
    // Fetched again from the form because profileList gives a const reference, and the handler has
    // to be assigned. The counter takes the place of whatever handler the list had.
    h.form("frmBrowseUsers")->get<toolkit::ListBox>("lstUsers").onClick = [&clicks] { ++clicks; };
    // The counts are running totals, so a step that ran the handler twice, or not at all, fails
    // there and in the steps after it.
    const struct {
        Key key;
        int clicksAfter;
    } steps[] = {{Key::Down, 1}, {Key::Down, 2}, {Key::Up, 3}};
    for (const auto& step : steps) {
        view.pressKey("lstUsers", "frmBrowseUsers", step.key);
        EXPECT_GE(list.listIndex(), 0) << "a row is picked";
        EXPECT_EQ(pickedInTheModel(list), view.shownSelection("lstUsers", "frmBrowseUsers"));
        EXPECT_EQ(step.clicksAfter, clicks) << "each move runs the list's click handler once";
    }
    ASSERT_GE(list.listIndex(), 0);
    // Copied before the browser is closed, since the next click unloads the form and the list with
    // it.
    const std::string picked = list.items()[static_cast<size_t>(list.listIndex())];
    view.click("cmdUsers", "frmBrowseUsers");
    EXPECT_FALSE(h.ui().isLoaded("frmBrowseUsers"));
    EXPECT_EQ(picked, h.main().txtUsers.text());
    EXPECT_EQ(picked, view.shownText("txtUsers"));
}

// Escape is the close box: the browser goes and nothing else changes.
void escapeClosesTheProfileBrowserAsItsCloseBoxDoes(ViewDriver& view) {
    Harness& h = view.harness();
    const std::string user = h.main().txtUsers.text();
    openTheProfileBrowser(view);
    // Moves the selection first, so that Escape has a choice to throw away. Closing straight after
    // opening would not show whether a picked row is carried into the main window.
    view.pressKey("lstUsers", "frmBrowseUsers", Key::Down);
    view.pressKey("lstUsers", "frmBrowseUsers", Key::Escape);
    // Asks the model and then the view, because a form could be unloaded while its window stayed
    // on the screen.
    EXPECT_FALSE(h.ui().isLoaded("frmBrowseUsers"));
    EXPECT_FALSE(view.hasWindow("frmBrowseUsers"));
    EXPECT_EQ(user, h.main().txtUsers.text());
    EXPECT_TRUE(h.ui().isLoaded("frmCorvane"));
}

// Holds a plain function pointer and a literal name, which lets the table below be constexpr and
// lets gtest copy the entries freely.
struct Behaviour {
    const char* name;
    void (*check)(ViewDriver&);
};

// A check runs only if it has an entry here. The names become parts of gtest's test names, so they
// must be unique and made of letters, digits and underscores.
constexpr Behaviour behaviours[] = {
    {"TypingAUserNameUpdatesTheFieldsAndMeasuresOnEveryKey",
     typingAUserNameUpdatesTheFieldsAndMeasuresOnEveryKey},
    {"PickingAMonthMovesTheFocusOnByOneControl", pickingAMonthMovesTheFocusOnByOneControl},
    {"EnterInATextBoxRunsTheUserBackupsClickAndTheToolCheckSaysSo",
     enterInATextBoxRunsTheUserBackupsClickAndTheToolCheckSaysSo},
    {"TheAnswerToAQuestionReachesTheModel", theAnswerToAQuestionReachesTheModel},
    {"OptionButtonsAndHiddenControlsFollowTheModel", optionButtonsAndHiddenControlsFollowTheModel},
    {"TheWaitPointerIsShownDuringAWalkAndRemovedAfter",
     theWaitPointerIsShownDuringAWalkAndRemovedAfter},
    {"TheMainWindowHasAFixedSizeWithoutMinimizeOrMaximizeBoxes",
     theMainWindowHasAFixedSizeWithoutMinimizeOrMaximizeBoxes},
    {"TheBackupsProgressWindowMirrorsTheToolAndLeavesTheMainWindowActive",
     theBackupsProgressWindowMirrorsTheToolAndLeavesTheMainWindowActive},
    {"TheMainWindowTakesTheFocusBackFromAnotherWindow",
     theMainWindowTakesTheFocusBackFromAnotherWindow},
    {"AZipButtonsRunIsRecordedInTheHistory", aZipButtonsRunIsRecordedInTheHistory},
    {"TheKeysPickAProfileInTheBrowserAsAClickDoes", theKeysPickAProfileInTheBrowserAsAClickDoes},
    {"EscapeClosesTheProfileBrowserAsItsCloseBoxDoes",
     escapeClosesTheProfileBrowserAsItsCloseBoxDoes},
};

// Named in gtest's messages by what it checks.
void PrintTo(const Behaviour& behaviour, std::ostream* out) {
    *out << behaviour.name;
}

class ViewBehaviour : public testing::TestWithParam<Behaviour> {};

TEST_P(ViewBehaviour, Holds) {
    // Starts a new view for each entry, so a check finds the program as just started and does not
    // depend on the order of the table.
    const std::unique_ptr<ViewDriver> view = startView();
    GetParam().check(*view);
}

INSTANTIATE_TEST_SUITE_P(Table, ViewBehaviour, testing::ValuesIn(behaviours),
                         [](const testing::TestParamInfo<Behaviour>& info) {
                             // Replaces gtest's running number with the entry's name, so that a
                             // single behaviour can be picked by a filter and keeps its name when
                             // the table is reordered.
                             return std::string(info.param.name);
                         });

} // namespace

// Prepares a disk with one real backup on it and then opens the restore window. The drive is
// mapped before anything is written to it, and the window is started last so that it finds the
// backup and the stored path.
void startRestoreWindow(Harness& h) {
    h.installTools(true, true);
    h.mapDrive('D');
    h.setToday(2024, 5, 20);
    h.writeFile("C:\\Program Files\\Corvane\\DefaultDestinationPath.txt", "D:\\Zips");
    h.makeFolder("D:\\Zips");
    h.writeFile("C:\\Users\\Bob\\Documents\\Letters\\report.txt", "first draft");
    // The zip tool runs as a process of its own and knows nothing of the harness, so the variable
    // tells it where the harness keeps its drives. It is set for this one command only.
    testing_support::setEnvironment("CORVANE_PREFIX", h.system().prefix().root());
    std::string errors;
    const int made =
        testing_support::runCommand({CORVANE_ZIP_TOOL, "-u", "-p", "-r", "D:\\Zips\\Bob-202405.zip",
                                     "C:\\Users\\Bob\\Documents\\*.*"},
                                    &errors);
    // Removed before the result is looked at, so that a failure, which throws, does not leave the
    // variable behind for later tests.
    testing_support::unsetEnvironment("CORVANE_PREFIX");
    if (made != 0)
        throw std::runtime_error("the zip tool did not make the backup: " + errors);
    h.start("frmRestore");
}

void askAboutTheFileThere(Harness& h) {
    // Written after the backup was made, so the disk holds "my own text" while the archive holds
    // "first draft". The restore then finds a file in its way and has to ask.
    h.writeFile("C:\\Users\\Bob\\Documents\\Letters\\report.txt", "my own text");
    h.pick("lstBackups", 1, "frmRestore");
    h.pick("lstContents", 1, "frmRestore");
    h.click("btnRestore", "frmRestore");
    // Throws instead of using an expectation, so a test that needs the question stops at once,
    // with this reason, and does not go on to look for a window that is not there.
    if (!h.ui().isLoaded("frmConflict"))
        throw std::runtime_error("the restore asked nothing about the file there");
}

void startProgram(Harness& h) {
    h.installTools(true, true);
    h.mapDrive('D');
    // Fixes the day so that the names are the same on whatever date the tests run: May 2024 gives
    // the 202405 that the checks expect.
    h.setToday(2024, 5, 20);
    // Set before the start, as the program's first archive name is built from it, as in
    // guest-202405.zip.
    h.facts().userName = "guest";
    // A single file in Bob's folder is what makes the count read "1" once his name has been typed.
    h.makeFile("C:\\Users\\Bob\\Documents\\x.txt", 12);
    h.start();
}

} // namespace view_testing
