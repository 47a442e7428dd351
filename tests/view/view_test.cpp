// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// The Qt view on Qt's offscreen platform, driven as a user drives it: keys and
// clicks on the real widgets.
#include "platform/posix/accounts.h"
#include "support/harness.h"
#include "toolkit/label_row.h"
#include "view/desktop.h"
#include "view/view_behaviours.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using testing_support::Harness;

// Handles the events the shared start has posted before it returns, so that a test looks at
// widgets which have already taken them in.
void startProgram(Harness& h) {
    view_testing::startProgram(h);
    QApplication::processEvents();
}

// Each test gets a view and a program of its own, already started by the constructor. The main
// window is therefore there when the test body begins.
class ViewTest : public testing::Test {
protected:
    // Declared before the harness, which is built on this desktop's application. Members are
    // destroyed in reverse order, so the harness goes first, while the application it was given is
    // still alive.
    view::Desktop desktop;
    Harness h{desktop.application()};

    ViewTest() { startProgram(h); }

    // Null when the main window is not there, and also when the control's widget is not a T, so a
    // test that asks for the wrong kind of widget gets no pointer to it.
    template <class T> T* widget(const char* control) {
        view::FormView* window = desktop.bridge().windowOf("frmCorvane");
        return window == nullptr ? nullptr : qobject_cast<T*>(window->widget(control));
    }
};

// The Qt view as a user drives it: keys and clicks on the real widgets.
class QtDriver : public view_testing::ViewDriver {
public:
    // The members at the end of the class are built before this body runs, so the harness is ready
    // when the program starts in it.
    QtDriver() { startProgram(h); }

    Harness& harness() override { return h; }

    // Deletes by a key on the selected text instead of calling setText, so the line edit reports
    // the change as the user's edit. ASSERT_NE leaves only this method when the field is missing:
    // the failure is recorded, but the calling test goes on unless it checks for it.
    void emptyField(const std::string& control) override {
        auto* field = widget<QLineEdit>(control);
        ASSERT_NE(nullptr, field) << control;
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
    }
    // The keys go straight to the widget, wherever the focus is, and are inserted at its cursor.
    // To replace a text, call emptyField first.
    void typeKeys(const std::string& control, const std::string& text) override {
        QTest::keyClicks(widget<QWidget>(control), QString::fromStdString(text));
    }
    // Down on a closed combo box moves to the next item without opening the list. Events are
    // handled before the key so that the focus has settled, and after it so that posted reactions
    // have run when the caller looks.
    void pickNextItem(const std::string& control) override {
        auto* combo = widget<QComboBox>(control);
        combo->setFocus();
        QApplication::processEvents();
        QTest::keyClick(combo, Qt::Key_Down);
        QApplication::processEvents();
    }
    // Keeps the widget as well as focusing it, because pressEnter has no control of its own to
    // name. Call this before pressEnter.
    void focus(const std::string& control) override {
        m_focus = widget<QWidget>(control);
        m_focus->setFocus();
    }
    // To the control given the focus: the offscreen platform moves Qt's focus
    // only once its window is active.
    void pressEnter() override { QTest::keyClick(m_focus, Qt::Key_Return); }
    // Unlike typeKeys, this moves the focus first and lets the control react to it, so whatever a
    // list does on taking the focus is over before the key arrives. The control may be in a window
    // other than the main one, which must be loaded.
    void pressKey(const std::string& control, const std::string& form,
                  view_testing::Key key) override {
        QWidget* target = window(form)->widget(control);
        target->setFocus();
        QApplication::processEvents();
        QTest::keyClick(target, qtKey(key));
        QApplication::processEvents();
    }
    // A press and release at the middle of the button, so the click goes through the button's own
    // mouse handling. The cast to the common base class covers push buttons, check boxes and
    // option buttons alike.
    void click(const std::string& button, const std::string& form) override {
        QTest::mouseClick(qobject_cast<QAbstractButton*>(window(form)->widget(button)),
                          Qt::LeftButton);
    }

    // Reads the text from the widget, not from the model, so that a change the view failed to pass
    // on is noticed. A control of another kind, such as a check box, gives "(no text)", which
    // cannot be mistaken for an empty field's "".
    std::string shownText(const std::string& control, const std::string& form) override {
        QWidget* shown = window(form)->widget(control);
        if (auto* field = qobject_cast<QLineEdit*>(shown))
            return field->text().toStdString();
        if (auto* combo = qobject_cast<QComboBox*>(shown))
            return combo->currentText().toStdString();
        if (auto* label = qobject_cast<QLabel*>(shown))
            return label->text().toStdString();
        return "(no text)";
    }
    // Qt calls a widget visible only if its parents are visible too, so a control in a hidden box
    // or window counts as hidden even if it was not hidden itself.
    bool visible(const std::string& control) override {
        return widget<QWidget>(control)->isVisible();
    }
    // Takes the selected rows, not the row with the keyboard cursor, as the two can differ. Qt
    // does not promise the selected items in row order.
    std::vector<std::string> shownSelection(const std::string& list,
                                            const std::string& form) override {
        std::vector<std::string> shown;
        for (const QListWidgetItem* item :
             qobject_cast<QListWidget*>(window(form)->widget(list))->selectedItems())
            shown.push_back(item->text().toStdString());
        return shown;
    }
    bool checked(const std::string& control) override {
        return widget<QAbstractButton>(control)->isChecked();
    }
    // A change of focus may still be waiting as an event, so events are handled before Qt is
    // asked. The widget is then turned back into the name the model uses for it.
    std::string focused() override {
        QApplication::processEvents();
        const std::string* name = window("frmCorvane")->controlOf(QApplication::focusWidget());
        return name == nullptr ? "-" : *name;
    }
    // The wait pointer is looked for as the application's override cursor. With none set the
    // windows show their own, and an override of another shape counts as normal too.
    view_testing::Pointer pointer() override {
        const QCursor* cursor = QApplication::overrideCursor();
        if (cursor == nullptr)
            return view_testing::Pointer::Normal;
        return cursor->shape() == Qt::WaitCursor ? view_testing::Pointer::Wait
                                                 : view_testing::Pointer::Normal;
    }
    // A window of fixed size has equal minimum and maximum sizes, so it is resizable exactly when
    // the two differ. For example, a minimum and maximum of 400 by 300 each give false. Width and
    // height are Qt's, which leave out the window's frame and title bar, as a client size must.
    view_testing::Frame mainFrame() override {
        const QWidget* main = window("frmCorvane");
        return {main->minimumSize() != main->maximumSize(),
                main->windowFlags().testFlag(Qt::WindowMinimizeButtonHint),
                main->windowFlags().testFlag(Qt::WindowMaximizeButtonHint),
                main->width(),
                main->height(),
                main->windowTitle().toStdString()};
    }
    // An inch has 1440 twips, and 1440 / 96 is 15 twips to a pixel. The division rounds down: 300
    // twips give 20 pixels, and so do 310.
    int pixels(int twips) override { return twips / 15; } // at 96 dpi
    std::string lineBreak() override { return "\n"; }
    bool hasWindow(const std::string& form) override { return window(form) != nullptr; }
    bool mainWindowActive() override {
        QApplication::processEvents();
        return desktop.bridge().activeWindow() == window("frmCorvane");
    }
    // Both a window that is not loaded and one that is loaded but hidden give -1, which keeps them
    // apart from a bar that stands at 0.
    int progressPosition() override {
        view::FormView* progress = window("frmProgress");
        if (progress == nullptr || !progress->isVisible())
            return -1;
        return qobject_cast<QProgressBar*>(progress->widget("pbrProgress"))->value();
    }

    // The timer fires only while events are handled, which the loop of a modal box does as well,
    // so watch can look at a box that action is blocked in. An action that handles no events runs
    // without a single call of watch. The timer ends with this method, and with it the calls, so
    // watch may use the caller's locals.
    void runWatching(const std::function<void()>& watch,
                     const std::function<void()>& action) override {
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, watch);
        ticker.start(10);
        action();
    }
    // Only a message box counts: another modal window, such as a folder dialog, fails the cast and
    // gives nothing. Meant to be called from watch, since the action that opened the box waits
    // until it closes.
    std::optional<view_testing::BoxSeen> openBox() override {
        const QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return std::nullopt;
        view_testing::BoxSeen seen{box->windowTitle().toStdString(), box->text().toStdString(), {}};
        for (QAbstractButton* button : box->buttons())
            seen.buttons.push_back(button->text().remove('&').toStdString());
        // Sorted so that the order in which Qt lists the buttons does not matter: "&Yes" and "&No"
        // come out as "No", "Yes".
        std::sort(seen.buttons.begin(), seen.buttons.end());
        return seen;
    }
    // Needs a message box to be up, which openBox tells. The caption is compared without its '&',
    // in the form openBox reports it, and a caption no button has leaves the box open.
    void answerBox(const std::string& caption) override {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().remove('&').toStdString() == caption)
                button->click();
        }
    }
    // Ends the box's loop with the default button's standard code as the result, without clicking
    // the button. Needs a box that is up and has a default button.
    void dismissBox() override {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        box->done(box->standardButton(box->defaultButton()));
    }
    // The caller owns the window, and dropping the pointer closes it. That is how a test ends the
    // time in which another window is active.
    std::unique_ptr<view_testing::ForeignWindow> activateForeignWindow() override {
        return std::make_unique<OtherWindow>();
    }

private:
    // No default case, so a compiler that checks switches over enums can point out a key added
    // later. Escape leaves the switch for the last return, which gives every path a value.
    static Qt::Key qtKey(view_testing::Key key) {
        switch (key) {
        case view_testing::Key::Down:
            return Qt::Key_Down;
        case view_testing::Key::Up:
            return Qt::Key_Up;
        case view_testing::Key::Escape:
            break;
        }
        return Qt::Key_Escape;
    }

    // A top-level window of its own, shown and activated.
    class OtherWindow : public view_testing::ForeignWindow {
    public:
        // Activation takes effect through events, so they are handled here. Otherwise active and
        // mainWindowActive could still see the state from before.
        OtherWindow() {
            m_window.show();
            m_window.activateWindow();
            QApplication::processEvents();
        }
        bool active() const override { return QApplication::activeWindow() == &m_window; }

    private:
        QWidget m_window;
    };

    // Null for a form without a window, which hasWindow and progressPosition rely on.
    view::FormView* window(const std::string& form) { return desktop.bridge().windowOf(form); }
    template <class T> T* widget(const std::string& control) {
        view::FormView* main = window("frmCorvane");
        return main == nullptr ? nullptr : qobject_cast<T*>(main->widget(control));
    }

    // The order of these two matters: the harness takes the desktop's application, so it must be
    // built after the desktop and destroyed before it.
    view::Desktop desktop;
    Harness h{desktop.application()};
    // Not owned. Set by focus and null until then.
    QWidget* m_focus = nullptr;
};

// Takes a picture of the same widget without and with the focus and expects the two to differ.
TEST_F(ViewTest, TheControlWithTheFocusShowsIt) {
    view::FormView* window = desktop.bridge().windowOf("frmCorvane");
    for (const char* name : {"btnReset", "chkRecurseUser", "optNo"}) {
        SCOPED_TRACE(name);
        QWidget* control = window->widget(name);
        if (!control->isVisible())
            continue; // a hidden box has no focus to show
        // Puts the focus on another control first, so that the first picture surely shows this one
        // without it. The second loop turn would otherwise depend on what the first left behind.
        desktop.application().dispatch({toolkit::Input::Kind::Focus, "frmCorvane", "txtUsers"});
        QApplication::processEvents();
        const QImage without = control->grab().toImage();
        desktop.application().dispatch({toolkit::Input::Kind::Focus, "frmCorvane", name});
        QApplication::processEvents();
        // Checked before the pictures are compared, so that a focus that never arrived is not
        // reported as one that is not drawn.
        ASSERT_EQ(control, QApplication::focusWidget());
        EXPECT_NE(without, control->grab().toImage()) << "the focus must be seen";
    }
}

// Every caption of every window shows whole in the faces this machine has.
// No field or button starts inside the caption of a label: a box laid over a
// label's end hides its colon.
void expectNothingCovers(view::FormView& window, QWidget& label) {
    // The caption is as wide as the label's text needs, not as the label itself, which may reach
    // far beyond its text. Both rectangles are in the window's coordinates, since label and
    // control may have different parents.
    const QRect caption(label.mapTo(&window, QPoint(0, 0)),
                        QSize(label.sizeHint().width(), label.height()));
    for (QWidget* other : window.findChildren<QWidget*>()) {
        const std::string* name = window.controlOf(other);
        if (name == nullptr || window.widget(*name) != other || !other->isVisible() ||
            qobject_cast<QLabel*>(other) != nullptr || qobject_cast<QGroupBox*>(other) != nullptr)
            continue;
        const QRect place(other->mapTo(&window, QPoint(0, 0)), other->size());
        // A control covers the caption if they share a line of pixels and its left edge lies
        // inside the caption. With a caption from 10 to 59, a box starting at 40 fails and one
        // starting at 60 passes. A control starting at or left of 10 is not counted.
        const bool sameLines = place.top() <= caption.bottom() && caption.top() <= place.bottom();
        EXPECT_FALSE(sameLines && place.left() > caption.left() && place.left() <= caption.right())
            << *name << " covers the end of a label's caption";
    }
}

TEST_F(ViewTest, NoCaptionIsClipped) {
    h.click("btnHelp");
    h.click("btnEULA");
    h.click("btnBrowseForUsers");
    desktop.application().showWithoutActivating("frmProgress");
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
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                // A caption may have several lines, and measuring it whole would add their widths
                // together, so the widest line decides.
                int widest = 0;
                for (const QString& line : button->text().split('\n'))
                    widest = std::max(widest, metrics.horizontalAdvance(line));
                const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin);
                EXPECT_LE(widest, button->width() - 2 * margin) << button->text().toStdString();
            } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
                EXPECT_LE(metrics.horizontalAdvance(frame->title()), frame->width() - 12)
                    << frame->title().toStdString();
            } else if (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control)) {
                // The size hint of a check box or option button includes its mark, so this demands
                // room for the mark and the caption together.
                EXPECT_LE(control->sizeHint().width(), control->width());
            }
            if (qobject_cast<QLabel*>(control) != nullptr)
                expectNothingCovers(*window, *control);
            // Labels side by side keep one face and size, however far one of
            // them had to be condensed.
            for (const toolkit::Control* beside : toolkit::labelRow(*h.form(form)->find(*name))) {
                EXPECT_EQ(control->font(), window->widget(beside->name())->font())
                    << "beside " << beside->name();
            }
        }
    }
    std::printf("captions narrowed to fit: %d\n", narrowed);
}

// Chooses host folder `folder` in the next folder dialog, after noting where it
// started and what it offered beside its tree.
struct FolderChooser {
    QString start;
    QStringList places;
    QStringList listed; // the folders the dialog shows where it starts
    bool shown = false;

    // Call this before the click that opens the dialog: the click does not return while the dialog
    // is up, so the timer has to act from inside the dialog's own loop. The folder is copied, but
    // the chooser itself is not and must live until the dialog has closed.
    void chooseNext(const std::string& folder) {
        QTimer::singleShot(0, [this, folder] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            shown = true;
            // Read before setDirectory below moves the dialog elsewhere.
            start = dialog->directory().absolutePath();
            places.clear();
            for (const QUrl& place : dialog->sidebarUrls())
                places << place.toLocalFile();
            // The name Qt gives the list inside its own file dialog. If it is not found, rows
            // gives an empty list instead of failing.
            auto* list = dialog->findChild<QListView*>("listView");
            const auto rows = [list] {
                QStringList names;
                for (int row = 0;
                     list != nullptr && row < list->model()->rowCount(list->rootIndex()); ++row)
                    names << list->model()->index(row, 0, list->rootIndex()).data().toString();
                names.sort();
                return names;
            };
            (void)QTest::qWaitFor([&] { return rows().size() >= 2; }, 5000);
            // Qt's file dialog reads folders in the background, so rows may appear late. The wait
            // ends at two rows or after five seconds, and whatever is there is taken: a short list
            // then fails the test's own comparison.
            listed = rows();
            dialog->setDirectory(QString::fromStdString(folder));
            // QFileDialog makes accept protected while QDialog has it public. The call is virtual,
            // so the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept(); // the "Choose" button
        });
    }
};

TEST_F(ViewTest, TheFolderDialogStartsAtTheDrivesAndNamesDocumentsThroughTheirLink) {
    const std::string documents = h.root() + "/home/guest/Documents";
    testing_support::makeHostFolder(documents + "/Letters");
    const std::string prefix = h.system().prefix().root();
    ASSERT_TRUE(platform::updateUserProfiles(prefix, {"guest", documents}, {}));
    desktop.services().showFoldersOf(h.system());
    const QString devices = QString::fromStdString(prefix + "/dosdevices");

    FolderChooser chooser;
    chooser.chooseNext(prefix + "/dosdevices/c:/Users/guest/Documents");
    QTest::mouseClick(widget<QPushButton>("btnBrowseSpecific"), Qt::LeftButton);
    ASSERT_TRUE(chooser.shown);
    EXPECT_EQ(devices, chooser.start);
    // The parentheses keep the commas inside the braces from being read as further arguments of
    // the macro.
    EXPECT_EQ(
        (QStringList{devices + "/c:", devices + "/d:", devices + "/c:/Users/guest/Documents"}),
        chooser.places);
    EXPECT_EQ((QStringList{"c:", "d:"}), chooser.listed);
    EXPECT_EQ("C:\\Users\\guest\\Documents", h.main().TxtSrc.text());

    // The folder behind the link, as a dialog that follows links gives it.
    chooser.chooseNext(documents + "/Letters");
    // This choice is a host path outside dosdevices, unlike the first one, and must still come
    // back as a path on drive C.
    QTest::mouseClick(widget<QPushButton>("btnBrowseDefault"), Qt::LeftButton);
    ASSERT_TRUE(chooser.shown);
    EXPECT_EQ(devices, chooser.start) << "each dialog starts at the drives";
    EXPECT_EQ("C:\\Users\\guest\\Documents\\Letters", h.main().txtDefaultPath.text());
}

} // namespace

// Outside the unnamed namespace, because the shared behaviours call it from another source file.
// Each call builds a new desktop and harness with the program started, and the caller owns them.
std::unique_ptr<view_testing::ViewDriver> view_testing::startView() {
    return std::make_unique<QtDriver>();
}

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform as it is constructed. It
    // replaces a value already set in the environment, so no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives until all tests have run, since no widget may be made without it.
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The browser opens on a list with nothing picked. Qt puts its keyboard cursor
// on the first row as the list takes the focus, where a screen reader reads it
// as the row picked: the cursor rests on no row the model has not picked. A
// click of the pointer picks once, a click on the picked row once again.
TEST_F(ViewTest, TheProfileListsCursorAndClicksAreTheModelsSelection) {
    h.makeFolder("C:\\Users\\Alice\\Documents");
    h.click("btnBrowseForUsers");
    QApplication::processEvents();
    auto* list =
        qobject_cast<QListWidget*>(desktop.bridge().windowOf("frmBrowseUsers")->widget("lstUsers"));
    ASSERT_NE(nullptr, list);
    auto& model = h.form("frmBrowseUsers")->get<toolkit::ListBox>("lstUsers");
    list->setFocus();
    QApplication::processEvents();
    // The model has to have nothing picked, or the two checks of the widget below would prove
    // nothing.
    ASSERT_EQ(-1, model.listIndex());
    EXPECT_EQ(-1, list->currentRow());
    EXPECT_TRUE(list->selectedItems().isEmpty());

    int clicks = 0;
    // Set after the list has taken the focus, so only the pointer's clicks are counted.
    model.onClick = [&clicks] { ++clicks; };
    // Item rectangles are in the coordinates of the viewport, the widget inside the list that
    // takes the mouse, so the clicks go there and not to the list itself.
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(1, model.listIndex());
    EXPECT_EQ(1, clicks);
    // The selection does not change this time, yet the count must go from 1 to 2: a view that
    // reported only changes of selection would stay at 1.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(2, clicks);
    EXPECT_EQ(1, list->currentRow());
}

namespace {

// The restore window in Qt's widgets: typing in Find and Enter there search
// every backup, the results shown as the model holds them; Escape closes the
// window, and the program with it, as it was the only one.
TEST(QtRestoreWindow, EnterInFindSearchesAndEscapeClosesIt) {
    view::Desktop desktop;
    Harness h{desktop.application()};
    view_testing::startRestoreWindow(h);
    QApplication::processEvents();
    view::FormView* window = desktop.bridge().windowOf("frmRestore");
    ASSERT_NE(nullptr, window);
    auto* find = qobject_cast<QLineEdit*>(window->widget("txtFind"));
    auto* found = qobject_cast<QListWidget*>(window->widget("lstFound"));
    ASSERT_NE(nullptr, find);
    ASSERT_NE(nullptr, found);
    // Typed in capitals while the file is named report.txt, so the search must not depend on case.
    QTest::keyClicks(find, "REPORT");
    QTest::keyClick(find, Qt::Key_Return);
    QApplication::processEvents();
    // Stops the test if there is no result, as item(0) would then be null.
    ASSERT_EQ(1, found->count());
    EXPECT_TRUE(found->item(0)->text().startsWith("Letters/report.txt   11 bytes   "))
        << found->item(0)->text().toStdString();
    EXPECT_TRUE(found->item(0)->text().endsWith("   2024-05"))
        << found->item(0)->text().toStdString();
    QTest::keyClick(find, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(h.ui().isLoaded("frmRestore"));
    EXPECT_TRUE(h.ui().ended());
}

// The question of a file already there keeps the restore window from the
// user while it is up, and Escape in it cancels the restore: the file there
// stays as it was, and nothing is put beside it.
TEST(QtRestoreWindow, TheQuestionOfAFileThereIsModalAndEscapeWritesNothing) {
    view::Desktop desktop;
    Harness h{desktop.application()};
    view_testing::startRestoreWindow(h);
    view_testing::askAboutTheFileThere(h);
    QApplication::processEvents();
    view::FormView* question = desktop.bridge().windowOf("frmConflict");
    ASSERT_NE(nullptr, question);
    EXPECT_EQ(Qt::ApplicationModal, question->windowModality());
    EXPECT_TRUE(question->isVisible());
    // Escape is sent to a button that is not the one for cancelling, so it must cancel by itself
    // and not by pressing the button it reaches.
    QWidget* keepBoth = question->widget("btnKeepBoth");
    ASSERT_NE(nullptr, keepBoth);
    QTest::keyClick(keepBoth, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(h.ui().isLoaded("frmConflict"));
    EXPECT_TRUE(h.ui().isLoaded("frmRestore"));
    EXPECT_EQ("my own text", h.readFile("C:\\Users\\Bob\\Documents\\Letters\\report.txt"));
    const std::string letters = h.hostPath("C:\\Users\\Bob\\Documents\\Letters");
    // Counts the entries of the folder, where report.txt is the 1. A copy written beside it would
    // make 2.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(letters),
                               std::filesystem::directory_iterator()))
        << "nothing put beside it";
}

// A list of the restore window that takes more than one: Ctrl and Shift
// with the pointer choose several rows in the model, the model's choice is
// what the rows show, and the list of backups still takes one.
TEST(QtRestoreWindow, CtrlAndShiftChooseSeveralRowsAndTheModelsChoiceIsShown) {
    view::Desktop desktop;
    Harness h{desktop.application()};
    view_testing::startRestoreWindow(h);
    h.pick("lstBackups", 1, "frmRestore");
    QApplication::processEvents();
    view::FormView* window = desktop.bridge().windowOf("frmRestore");
    ASSERT_NE(nullptr, window);
    auto* contents = qobject_cast<QListWidget*>(window->widget("lstContents"));
    auto* backups = qobject_cast<QListWidget*>(window->widget("lstBackups"));
    ASSERT_NE(nullptr, contents);
    ASSERT_NE(nullptr, backups);
    ASSERT_EQ(2, contents->count());
    EXPECT_EQ(QAbstractItemView::ExtendedSelection, contents->selectionMode());
    EXPECT_EQ(QAbstractItemView::SingleSelection, backups->selectionMode());
    // A reference to the live model, so each check below sees what the last click left in it.
    const auto& list = h.form("frmRestore")->get<toolkit::ListBox>("lstContents");
    const auto rowAt = [&](int row) {
        return contents->visualItemRect(contents->item(row)).center();
    };
    // From here the choice goes {0}, then {0, 1} as Ctrl adds row 1, then {1} as Ctrl takes row 0
    // out again, and finally {0, 1} as Shift on row 0 takes in the rows up to the chosen one.
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, Qt::NoModifier, rowAt(0));
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, Qt::ControlModifier, rowAt(1));
    EXPECT_EQ(list.selectedIndices(), (std::vector<int>{0, 1}));
    EXPECT_EQ(list.listIndex(), 1);
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, Qt::ControlModifier, rowAt(0));
    EXPECT_EQ(list.selectedIndices(), (std::vector<int>{1}));
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowAt(0));
    EXPECT_EQ(list.selectedIndices(), (std::vector<int>{0, 1}));
    // The model's own choice, as the rows show it.
    h.pickMore("lstContents", 1, "frmRestore");
    QApplication::processEvents();
    // Row 1 was already chosen, so picking it once more takes it out and leaves row 0. The size is
    // checked first because front needs an item.
    ASSERT_EQ(1, contents->selectedItems().size());
    EXPECT_EQ(0, contents->row(contents->selectedItems().front()));
    // The cursor stays on the row picked last although that row is no longer selected: cursor and
    // selection are separate here.
    EXPECT_EQ(1, contents->currentRow());
}

} // namespace
