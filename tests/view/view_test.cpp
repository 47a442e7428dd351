// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// The Qt view on Qt's offscreen platform, driven as a user drives it: keys and
// clicks on the real widgets.
#include "platform/posix/accounts.h"
#include "support/harness.h"
#include "toolkit/label_row.h"
#include "view/desktop.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using testing_support::Harness;

// Answers the next modal message box with `button`, after noting what it said.
struct BoxAnswerer {
    QString text;
    QString title;
    QStringList buttons;
    // Tells a box that was never shown from one with an empty text; tests assert it before they
    // look at the other fields.
    bool shown = false;

    // Call this before the action that opens the box. A modal box keeps its opener waiting in an
    // event loop of its own, and the timer fires inside that loop. It answers one box only, and
    // this object must still exist when it fires.
    void answerNext(QMessageBox::StandardButton button) {
        QTimer::singleShot(0, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            // Everything is noted before the click at the end, since the click closes the box and
            // its owner may then destroy it.
            shown = true;
            text = box->text();
            title = box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text().remove('&');
            // The order of buttons depends on the platform's style, so they are sorted for
            // comparison: "Yes" and "No" are always noted as No, Yes.
            buttons.sort();
            box->button(button)->click();
        });
    }
};

class ViewTest : public testing::Test {
protected:
    // Declared before the harness, which drives this desktop's own application, so that the model
    // under test is the one the widgets show.
    view::Desktop desktop;
    Harness h{desktop.application()};

    ViewTest() {
        h.installTools(true, true);
        h.mapDrive('D');
        // This date and the user name below give the default archive name the tests expect,
        // guest-202405.zip.
        h.setToday(2024, 5, 20);
        h.facts().userName = "guest";
        // The one file in Bob's Documents, which a test later expects as a count of 1.
        h.makeFile("C:\\Users\\Bob\\Documents\\x.txt", 12);
        h.start();
        // Qt delivers the showing and activation of a window as events; they must be handled
        // before a test relies on the focus.
        QApplication::processEvents();
    }

    // Gives null when the window is not open or the control's widget is not a T, so a wrong type
    // in a test shows as a null pointer.
    template <class T> T* widget(const char* control) {
        view::FormView* window = desktop.bridge().windowOf("frmCorvane");
        return window == nullptr ? nullptr : qobject_cast<T*>(window->widget(control));
    }
    // Goes from Qt's focus widget back to the control's name, so it tests the real focus and not
    // the model's idea of it. Gives "-" when that widget belongs to no control. The main window
    // must be open.
    std::string focused() {
        view::FormView* window = desktop.bridge().windowOf("frmCorvane");
        const std::string* name = window->controlOf(QApplication::focusWidget());
        return name == nullptr ? "-" : *name;
    }
};

TEST_F(ViewTest, TypingAUserNameUpdatesTheFieldsAndMeasuresOnEveryKey) {
    QLineEdit* users = widget<QLineEdit>("txtUsers");
    ASSERT_NE(nullptr, users);
    users->selectAll();
    QTest::keyClick(users, Qt::Key_Delete);
    // Emptying the field is an edit too, so the counts are reset after it and cover the three
    // typed keys only.
    h.resetCounts();
    QTest::keyClicks(users, "bob");
    EXPECT_EQ("bob", h.main().txtUsers.text());
    // The folder is spelled Bob, as it was made on the drive, while the archive below keeps bob as
    // it was typed.
    EXPECT_EQ("C:\\Users\\Bob\\Documents\\*.*", h.main().txtSpecificUserFiles.text());
    EXPECT_EQ("C:\\Backup Zips\\bob-202405.zip",
              widget<QLineEdit>("txtSpecificUserFileName")->text().toStdString());
    EXPECT_EQ("1", widget<QLineEdit>("txtFileCountUser")->text().toStdString());
    // One measurement for each key: B, Bo and Bob are each looked at once, although only the last
    // folder exists.
    EXPECT_EQ(1, h.measurements("C:\\Users\\B\\Documents"));
    EXPECT_EQ(1, h.measurements("C:\\Users\\Bo\\Documents"));
    EXPECT_EQ(1, h.measurements("C:\\Users\\Bob\\Documents"));
}

TEST_F(ViewTest, PickingAMonthMovesTheFocusOnByOneControl) {
    QComboBox* months = widget<QComboBox>("cmbFileNameMonth");
    months->setFocus();
    // Lets the view finish with the focus change before the key arrives.
    QApplication::processEvents();
    // One step down from the current month: 05 becomes 06, and the archive name follows.
    QTest::keyClick(months, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ("06", h.main().cmbFileNameMonth.text());
    EXPECT_EQ("C:\\Backup Zips\\guest-202406.zip", h.main().txtSpecificUserFileName.text());
    EXPECT_EQ("btnReset", focused());
}

TEST_F(ViewTest, EnterInATextBoxRunsTheUserBackupsClick) {
    ::unlink(h.hostPath("C:\\Program Files\\WinZip\\wzzip.exe").c_str());
    BoxAnswerer answerer;
    answerer.answerNext(QMessageBox::Ok);
    QLineEdit* label = widget<QLineEdit>("txtSpecificBackupFileName");
    label->setFocus();
    // The key goes to a text box, so the backup button is clicked without having the focus.
    QTest::keyClick(label, Qt::Key_Return);
    ASSERT_TRUE(answerer.shown);
    // The model's text has Windows line ends and the box shows plain ones, so they are made equal
    // before comparing.
    EXPECT_EQ(QString::fromStdString(testing_support::addOnMissingText()).replace("\r\n", "\n"),
              answerer.text);
    EXPECT_EQ("Corvane Desktop", answerer.title);
    EXPECT_EQ(QStringList{"OK"}, answerer.buttons);
    // Finding the add-on missing also takes its tick away.
    EXPECT_FALSE(widget<QCheckBox>("chkAddon")->isChecked());
}

TEST_F(ViewTest, TheAnswerToAQuestionReachesTheModel) {
    h.type("txtDefaultPath", "D:\\New");
    BoxAnswerer answerer;
    // Must come before the mouse click, which does not return until the question has been
    // answered.
    answerer.answerNext(QMessageBox::No);
    QTest::mouseClick(widget<QPushButton>("btnDefaultDestination"), Qt::LeftButton);
    ASSERT_TRUE(answerer.shown);
    EXPECT_EQ("The default folder, D:\\New , doesn't exist.\nWould you like it created?",
              answerer.text);
    EXPECT_EQ((QStringList{"No", "Yes"}), answerer.buttons);
    EXPECT_FALSE(h.exists("D:\\New")) << "No creates nothing";
    // The typed path is saved even though the folder was refused: the answer decides about
    // creating it, not about keeping the setting.
    EXPECT_EQ("D:\\New\r\n", h.readFile("C:\\Program Files\\Corvane\\DefaultDestinationPath.txt"));
}

// Notes the pointer the screen shows while a panel's boxes are emptied.
class PointerWatch : public toolkit::Observer {
public:
    // One entry for each change of the count box: the shape of the override cursor, or -1 when
    // none was set at that moment.
    std::vector<int> shapes;
    void controlChanged(toolkit::Control& control, toolkit::Property) override {
        if (control.name() == "txtFileCountSpecific")
            shapes.push_back(
                QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1);
    }
};

TEST_F(ViewTest, TheWaitCursorIsShownDuringAWalkAndRemovedAfter) {
    PointerWatch watch;
    // The observer lives on this test's stack, so it is removed again below before it goes out of
    // scope.
    h.ui().addObserver(&watch);
    QTest::keyClicks(widget<QLineEdit>("TxtSrc"), "C:");
    h.ui().removeObserver(&watch);
    // Filled at the first key; emptied and filled again at the second.
    EXPECT_EQ(std::vector<int>(3, Qt::WaitCursor), watch.shapes);
    // Qt keeps override cursors on a stack; null means that each one set during the walks was also
    // taken off.
    EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

TEST_F(ViewTest, HiddenControlsAreHidden) {
    // These boxes are hidden from the start, before the test does anything.
    for (const char* name : {"chkRecurseSpecific", "chkRecurseUser", "chkRecurseDestination"})
        EXPECT_FALSE(widget<QWidget>(name)->isVisible()) << name;
    // Choosing optNo hides the month's frame together with the list in it.
    QTest::mouseClick(widget<QRadioButton>("optNo"), Qt::LeftButton);
    EXPECT_FALSE(widget<QWidget>("frmMonth")->isVisible());
    EXPECT_FALSE(widget<QWidget>("cmbFileNameMonth")->isVisible());
    EXPECT_TRUE(widget<QRadioButton>("optNo")->isChecked());
    EXPECT_FALSE(widget<QRadioButton>("optYes")->isChecked());
    // Clicking the selected button again leaves it selected.
    QTest::mouseClick(widget<QRadioButton>("optNo"), Qt::LeftButton);
    EXPECT_TRUE(widget<QRadioButton>("optNo")->isChecked());
}

TEST_F(ViewTest, TheMainWindowHasAFixedSizeAndOnlyACloseBox) {
    QWidget* window = desktop.bridge().windowOf("frmCorvane");
    // Equal minimum and maximum sizes are what keeps a user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    // A twip is 1/1440 inch, so at 96 dpi 15 twips make a pixel: 8430 / 15 = 562 and 6840 / 15 =
    // 456.
    EXPECT_EQ(QSize(562, 456), window->size()) << "8430 x 6840 twips at 96 dpi";
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ("Corvane - Veldrane", window->windowTitle());
}

TEST_F(ViewTest, TheControlWithTheFocusShowsIt) {
    view::FormView* window = desktop.bridge().windowOf("frmCorvane");
    // A push button, a check box and an option button, which each draw their focus in their own
    // way.
    for (const char* name : {"btnReset", "chkRecurseUser", "optNo"}) {
        SCOPED_TRACE(name);
        QWidget* control = window->widget(name);
        if (!control->isVisible())
            continue; // a hidden box has no focus to show
        // The focus is first put elsewhere, so that the first picture surely shows the control
        // without it. The same control is then drawn with the focus, and the two pictures must
        // differ.
        desktop.application().dispatch({toolkit::Input::Kind::Focus, "frmCorvane", "txtUsers"});
        QApplication::processEvents();
        const QImage without = control->grab().toImage();
        desktop.application().dispatch({toolkit::Input::Kind::Focus, "frmCorvane", name});
        QApplication::processEvents();
        // Without this check a focus that never arrived would look the same as one that is not
        // drawn.
        ASSERT_EQ(control, QApplication::focusWidget());
        EXPECT_NE(without, control->grab().toImage()) << "the focus must be seen";
    }
}

TEST_F(ViewTest, TheBackupsProgressWindowMirrorsTheToolAndGoesWithIt) {
    h.makeFolder("C:\\Zips");
    h.type("txtDefaultPath", "C:\\Zips");
    // The tool stops half-way until the window has shown it.
    const std::string seen = h.root() + "/seen";
    h.installAddOn(testing_support::StandIn()
                       .say("storing 2 files, 300 bytes")
                       .say("stored: a.txt (150 bytes)")
                       .waitFor(seen),
                   "half-way");
    QString files;
    // Stays -1 when the timer never saw the window with progress in it, which no real reading
    // gives.
    int bar = -1;
    bool mainActive = false;
    QStringList boxes;
    QTimer watch;
    // The click on the backup button returns only after the backup has ended, so the window can be
    // looked at only from a timer that runs meanwhile.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // A box nobody answers would hold the test up for good. It is closed with its default
        // button, and its text is kept for the check that there was none.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->done(box->standardButton(box->defaultButton()));
            return;
        }
        view::FormView* window = desktop.bridge().windowOf("frmProgress");
        // Until the backup has opened its window there is nothing to read; the next tick tries
        // again.
        if (window == nullptr || !window->isVisible())
            return;
        const auto* progress = qobject_cast<QProgressBar*>(window->widget("pbrProgress"));
        // The window may appear before the tool's first lines have been read, so a bar still at 0
        // is passed over.
        if (progress->value() == 0)
            return;
        // All readings are taken before the file is written: from then on the tool may end and the
        // window may close.
        bar = progress->value();
        files = qobject_cast<QLabel*>(window->widget("lblFiles"))->text();
        mainActive = desktop.bridge().activeWindow() == desktop.bridge().windowOf("frmCorvane");
        // Creating the file lets the tool go on and end.
        std::ofstream(seen).put('\n');
    });
    watch.start(10);
    QTest::mouseClick(widget<QPushButton>("btnBackupUser"), Qt::LeftButton);
    watch.stop();
    EXPECT_TRUE(boxes.empty()) << boxes.join(" | ").toStdString();
    // 150 of 300 bytes is a half, which the bar shows as 500, so it counts in thousandths.
    EXPECT_EQ(500, bar);
    EXPECT_EQ("1 of 2 files", files.toStdString());
    EXPECT_TRUE(mainActive) << "the window that only tells leaves the main window active";
    // The window is gone and not merely hidden by the time the click returns.
    EXPECT_EQ(nullptr, desktop.bridge().windowOf("frmProgress"));
    EXPECT_EQ(nullptr, QApplication::overrideCursor()) << "the hourglass goes with it";
}

// The tool's own window took the focus as it started; when the tool has ended
// the main window takes it back, on the control the model has it on.
TEST_F(ViewTest, TheMainWindowTakesTheFocusBackFromAnotherWindow) {
    // Tells the model where the focus belongs; the last check expects it back on this very
    // control.
    desktop.application().dispatch({toolkit::Input::Kind::Focus, "frmCorvane", "txtDefaultPath"});
    // A second top-level window plays the part of the tool's own.
    QWidget toolWindow;
    toolWindow.show();
    toolWindow.activateWindow();
    // Activation comes as an event, so it is handled first; the assertion then makes sure that the
    // focus was really lost.
    QApplication::processEvents();
    ASSERT_EQ(&toolWindow, QApplication::activeWindow());
    desktop.application().takeBackFocus(*h.form("frmCorvane"));
    QApplication::processEvents();
    EXPECT_EQ(desktop.bridge().windowOf("frmCorvane"), QApplication::activeWindow());
    EXPECT_EQ(widget<QWidget>("txtDefaultPath"), QApplication::focusWidget());
}

// Every caption of every window shows whole in the faces this machine has.
// No field or button starts inside the caption of a label: a box laid over a
// label's end hides its colon.
void expectNothingCovers(view::FormView& window, QWidget& label) {
    // The width is that of the text and not of the label, whose box may reach further than its
    // words. Both rectangles are put in the window's coordinates, since the widgets may have
    // different parents.
    const QRect caption(label.mapTo(&window, QPoint(0, 0)),
                        QSize(label.sizeHint().width(), label.height()));
    for (QWidget* other : window.findChildren<QWidget*>()) {
        const std::string* name = window.controlOf(other);
        // Looks only at visible widgets that are a control's own and not a part inside one. Labels
        // and frames are left out, as they are no fields or buttons.
        if (name == nullptr || window.widget(*name) != other || !other->isVisible() ||
            qobject_cast<QLabel*>(other) != nullptr || qobject_cast<QGroupBox*>(other) != nullptr)
            continue;
        const QRect place(other->mapTo(&window, QPoint(0, 0)), other->size());
        // True when the two share at least one row of pixels, so a box wholly above or below the
        // caption does not count.
        const bool sameLines = place.top() <= caption.bottom() && caption.top() <= place.bottom();
        // QRect's right edge is its last pixel: a caption at 10 that is 50 wide ends at 59, so a
        // box starting at 59 fails and one at 60 passes. One starting at the caption's own left
        // edge or before it is not reported.
        EXPECT_FALSE(sameLines && place.left() > caption.left() && place.left() <= caption.right())
            << *name << " covers the end of a label's caption";
    }
}

TEST_F(ViewTest, NoCaptionIsClipped) {
    // Opens the other windows so that their captions can be measured as well. The progress window
    // has no button of its own and is shown directly.
    h.click("btnHelp");
    h.click("btnEULA");
    h.click("btnBrowseForUsers");
    desktop.application().showWithoutActivating("frmProgress");
    // Sizes and fonts are read below, so the events of showing must have been handled by now.
    QApplication::processEvents();
    int narrowed = 0;
    for (const char* form : {"frmCorvane", "frmHelp", "frmEULA", "frmBrowseUsers", "frmProgress"}) {
        view::FormView* window = desktop.bridge().windowOf(form);
        ASSERT_NE(nullptr, window) << form;
        for (QWidget* control : window->findChildren<QWidget*>()) {
            const std::string* name = window->controlOf(control);
            if (name == nullptr || window->widget(*name) != control || !control->isVisible())
                continue; // a control never shown shows no caption
            SCOPED_TRACE(std::string(form) + "." + *name);
            narrowed += control->font().stretch() < 100 ? 1 : 0;
            const QFontMetrics metrics = control->fontMetrics();
            // Asked first, because a QPushButton is also a QAbstractButton and would otherwise be
            // measured by its size hint further down.
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                // A caption may have several lines, and its longest one decides the width needed.
                int widest = 0;
                for (const QString& line : button->text().split('\n'))
                    widest = std::max(widest, metrics.horizontalAdvance(line));
                // The style keeps this margin on both sides: with a margin of 4, a button 100 wide
                // leaves 92 for its text.
                const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin);
                EXPECT_LE(widest, button->width() - 2 * margin) << button->text().toStdString();
            } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
                EXPECT_LE(metrics.horizontalAdvance(frame->title()), frame->width() - 12)
                    << frame->title().toStdString();
            } else if (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control)) {
                // Labels, check boxes and option buttons: the size hint counts the indicator
                // beside the text as well.
                EXPECT_LE(control->sizeHint().width(), control->width());
            }
            if (qobject_cast<QLabel*>(control) != nullptr)
                expectNothingCovers(*window, *control);
            // Labels side by side keep one face and size, however far one of
            // them had to be condensed.
            for (const toolkit::Control* beside : toolkit::labelRow(*h.form(form)->find(*name))) {
                // Condensing one label to fit must carry over to its neighbours, or a row would
                // show two faces.
                EXPECT_EQ(control->font(), window->widget(beside->name())->font())
                    << "beside " << beside->name();
            }
        }
    }
    // For the reader of the log only; no number of narrowed captions fails the test.
    std::printf("captions narrowed to fit: %d\n", narrowed);
}

// Chooses host folder `folder` in the next folder dialog, after noting where it
// started and what it offered beside its tree.
struct FolderChooser {
    QString start;
    QStringList places;
    QStringList listed; // the folders the dialog shows where it starts
    bool shown = false;

    // Like the message box's answerer, this must be called before the click that opens the dialog,
    // since that click waits for the dialog to end. It finds only Qt's own dialog, as a native one
    // is no QFileDialog widget on the screen.
    void chooseNext(const std::string& folder) {
        QTimer::singleShot(0, [this, folder] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            shown = true;
            start = dialog->directory().absolutePath();
            // The same chooser serves two dialogs in a test, so the places of the first must not
            // remain.
            places.clear();
            for (const QUrl& place : dialog->sidebarUrls())
                places << place.toLocalFile();
            auto* list = dialog->findChild<QListView*>("listView");
            // Reads the rows beneath the folder being shown and sorts them, so the view's order
            // does not matter. Without a list view it gives no rows.
            const auto rows = [list] {
                QStringList names;
                for (int row = 0;
                     list != nullptr && row < list->model()->rowCount(list->rootIndex()); ++row)
                    names << list->model()->index(row, 0, list->rootIndex()).data().toString();
                names.sort();
                return names;
            };
            (void)QTest::qWaitFor([&] { return rows().size() >= 2; }, 5000);
            // Qt's file model fills its rows in the background, hence the wait for two of them.
            // When they do not come within 5 s the dialog is still closed, and the comparison in
            // the test fails instead of hanging.
            listed = rows();
            dialog->setDirectory(QString::fromStdString(folder));
            // accept() is protected in QFileDialog but public in QDialog, so it is called through
            // the base class.
            static_cast<QDialog*>(dialog)->accept(); // the "Choose" button
        });
    }
};

TEST_F(ViewTest, TheFolderDialogStartsAtTheDrivesAndNamesDocumentsThroughTheirLink) {
    // The user's real Documents folder lies outside the prefix, and the profile in the prefix
    // leads to it.
    const std::string documents = h.root() + "/home/guest/Documents";
    testing_support::makeHostFolder(documents + "/Letters");
    const std::string prefix = h.system().prefix().root();
    ASSERT_TRUE(platform::updateUserProfiles(prefix, {"guest", documents}, {}));
    desktop.services().showFoldersOf(h.system());
    const QString devices = QString::fromStdString(prefix + "/dosdevices");

    FolderChooser chooser;
    // This path goes through drive c: and the profile, so the field must show it as the matching
    // Windows path.
    chooser.chooseNext(prefix + "/dosdevices/c:/Users/guest/Documents");
    QTest::mouseClick(widget<QPushButton>("btnBrowseSpecific"), Qt::LeftButton);
    ASSERT_TRUE(chooser.shown);
    EXPECT_EQ(devices, chooser.start);
    // The places beside the tree are the drives first and then the user's Documents, named by its
    // path in the prefix and not by the folder it leads to.
    EXPECT_EQ(
        (QStringList{devices + "/c:", devices + "/d:", devices + "/c:/Users/guest/Documents"}),
        chooser.places);
    EXPECT_EQ((QStringList{"c:", "d:"}), chooser.listed);
    EXPECT_EQ("C:\\Users\\guest\\Documents", h.main().TxtSrc.text());

    // The folder behind the link, as a dialog that follows links gives it.
    chooser.chooseNext(documents + "/Letters");
    QTest::mouseClick(widget<QPushButton>("btnBrowseDefault"), Qt::LeftButton);
    ASSERT_TRUE(chooser.shown);
    EXPECT_EQ(devices, chooser.start) << "each dialog starts at the drives";
    // A host path that names no drive is still turned into the C: path, because the folder above
    // it is the one behind Documents.
    EXPECT_EQ("C:\\Users\\guest\\Documents\\Letters", h.main().txtDefaultPath.text());
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the QApplication is made, so this must come first; the tests then
    // need no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets cannot exist without it, so it is made before the tests and outlives them all. Qt
    // and GoogleTest each take their own arguments out of argv.
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
