// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// What Qt hands a screen reader for the Qt view, read through the interfaces
// its AT-SPI bridge reads, on Qt's offscreen platform.
#include "support/harness.h"
#include "support/spoken_table.h"
#include "toolkit/controls.h"
#include "view/desktop.h"
#include "view/view_behaviours.h"
#include "window/main_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using testing_support::Harness;

// Turns the role words of the spoken tables into the roles Qt reports. "text" stands for editable
// and read-only fields alike: what tells them apart is the state, which expectAccess checks, not
// the role.
QAccessible::Role qtRoleOf(const std::string& role) {
    static const std::map<std::string, QAccessible::Role> roles{
        {"text", QAccessible::EditableText},   {"combo", QAccessible::ComboBox},
        {"list", QAccessible::List},           {"check", QAccessible::CheckBox},
        {"option", QAccessible::RadioButton},  {"button", QAccessible::Button},
        {"label", QAccessible::StaticText},    {"group", QAccessible::Grouping},
        {"progress", QAccessible::ProgressBar}};
    // A word missing from the map makes at() throw, so a table row with a new role fails its test
    // until the role is added here.
    return roles.at(role);
}

// A field says whether it takes text; a control the window hides is neither
// seen nor a place for the focus.
void expectAccess(testing_support::Access access, const QAccessible::State& state) {
    using testing_support::Access;
    // Editable and ReadOnly rows say nothing here about being seen; it is Any that asks for a
    // visible control, whatever its kind.
    switch (access) {
    case Access::Editable:
        EXPECT_TRUE(state.editable);
        EXPECT_FALSE(state.readOnly);
        break;
    case Access::ReadOnly:
        // Qt keeps editable and readOnly as two separate flags, and one can be set without
        // clearing the other. That is why both are checked in each of the two field cases.
        EXPECT_TRUE(state.readOnly);
        EXPECT_FALSE(state.editable) << "AT-SPI would say editable";
        break;
    case Access::Hidden:
        EXPECT_TRUE(state.invisible);
        EXPECT_FALSE(state.focusable) << "hidden";
        break;
    case Access::Any:
        EXPECT_FALSE(state.invisible);
        break;
    }
}

class QtAccessibleTest : public testing::Test {
protected:
    // The order of these two members matters: the harness is built from the desktop's application,
    // so the desktop comes first and, as members are destroyed in reverse, is also the last to go.
    view::Desktop desktop;
    Harness h{desktop.application()};

    QtAccessibleTest() {
        // The program is started before the events are processed, so that what Qt has queued while
        // the windows were built is delivered before a test asks for a widget or its state.
        view_testing::startProgram(h);
        QApplication::processEvents();
    }

    // Looks the window up through the bridge on each call instead of keeping a pointer, and gives
    // null when the form has no window. Tests of the main window can leave out the form's name.
    QWidget* widget(const std::string& control, const std::string& form = "frmCorvane") {
        view::FormView* window = desktop.bridge().windowOf(form);
        return window == nullptr ? nullptr : window->widget(control);
    }

    // Gives null for a control without a widget, so a test can report it with ASSERT_NE before it
    // uses the interface.
    QAccessibleInterface* accessible(const std::string& control) {
        QWidget* shown = widget(control);
        return shown == nullptr ? nullptr : QAccessible::queryAccessibleInterface(shown);
    }

    // The labels tied to the control as relation says, from the side asked.
    static std::vector<QObject*> related(QAccessibleInterface* from,
                                         QAccessible::Relation relation) {
        std::vector<QObject*> objects;
        for (const auto& [other, kind] : from->relations(relation))
            objects.push_back(other->object());
        return objects;
    }
};

// Each row's control has the role, the name and the label the table gives,
// tied to its label both ways.
void expectSpokenAsTable(const std::vector<testing_support::SpokenRow>& table,
                         const std::function<QWidget*(const std::string&)>& widget) {
    // The table check belongs to no fixture, because the restore and conflict tests start other
    // windows. The caller's widget function decides which window the names are looked up in.
    const auto accessible = [&](const std::string& control) -> QAccessibleInterface* {
        QWidget* shown = widget(control);
        return shown == nullptr ? nullptr : QAccessible::queryAccessibleInterface(shown);
    };
    // Hands back objects and not interfaces, so the result can be compared directly with the
    // widgets that the caller's function finds.
    const auto related = [](QAccessibleInterface* from, QAccessible::Relation relation) {
        std::vector<QObject*> objects;
        for (const auto& [other, kind] : from->relations(relation))
            objects.push_back(other->object());
        return objects;
    };
    for (const testing_support::SpokenRow& row : table) {
        // Puts the control's name into each failure of this row, as the expectations below run in
        // a loop and would otherwise not say which row failed.
        SCOPED_TRACE(row.control);
        QAccessibleInterface* control = accessible(row.control);
        // A fatal failure leaves this function, so the rows after a control that has no interface
        // are not checked in that run.
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(qtRoleOf(row.role), control->role());
        if (row.role == "combo") {
            // Qt on Linux gives a combo box's value as its name, and its name
            // only as the label tied to it.
            std::vector<std::string> names;
            for (QObject* label : related(control, QAccessible::Label))
                names.push_back(QAccessible::queryAccessibleInterface(label)
                                    ->text(QAccessible::Name)
                                    .toStdString());
            // It is enough that one of the labels tied to the combo box carries the row's name.
            // With no label tied, the list is empty and the check fails.
            EXPECT_NE(names.end(), std::find(names.begin(), names.end(), row.name));
        } else {
            EXPECT_EQ(row.name, control->text(QAccessible::Name).toStdString());
        }
        expectAccess(row.access, control->state());
        // A row with an empty label is a control that no separate label names, so there is no tie
        // to check.
        if (row.label.empty())
            continue;
        QAccessibleInterface* label = accessible(row.label);
        ASSERT_NE(nullptr, label);
        // Qt gives the related side and how it stands to the one asked.
        const std::vector<QObject*> named = related(label, QAccessible::Labelled);
        // The label's side must match exactly: a label tied to no control, or to a second one
        // besides this, fails. From the control's side, further down, it is enough that the label
        // is among those found.
        EXPECT_EQ(std::vector<QObject*>{widget(row.control)}, named) << "the label names it";
        // Qt's list views report no relations of their own: a screen reader
        // finds a list from its label, and says the list by its label's name.
        if (row.role == "list")
            continue;
        const std::vector<QObject*> labels = related(control, QAccessible::Label);
        EXPECT_NE(labels.end(), std::find(labels.begin(), labels.end(), widget(row.label)))
            << "it names its label";
    }
}

TEST_F(QtAccessibleTest, EveryControlOfTheMainWindowHasTheTablesRoleNameAndLabel) {
    expectSpokenAsTable(
        testing_support::mainWindowSpokenTable(std::string(corvane::vendorAddress())),
        [this](const std::string& control) { return widget(control); });
}

// Builds its own desktop and harness because the fixture's constructor would start the main
// program. The steps keep the fixture's order: desktop, harness, start, then the pending events.
TEST(QtRestoreAccessibleTest, EveryControlOfTheRestoreWindowHasTheTablesRoleNameAndLabel) {
    view::Desktop desktop;
    Harness h{desktop.application()};
    view_testing::startRestoreWindow(h);
    QApplication::processEvents();
    expectSpokenAsTable(testing_support::restoreWindowSpokenTable(),
                        [&desktop](const std::string& control) -> QWidget* {
                            // The window is looked up each time a row asks, and a missing one
                            // gives null, which the table check reports for that control as a
                            // failed assertion.
                            view::FormView* window = desktop.bridge().windowOf("frmRestore");
                            return window == nullptr ? nullptr : window->widget(control);
                        });
}

TEST(QtRestoreAccessibleTest, EveryControlOfTheQuestionOfAFileThereHasTheTablesRoleAndName) {
    view::Desktop desktop;
    Harness h{desktop.application()};
    view_testing::startRestoreWindow(h);
    // The conflict window exists only once a restore has met a file already on the disk, so the
    // restore window has to be started first and then driven to that question.
    view_testing::askAboutTheFileThere(h);
    QApplication::processEvents();
    expectSpokenAsTable(testing_support::conflictWindowSpokenTable(R"(C:\Users\Bob\Documents)"),
                        [&desktop](const std::string& control) -> QWidget* {
                            view::FormView* window = desktop.bridge().windowOf("frmConflict");
                            return window == nullptr ? nullptr : window->widget(control);
                        });
}

// Hidden controls and read-only fields take nothing from a screen reader: a
// hidden box is toggled, a field written, and the model holds what it held.
TEST_F(QtAccessibleTest, WhatTheWindowHidesOrOnlyShowsTakesNoChangeFromAScreenReader) {
    const toolkit::Form& form = h.main();
    for (const testing_support::SpokenRow& row :
         testing_support::mainWindowSpokenTable(std::string(corvane::vendorAddress()))) {
        SCOPED_TRACE(row.control);
        QAccessibleInterface* control = accessible(row.control);
        ASSERT_NE(nullptr, control);
        if (row.access == testing_support::Access::Hidden) {
            // Hidden rows of this table have to be check boxes: the cast to a reference throws for
            // another type, so a hidden control of another kind needs a branch of its own here.
            const auto& box = dynamic_cast<const toolkit::CheckBox&>(*form.find(row.control));
            const bool ticked = box.ticked();
            // A control without an action interface offers nothing to run, which passes. Otherwise
            // each action it names is tried, not just the toggle, so that no other action can tick
            // the box.
            if (QAccessibleActionInterface* actions = control->actionInterface()) {
                for (const QString& action : actions->actionNames())
                    actions->doAction(action);
            }
            QApplication::processEvents();
            EXPECT_EQ(ticked, box.ticked());
            // The model and the widget are compared separately, since a tick that changed on the
            // screen alone would not show in the model.
            EXPECT_EQ(ticked, qobject_cast<QAbstractButton*>(widget(row.control))->isChecked());
        } else if (row.access == testing_support::Access::ReadOnly) {
            const auto& field = dynamic_cast<const toolkit::TextBox&>(*form.find(row.control));
            // Taken as a copy before anything is written, so the later comparisons are with the
            // old text and not with whatever the field holds by then.
            const std::string text = field.text();
            ASSERT_NE(nullptr, control->textInterface()) << "a reader reads it through this";
            EXPECT_EQ(text, control->textInterface()
                                ->text(0, control->textInterface()->characterCount())
                                .toStdString());
            // There are two ways to write a field's text, the editable text interface and setText
            // on the value, and both are tried. A field that offers no editable interface closes
            // the first way, which is accepted.
            QAccessibleEditableTextInterface* editable = control->editableTextInterface();
            if (editable != nullptr)
                editable->replaceText(0, static_cast<int>(control->text(QAccessible::Value).size()),
                                      "C:\\Elsewhere");
            control->setText(QAccessible::Value, "C:\\Elsewhere");
            QApplication::processEvents();
            // The first comparison is with the model and the second with what Qt reports as shown,
            // so a write that reached just one of them is noticed.
            EXPECT_EQ(text, field.text());
            EXPECT_EQ(text, control->text(QAccessible::Value).toStdString()) << "as shown";
        }
    }
}

// A screen reader reviews a window by walking its tree: each window and frame
// lists the controls it shows, in the table's order, and no hidden one. A
// control that is shown later takes its place in that order.
TEST_F(QtAccessibleTest, TheTreeHoldsTheShownControlsInTheTablesOrder) {
    const auto table =
        testing_support::mainWindowSpokenTable(std::string(corvane::vendorAddress()));
    // Lists the children of a container by control name, in Qt's order. An empty name means the
    // window itself, which is no control and so cannot be found through accessible().
    const auto childrenOf = [&](const std::string& container) {
        QAccessibleInterface* parent =
            container.empty()
                ? QAccessible::queryAccessibleInterface(desktop.bridge().windowOf("frmCorvane"))
                : accessible(container);
        std::vector<std::string> names;
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface* child = parent->child(i);
            // Walking down and walking up have to agree: the child at place i must give i as its
            // index and this container as its parent, or a reader moving between siblings would
            // lose its place.
            EXPECT_EQ(i, parent->indexOfChild(child)) << container;
            EXPECT_EQ(parent->object(), child->parent()->object()) << container;
            const auto* window = desktop.bridge().windowOf("frmCorvane");
            const std::string* name = window->controlOf(qobject_cast<QWidget*>(child->object()));
            // A child that is no known control is kept in the list as "?", so that it breaks the
            // comparison with the expected names instead of being passed over.
            names.push_back(name == nullptr ? "?" : *name);
        }
        return names;
    };
    // What the table lists, in its order, under the frame Qt holds each in.
    const auto expected = [&](const std::string& container, const std::string& alsoShown) {
        // A row belongs to the container whose name its parent widget has, or to the window when
        // the parent has no control name. Hidden rows are left out except alsoShown, which keeps
        // its place in the table: with rows a, b and c, b hidden, the result is a, c, and with
        // alsoShown b it is a, b, c.
        std::vector<std::string> names;
        for (const auto& row : table) {
            QWidget* parent = widget(row.control)->parentWidget();
            const std::string* holder = desktop.bridge().windowOf("frmCorvane")->controlOf(parent);
            const bool inside = holder == nullptr ? container.empty() : *holder == container;
            if (inside &&
                (row.access != testing_support::Access::Hidden || row.control == alsoShown))
                names.push_back(row.control);
        }
        return names;
    };
    const char* const containers[] = {"", "frmSpecificDirectory", "frmMYDocuments",
                                      "frmDestination"};
    for (const std::string container : containers) {
        SCOPED_TRACE("in " + (container.empty() ? std::string("the window") : container));
        EXPECT_EQ(expected(container, ""), childrenOf(container));
    }

    corvane::MainWindow& main = h.main();
    // Each box is shown, checked and hidden again before the next one, because expected() lets in
    // just one hidden row at a time.
    for (toolkit::CheckBox* box :
         {&main.chkRecurseSpecific, &main.chkRecurseUser, &main.chkRecurseDestination}) {
        SCOPED_TRACE(box->name() + " shown");
        // The frame is asked of Qt and not written down here, so the box is looked for in the same
        // place where expected() will put it.
        const std::string* holder =
            desktop.bridge().windowOf("frmCorvane")->controlOf(widget(box->name())->parentWidget());
        const std::string container = holder == nullptr ? "" : *holder;
        box->setVisible(true);
        QApplication::processEvents();
        EXPECT_EQ(expected(container, box->name()), childrenOf(container));
        box->setVisible(false);
        QApplication::processEvents();
        EXPECT_EQ(expected(container, ""), childrenOf(container)) << "hidden again";
    }
}

TEST_F(QtAccessibleTest, WindowsAreAFrameADialogAndAStatusWindowReadOut) {
    const struct {
        const char* form;
        QAccessible::Role role;
    } cases[] = {{"frmCorvane", QAccessible::Window},
                 {"frmBrowseUsers", QAccessible::Dialog},
                 {"frmProgress", QAccessible::AlertMessage}};
    for (const auto& c : cases) {
        // The windows are not closed between the cases. The progress window of the last case is
        // therefore still there for the check of its bar after the loop.
        h.ui().show(c.form);
        QApplication::processEvents();
        view::FormView* window = desktop.bridge().windowOf(c.form);
        ASSERT_NE(nullptr, window) << c.form;
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(window);
        EXPECT_EQ(c.role, shown->role()) << c.form;
        // The caption comes from the model's form, so the test holds no copy of the titles and
        // follows them when they change.
        EXPECT_EQ(h.form(c.form)->appearance().caption,
                  shown->text(QAccessible::Name).toStdString())
            << c.form;
    }
    QAccessibleInterface* bar =
        QAccessible::queryAccessibleInterface(widget("pbrProgress", "frmProgress"));
    EXPECT_EQ("Backup progress", bar->text(QAccessible::Name).toStdString());
}

// A screen reader toggles and writes without a click or a key: the model must
// hear it as the user's own change and run the same handlers.
TEST_F(QtAccessibleTest, ActionsThroughTheScreenReaderRunTheProgramsHandlers) {
    corvane::MainWindow& main = h.main();
    const std::string before = main.txtSpecificUserFileName.text();
    // Makes sure the month is in the name to begin with: startProgram sets 20 May 2024, which
    // gives 202405. Without this the later check that "05.zip" is gone could pass with nothing
    // having happened.
    ASSERT_NE(std::string::npos, before.find("-202405.zip")) << before;

    QAccessibleInterface* no = accessible("optNo");
    ASSERT_NE(nullptr, no->actionInterface());
    no->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QApplication::processEvents();
    EXPECT_TRUE(main.optNo.selected());
    // The model has to release the other option itself. The widgets are checked separately below,
    // as they could still show both as set.
    EXPECT_FALSE(main.optYes.selected());
    EXPECT_EQ(std::string::npos, main.txtSpecificUserFileName.text().find("05.zip"))
        << "the month leaves the file name as a click takes it out";
    EXPECT_FALSE(accessible("optYes")->state().checked) << "one option shown as set";
    EXPECT_TRUE(no->state().checked);

    // Toggling the selected option again changes nothing, as a click would not.
    no->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(main.optNo.selected());

    QAccessibleInterface* label = accessible("txtSpecificBackupFileName");
    ASSERT_NE(nullptr, label->editableTextInterface());
    // The range runs from 0 to the length of the present text, so the whole of it is replaced and
    // no end of the old label stays behind "Photos".
    label->editableTextInterface()->replaceText(
        0, static_cast<int>(label->text(QAccessible::Value).size()), "Photos");
    QApplication::processEvents();
    EXPECT_EQ("Photos", main.txtSpecificBackupFileName.text());
    // The expected name has no month because optNo was set earlier in this test, so this part
    // depends on the one above: the label gives "Photos", the year 2024, and nothing follows it.
    EXPECT_NE(std::string::npos, main.txtExampleFileName.text().find("Photos-2024.zip"))
        << main.txtExampleFileName.text();

    // The earlier tick is kept for the failure message alone. The program's click handler has its
    // say in the outcome, so what is checked is that screen and model agree, not which value they
    // agree on.
    const bool ticked = main.chkWinZip.ticked();
    accessible("chkWinZip")
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    QApplication::processEvents();
    EXPECT_EQ(accessible("chkWinZip")->state().checked, main.chkWinZip.ticked())
        << "the box shows what the model holds after its click, ticked before: " << ticked;
}

} // namespace
