// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/scripted_services.h"
#include "toolkit/application.h"

#include <gtest/gtest.h>

namespace {

using namespace toolkit;

// A small window with one control of each kind that has handlers, which log
// every run of them.
class ToolkitTest : public testing::Test {
protected:
    // Declared before app, which is built on it: members are made in this order and destroyed in
    // the reverse one.
    testing_support::ScriptedServices services;
    Application app{services};
    // Handlers append in the order they run, so comparing the whole list also catches a run too
    // many or in the wrong place.
    std::vector<std::string> log;

    ToolkitTest() {
        // The form is built by this callback, not here, so a form shown again after an unload gets
        // new controls with these handlers, and none that a test put on the old one.
        app.registerForm("frmTest", [this](Application& a) {
            auto form = std::make_unique<Form>(a, "frmTest", FormAppearance{});
            auto& box = form->add<TextBox>("txtBox", Appearance{});
            auto& other = form->add<TextBox>("txtOther", Appearance{});
            auto& list = form->add<ComboBox>("cmbList", Appearance{});
            auto& yes = form->add<OptionButton>("optYes", Appearance{}, "pair");
            auto& no = form->add<OptionButton>("optNo", Appearance{}, "pair");
            auto& tick = form->add<CheckBox>("chkTick", Appearance{});
            auto& go = form->add<CommandButton>("btnGo", Appearance{});
            auto& tabber = form->add<CommandButton>("btnTab", Appearance{});
            form->add<Label>("lblLabel", Appearance{});
            // Selects optYes without a run of its click: the tests expect an empty log once the
            // form has started.
            yes.setInitiallySelected(true);
            box.onChange = [this, &box] { log.push_back("box:" + box.text()); };
            list.onClick = [this, &list] { log.push_back("list:" + list.text()); };
            yes.onClick = [this] { log.push_back("yes"); };
            no.onClick = [this] { log.push_back("no"); };
            tick.onClick = [this] { log.push_back("tick"); };
            go.onClick = [this] { log.push_back("go"); };
            tabber.onClick = [this, &other, &a] {
                a.sendTabs(2);
                log.push_back("tabs sent");
                other.setText("x"); // no handler: logs nothing
            };
            // optNo stands before optYes although it was added after it, so a Tab that lands on
            // optYes proves that the selection decides and not the order. txtOther is left out and
            // is no tab stop here.
            form->setTabOrder(
                {"btnGo", "txtBox", "cmbList", "optNo", "optYes", "chkTick", "btnTab"});
            form->setDefaultButton("btnGo");
            return form;
        });
        // Loads and shows the form; form() and get() have nothing to refer to before this.
        app.dispatch({Input::Kind::Start, "frmTest"});
    }

    // Looked up at every call, so after an unload and a show it gives the new form. It needs a
    // loaded form, since the pointer is not checked.
    Form& form() { return *app.form("frmTest"); }
    template <class T> T& get(const char* name) { return form().get<T>(name); }
    std::string focus() { return form().focus() == nullptr ? "-" : form().focus()->name(); }
    // Sends an event the way a user's action arrives, as opposed to the setters that stand for
    // code. Only PickItem is given an index here; -1 stands for none.
    void input(Input::Kind kind, const char* control = "", std::string text = {}, int index = -1) {
        app.dispatch({kind, "frmTest", control, std::move(text), index});
    }
};

TEST_F(ToolkitTest, ATextChangeRunsTheChangeHandlerOnlyWhenTheTextDiffers) {
    // Setters and typing follow the same rule: of the four changes the first and third differ from
    // the text before them, and only those two are logged.
    get<TextBox>("txtBox").setText("a");
    get<TextBox>("txtBox").setText("a");
    input(Input::Kind::TypeText, "txtBox", "ab");
    input(Input::Kind::TypeText, "txtBox", "ab");
    EXPECT_EQ((std::vector<std::string>{"box:a", "box:ab"}), log);
}

TEST_F(ToolkitTest, SelectingAListItemRunsItsClickButFillingAndTypingDoNot) {
    auto& list = get<ComboBox>("cmbList");
    list.addItem("01");
    list.addItem("02");
    list.setText("7");
    input(Input::Kind::TypeListText, "cmbList", "13");
    EXPECT_TRUE(log.empty());
    // The handler already sees the new text: index 1 logs "list:02", and the user's pick of index
    // 0 logs "list:01". The clear that follows empties the text and the index without a third
    // entry.
    list.setListIndex(1);
    input(Input::Kind::PickItem, "cmbList", {}, 0);
    list.clear();
    EXPECT_EQ((std::vector<std::string>{"list:02", "list:01"}), log);
    EXPECT_EQ("", list.text());
    EXPECT_EQ(-1, list.listIndex());
}

TEST_F(ToolkitTest, AnOptionButtonRunsItsClickOnlyWhenItBecomesSelected) {
    input(Input::Kind::Click, "optYes"); // already selected: nothing
    input(Input::Kind::Click, "optNo");
    EXPECT_FALSE(get<OptionButton>("optYes").selected()) << "the partner is deselected";
    // Selecting from code runs the click as a user's click does; the second call finds the button
    // selected and adds nothing.
    get<OptionButton>("optYes").select();
    get<OptionButton>("optYes").select();
    EXPECT_EQ((std::vector<std::string>{"no", "yes"}), log) << "the partner's handler never runs";
}

TEST_F(ToolkitTest, TickingAndShowingFromCodeRunNothingButAUserClickToggles) {
    auto& tick = get<CheckBox>("chkTick");
    // Ticked here without a run of the handler, so the user's click below turns the tick off and
    // logs once.
    tick.setTicked(true);
    get<TextBox>("txtBox").setVisible(false);
    EXPECT_TRUE(log.empty());
    input(Input::Kind::Click, "chkTick");
    EXPECT_FALSE(tick.ticked());
    EXPECT_EQ((std::vector<std::string>{"tick"}), log);
}

TEST_F(ToolkitTest, QueuedTabsMoveTheFocusOnlyAfterTheEventHasFinished) {
    EXPECT_EQ("btnGo", focus()) << "a shown form starts on its first tab stop";
    input(Input::Kind::Click, "btnTab");
    // The click put the focus on btnTab, the last stop; the two Tabs then
    // wrap around to btnGo and on to txtBox, after the handler has ended.
    EXPECT_EQ((std::vector<std::string>{"tabs sent"}), log);
    EXPECT_EQ("txtBox", focus());
}

TEST_F(ToolkitTest, TabSkipsHiddenControlsAndTakesTheSelectedOptionOfAPair) {
    // With the list gone, the stops after txtBox are optNo, optYes and chkTick. The pair counts as
    // one stop, at its selected button, in both directions.
    get<ComboBox>("cmbList").setVisible(false);
    input(Input::Kind::Focus, "txtBox");
    input(Input::Kind::Tab);
    EXPECT_EQ("optYes", focus()) << "the list is hidden and optNo is not selected";
    input(Input::Kind::Tab);
    EXPECT_EQ("chkTick", focus());
    input(Input::Kind::ShiftTab);
    EXPECT_EQ("optYes", focus());
}

TEST_F(ToolkitTest, EnterClicksTheFocusedButtonOrElseTheDefaultButton) {
    input(Input::Kind::Focus, "txtBox");
    // txtBox is no button, so Enter goes to the default button btnGo and logs "go". On btnTab the
    // focused button wins over the default.
    input(Input::Kind::Enter);
    input(Input::Kind::Focus, "btnTab");
    input(Input::Kind::Enter);
    EXPECT_EQ((std::vector<std::string>{"go", "tabs sent"}), log);
}

TEST_F(ToolkitTest, ADisabledControlIgnoresTheUserAndIsSkippedByTab) {
    // btnGo is the default button as well as a click target, so disabling it also tests Enter
    // further down.
    get<CommandButton>("btnGo").setEnabled(false);
    get<TextBox>("txtBox").setEnabled(false);
    get<CheckBox>("chkTick").setEnabled(false);
    input(Input::Kind::Click, "btnGo");
    input(Input::Kind::TypeText, "txtBox", "typed");
    input(Input::Kind::Click, "chkTick");
    input(Input::Kind::Focus, "cmbList");
    input(Input::Kind::Enter);
    EXPECT_TRUE(log.empty()) << "neither the click, the typing nor Enter's default button ran";
    EXPECT_EQ("", get<TextBox>("txtBox").text());
    EXPECT_FALSE(get<CheckBox>("chkTick").ticked());
    input(Input::Kind::ShiftTab);
    EXPECT_EQ("btnTab", focus()) << "back from cmbList past txtBox and btnGo, wrapping";
    // Shows that the disabled state was what held the click back: the same click now logs its one
    // "go".
    get<CommandButton>("btnGo").setEnabled(true);
    input(Input::Kind::Click, "btnGo");
    EXPECT_EQ((std::vector<std::string>{"go"}), log);
}

TEST_F(ToolkitTest, TheProgramEndsWhenItsLastWindowCloses) {
    EXPECT_FALSE(app.ended());
    // frmTest is the only form loaded, so closing it is what ends the program.
    input(Input::Kind::CloseBox);
    EXPECT_TRUE(app.ended());
    EXPECT_FALSE(app.isLoaded("frmTest"));
}

TEST_F(ToolkitTest, AFormUnloadedByItsOwnHandlerLivesUntilTheEventEnds) {
    get<CommandButton>("btnGo").onClick = [this] {
        // Taken before the unload, because form() gives the new form afterwards. Reading the name
        // through it at the end is the point of the test: the old form must outlast its running
        // handler.
        Form& old = form();
        app.unload("frmTest");
        app.show("frmTest"); // a fresh one, as a reset does
        log.push_back(old.name() + " still readable");
    };
    input(Input::Kind::Click, "btnGo");
    EXPECT_EQ((std::vector<std::string>{"frmTest still readable"}), log);
    EXPECT_TRUE(app.isLoaded("frmTest"));
    EXPECT_EQ("", get<TextBox>("txtBox").text()) << "the new form starts afresh";
}

} // namespace
