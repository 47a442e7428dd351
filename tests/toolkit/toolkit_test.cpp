// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/scripted_services.h"
#include "toolkit/application.h"
#include "toolkit/bridged_services.h"
#include "toolkit/caption_shown.h"
#include "toolkit/desktop.h"
#include "toolkit/form_bridge.h"
#include "toolkit/screen_units.h"

#include <gtest/gtest.h>

namespace {

using namespace toolkit;

// A small window with one control of each kind that has handlers, which log
// every run of them.
class ToolkitTest : public testing::Test {
protected:
    // Declared before app, which is built on it, so that it is there first and goes last.
    testing_support::ScriptedServices services;
    Application app{services};
    std::vector<std::string> log;

    ToolkitTest() {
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
            // The tests rely on optYes being the selected one at the start: a first click on it
            // logs nothing, and Tab stops at it and not at optNo.
            yes.setInitiallySelected(true);
            box.onChange = [this, &box] { log.push_back("box:" + box.text()); };
            list.onClick = [this, &list] { log.push_back("list:" + list.text()); };
            yes.onClick = [this] { log.push_back("yes"); };
            no.onClick = [this] { log.push_back("no"); };
            tick.onClick = [this] { log.push_back("tick"); };
            go.onClick = [this] { log.push_back("go"); };
            // The log entry comes after sendTabs, so seeing it proves that the handler ran on to
            // its end. The captured text box belongs to the same form as the button.
            tabber.onClick = [this, &other, &a] {
                a.sendTabs(2);
                log.push_back("tabs sent");
                other.setText("x"); // no handler: logs nothing
            };
            // txtOther and lblLabel are left out and so are no tab stops. optNo stands before
            // optYes, which lets a test show that the unselected one is passed over.
            form->setTabOrder(
                {"btnGo", "txtBox", "cmbList", "optNo", "optYes", "chkTick", "btnTab"});
            form->setDefaultButton("btnGo");
            return form;
        });
        // Each test begins with frmTest loaded and shown.
        app.dispatch({Input::Kind::Start, "frmTest"});
    }

    // The form is looked up anew on each call, so after an unload and a show this is the fresh
    // one. It must be loaded, as the result is dereferenced unchecked.
    Form& form() { return *app.form("frmTest"); }
    template <class T> T& get(const char* name) { return form().get<T>(name); }
    std::string focus() { return form().focus() == nullptr ? "-" : form().focus()->name(); }
    void input(Input::Kind kind, const char* control = "", std::string text = {}, int index = -1) {
        app.dispatch({kind, "frmTest", control, std::move(text), index});
    }
};

TEST_F(ToolkitTest, ATextChangeRunsTheChangeHandlerOnlyWhenTheTextDiffers) {
    // Of each pair of equal changes, first by code and then by typing, only the first may log.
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
    // Neither the 7 set by code nor the 13 typed is an item, and neither counts as a selection.
    list.setText("7");
    input(Input::Kind::TypeListText, "cmbList", "13");
    EXPECT_TRUE(log.empty());
    list.setListIndex(1);
    input(Input::Kind::PickItem, "cmbList", {}, 0);
    // Clearing empties the text and takes the cursor back to -1, but must not add a third entry to
    // the log.
    list.clear();
    EXPECT_EQ((std::vector<std::string>{"list:02", "list:01"}), log);
    EXPECT_EQ("", list.text());
    EXPECT_EQ(-1, list.listIndex());
}

TEST_F(ToolkitTest, AnOptionButtonRunsItsClickOnlyWhenItBecomesSelected) {
    input(Input::Kind::Click, "optYes"); // already selected: nothing
    input(Input::Kind::Click, "optNo");
    EXPECT_FALSE(get<OptionButton>("optYes").selected()) << "the partner is deselected";
    // Selecting from code runs the click as well, but the second call finds the button already
    // selected and adds nothing.
    get<OptionButton>("optYes").select();
    get<OptionButton>("optYes").select();
    EXPECT_EQ((std::vector<std::string>{"no", "yes"}), log) << "the partner's handler never runs";
}

TEST_F(ToolkitTest, TickingAndShowingFromCodeRunNothingButAUserClickToggles) {
    auto& tick = get<CheckBox>("chkTick");
    // The box is ticked by code first, so the click further down has to turn it off again.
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
    // From txtBox the order runs cmbList, optNo, optYes, chkTick, and the first two have to be
    // passed over.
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
    // A text box is no button, so this Enter goes to the default button, btnGo. The later one has
    // btnTab focused and clicks that instead.
    input(Input::Kind::Focus, "txtBox");
    input(Input::Kind::Enter);
    input(Input::Kind::Focus, "btnTab");
    input(Input::Kind::Enter);
    EXPECT_EQ((std::vector<std::string>{"go", "tabs sent"}), log);
}

TEST_F(ToolkitTest, ADisabledControlIgnoresTheUserAndIsSkippedByTab) {
    get<CommandButton>("btnGo").setEnabled(false);
    get<TextBox>("txtBox").setEnabled(false);
    get<CheckBox>("chkTick").setEnabled(false);
    input(Input::Kind::Click, "btnGo");
    input(Input::Kind::TypeText, "txtBox", "typed");
    input(Input::Kind::Click, "chkTick");
    // The focus goes to an enabled control that is no button, so that Enter turns to the default
    // button, which is disabled here.
    input(Input::Kind::Focus, "cmbList");
    input(Input::Kind::Enter);
    EXPECT_TRUE(log.empty()) << "neither the click, the typing nor Enter's default button ran";
    EXPECT_EQ("", get<TextBox>("txtBox").text());
    EXPECT_FALSE(get<CheckBox>("chkTick").ticked());
    input(Input::Kind::ShiftTab);
    EXPECT_EQ("btnTab", focus()) << "back from cmbList past txtBox and btnGo, wrapping";
    get<CommandButton>("btnGo").setEnabled(true);
    input(Input::Kind::Click, "btnGo");
    EXPECT_EQ((std::vector<std::string>{"go"}), log);
}

TEST_F(ToolkitTest, TheProgramEndsWhenItsLastWindowCloses) {
    EXPECT_FALSE(app.ended());
    // frmTest is the only form loaded, so closing it leaves the program without a window.
    input(Input::Kind::CloseBox);
    EXPECT_TRUE(app.ended());
    EXPECT_FALSE(app.isLoaded("frmTest"));
}

TEST_F(ToolkitTest, AFormUnloadedByItsOwnHandlerLivesUntilTheEventEnds) {
    get<CommandButton>("btnGo").onClick = [this] {
        // The reference is taken before the unload and read after it, while the handler still
        // runs. That works only if the old form is kept until the event is over, even with a new
        // one of the same name in its place.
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

TEST_F(ToolkitTest, AModalWindowShownTakesTheInputOfEveryOtherUntilItGoes) {
    app.registerForm("frmAsk", [this](Application& a) {
        FormAppearance look;
        look.modal = true;
        // The test closes the window with Escape further down, which needs this.
        look.closesOnEscape = true;
        auto form = std::make_unique<Form>(a, "frmAsk", look);
        form->add<CommandButton>("btnAnswer", Appearance{}).onClick = [this] {
            log.push_back("answer");
        };
        return form;
    });
    app.show("frmAsk");
    // None of these three may reach frmTest while frmAsk is up. Had the close box worked, there
    // would be no text box left to look at below.
    input(Input::Kind::Click, "btnGo");
    input(Input::Kind::TypeText, "txtBox", "typed");
    input(Input::Kind::CloseBox);
    app.dispatch({Input::Kind::Click, "frmAsk", "btnAnswer"});
    EXPECT_EQ((std::vector<std::string>{"answer"}), log);
    EXPECT_EQ("", get<TextBox>("txtBox").text());
    // Escape takes the modal window away, and the same click on btnGo that was ignored before now
    // runs.
    app.dispatch({Input::Kind::Escape, "frmAsk"});
    input(Input::Kind::Click, "btnGo");
    EXPECT_EQ((std::vector<std::string>{"answer", "go"}), log);
}

TEST_F(ToolkitTest, AFormsUnloadRunsOnceWhateverSendsItAway) {
    // The ways share one application and each leaves the form unloaded, so every turn begins by
    // showing it again.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"its own code", [this] { app.unload("frmTest"); }},
        {"the close box", [this] { input(Input::Kind::CloseBox); }},
        {"the end of the program", [this] { app.end(); }},
    };
    for (const auto& [way, sendAway] : ways) {
        SCOPED_TRACE(way);
        app.show("frmTest");
        int unloads = 0;
        // The counter belongs to this turn alone, and the handler goes with the form that holds
        // it.
        form().onUnload = [&unloads] { ++unloads; };
        sendAway();
        // The form is already gone by now, so this second unload must not run the handler again.
        app.unload("frmTest");
        EXPECT_EQ(1, unloads);
        EXPECT_FALSE(app.isLoaded("frmTest"));
    }
}

// What the views draw from the model.

TEST(ScreenUnits, TwipsBecomeTheNearestPixelAtEachDpi) {
    struct Case {
        int twips;
        double dpi;
        int pixels;
    };
    // An inch has 1440 twips, so the result is twips * dpi / 1440, rounded. At 96 dpi 7 twips are
    // 0.47 pixels and become 0, while 8 are 0.53 and become 1. At 144 dpi 855 twips are 85.5
    // pixels and go up to 86.
    for (const Case& each :
         {Case{1440, 96, 96}, Case{15, 96, 1}, Case{7, 96, 0}, Case{8, 96, 1}, Case{855, 144, 86},
          Case{1095, 192, 146}, Case{-15, 96, -1}, Case{100, 120.5, 8}}) {
        EXPECT_EQ(each.pixels, pixelsOf(each.twips, each.dpi))
            << each.twips << " twips at " << each.dpi << " dpi";
    }
}

TEST(ScreenUnits, PixelsBecomeTheNearestTwipAtEachDpi) {
    struct Case {
        int pixels;
        double dpi;
        int twips;
    };
    // The other way round it is pixels * 1440 / dpi: 7 pixels at 192 dpi are 52.5 twips and go up
    // to 53.
    for (const Case& each : {Case{1, 96, 15}, Case{1024, 96, 15360}, Case{96, 144, 960},
                             Case{1, 144, 10}, Case{7, 192, 53}}) {
        EXPECT_EQ(each.twips, twipsOf(each.pixels, each.dpi))
            << each.pixels << " pixels at " << each.dpi << " dpi";
    }
}

TEST(ScreenUnits, AColourIsASystemColourByNumberOrAPlainOneByItsParts) {
    EXPECT_TRUE(isSystemColour(SystemColour::Desktop));
    // These are the numbers Windows itself gives its system colours, such as 15 for COLOR_BTNFACE.
    EXPECT_EQ(1, systemColourIndex(SystemColour::Desktop));
    EXPECT_EQ(15, systemColourIndex(SystemColour::ButtonFace));
    EXPECT_EQ(20, systemColourIndex(SystemColour::ThreeDHighlight));
    EXPECT_FALSE(isSystemColour(0x00C0FFEE));
    // Red is the lowest byte, so 0x00C0FFEE has red 0xEE, green 0xFF and blue 0xC0.
    EXPECT_EQ((Rgb{0xEE, 0xFF, 0xC0}), rgbOf(0x00C0FFEE)) << "written 0x00BBGGRR";
    EXPECT_EQ((Rgb{0, 0, 0}), rgbOf(0x00000000));
    EXPECT_EQ((Rgb{0xFF, 0xFF, 0xFF}), rgbOf(0x00FFFFFF));
}

TEST(CaptionShown, AnUprightCaptionStandsOneLetterALine) {
    struct Case {
        const char* caption;
        const char* lineBreak;
        const char* shown;
    };
    // Blanks at the ends are dropped, but one between letters gets a line of its own, and no break
    // follows the last letter. The accented letters are two bytes each in UTF-8 and must not be
    // split.
    for (const Case& each :
         {Case{"Help", "\n", "H\ne\nl\np"}, Case{"EULA", "\r\n", "E\r\nU\r\nL\r\nA"},
          Case{" ab ", "\n", "a\nb"}, Case{" ab ", "\r\n", "a\r\nb"}, Case{"a b", "\n", "a\n \nb"},
          Case{"", "\n", ""}, Case{"   ", "\r\n", ""}, Case{"x", "\n", "x"},
          Case{"\xC3\x89t\xC3\xA9", "\n", "\xC3\x89\nt\n\xC3\xA9"}}) {
        EXPECT_EQ(each.shown, oneLetterALine(each.caption, each.lineBreak))
            << "caption '" << each.caption << "'";
    }
}

TEST(CaptionShown, OnlyACommandButtonIsUprightOrLinkStyled) {
    testing_support::ScriptedServices services;
    Application app{services};
    // The form is never registered or shown; it only has to own the controls the caption functions
    // look at.
    Form form(app, "frmLooks", FormAppearance{});
    Font underlined;
    underlined.underline = true;
    struct Case {
        ControlKind kind;
        Rect rect;
        bool underline;
        bool upright;
        bool link;
    };
    const Rect tall{0, 0, 255, 1095};
    const Rect wide{0, 0, 1095, 375};
    // 510 is exactly twice 255 and is expected not to be upright, which pins the limit: a button
    // must be more than twice as tall as it is wide.
    const Rect twiceAsTall{0, 0, 255, 510};
    int number = 0;
    for (const Case& each : {Case{ControlKind::CommandButton, tall, false, true, false},
                             Case{ControlKind::CommandButton, wide, false, false, false},
                             Case{ControlKind::CommandButton, twiceAsTall, false, false, false},
                             Case{ControlKind::CommandButton, wide, true, false, true},
                             Case{ControlKind::CommandButton, tall, true, true, true},
                             Case{ControlKind::Label, tall, true, false, false},
                             Case{ControlKind::CheckBox, tall, false, false, false}}) {
        Appearance look;
        look.rect = each.rect;
        if (each.underline)
            look.font = underlined;
        const std::string name = "ctl" + std::to_string(++number);
        Control* control = nullptr;
        // The kind follows from the class that is added, so each has its own call. Whatever is
        // neither a button nor a label becomes a check box.
        if (each.kind == ControlKind::CommandButton)
            control = &form.add<CommandButton>(name, look);
        else if (each.kind == ControlKind::Label)
            control = &form.add<Label>(name, look);
        else
            control = &form.add<CheckBox>(name, look);
        control->setCaption("Go on");
        EXPECT_EQ(each.upright, isUpright(*control)) << name;
        EXPECT_EQ(each.link, isLinkStyled(*control)) << name;
        // The blank in the middle of the caption shows up as a line holding one space.
        EXPECT_EQ(each.upright ? "G\no\n \no\nn" : "Go on", captionShown(*control, "\n")) << name;
    }
}

// A window that logs what the bridge passes on to it, and its release.
struct LoggedWindow {
    std::string form;
    // The window does not own the log. It writes there up to its release, so the log must outlive
    // it.
    std::vector<std::string>* log;
    void syncControl(const Control& control) {
        log->push_back(form + " control " + control.name());
    }
    void syncPosition() { log->push_back(form + " position"); }
    void syncFocus() { log->push_back(form + " focus"); }
};

struct LoggedRelease {
    void operator()(LoggedWindow* window) const {
        // The entry is made before the delete because it reads the window's own fields.
        window->log->push_back(window->form + " released");
        delete window;
    }
};

class LoggedBridge : public FormBridge<LoggedWindow, LoggedRelease> {
public:
    LoggedBridge(Application& application, std::vector<std::string>& log)
        : FormBridge(application), m_log(log) {}
    void formShown(Form& form) override {
        // A form that already has a window keeps it, so showing it again makes no second one.
        if (windowOf(form.name()) == nullptr)
            keep(form, Owned(new LoggedWindow{form.name(), &m_log}));
    }
    void formUnloaded(Form& form) override { takeAway(form); }

private:
    // The windows are given the address of the vector itself. They can therefore still log their
    // release when the base class lets them go, after this member has ended.
    std::vector<std::string>& m_log;
};

TEST_F(ToolkitTest, TheBridgeKeepsOneWindowPerShownFormAndPassesItsChangesOn) {
    LoggedBridge bridge(app, log);
    EXPECT_EQ(nullptr, bridge.windowOf("frmTest")) << "shown before the bridge stood";
    // The bridge only hears of forms shown while it stands, so frmTest is sent away and shown
    // again to get a window.
    app.unload("frmTest");
    app.show("frmTest");
    LoggedWindow* window = bridge.windowOf("frmTest");
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(window, bridge.activeWindow());
    EXPECT_EQ(nullptr, bridge.windowOf("frmOther"));
    log.clear();
    // txtOther has no change handler, so the entry for it in the log can only come from the
    // bridge.
    get<TextBox>("txtOther").setText("changed");
    input(Input::Kind::Focus, "txtBox");
    EXPECT_EQ((std::vector<std::string>{"frmTest control txtOther", "frmTest focus"}), log);
    log.clear();
    app.unload("frmTest");
    EXPECT_EQ((std::vector<std::string>{"frmTest released"}), log);
    EXPECT_EQ(nullptr, bridge.windowOf("frmTest"));
    EXPECT_EQ(nullptr, bridge.activeWindow());
}

TEST_F(ToolkitTest, AGoneBridgeReleasesItsWindowsAndHearsNoMore) {
    {
        // The inner block ends the bridge while the form is still loaded. The release logged after
        // it thus comes from the bridge going and not from an unload.
        LoggedBridge bridge(app, log);
        app.unload("frmTest");
        app.show("frmTest");
        log.clear();
    }
    EXPECT_EQ((std::vector<std::string>{"frmTest released"}), log);
    log.clear();
    // The form has outlived the bridge, and neither a change to it nor its unload may reach the
    // released window.
    get<TextBox>("txtOther").setText("changed");
    app.unload("frmTest");
    EXPECT_EQ(std::vector<std::string>{}, log);
}

// A screen's services that answer as a user at the screen would: what they
// show is owned by the bridge's windows.
class ReachingServices : public BridgedServices<LoggedBridge> {
public:
    // This is a reference to the pointer, not a copy of it. The services can be built while there
    // is no bridge yet and find it once the pointer is set.
    explicit ReachingServices(LoggedBridge*& bridge) : BridgedServices(bridge) {}
    MessageBoxAnswer showMessageBox(const MessageBoxRequest&) override {
        return MessageBoxAnswer::Ok;
    }
    void mousePointerChanged(MousePointer) override {}
    std::optional<std::string> browseForFolder(const Form&) override { return std::nullopt; }
    using BridgedServices::activeWindow;
    using BridgedServices::windowOf;
};

class LoggedDesktop : public toolkit::Desktop<ReachingServices, LoggedBridge> {
public:
    explicit LoggedDesktop(std::vector<std::string>& log) {
        application().registerForm("frmOne", [](Application& a) {
            return std::make_unique<Form>(a, "frmOne", FormAppearance{});
        });
        // Shown before startBridge on purpose: the services must answer null while no bridge
        // stands, and this form gets no window from the bridge later.
        application().show("frmOne");
        EXPECT_EQ(nullptr, services().activeWindow()) << "no owner before the bridge stands";
        startBridge(log);
    }
};

TEST(DesktopParts, TheServicesFindTheBridgesWindowsOnceItStands) {
    // Declared before the desktop so that it is still there when the desktop goes and its windows
    // log their release.
    std::vector<std::string> log;
    LoggedDesktop desktop(log);
    EXPECT_EQ(nullptr, desktop.services().windowOf(*desktop.application().form("frmOne")))
        << "shown before the bridge stood";
    desktop.application().unload("frmOne");
    const Form& form = desktop.application().show("frmOne");
    // Without this check the two comparisons below would also hold if all the pointers were null.
    ASSERT_NE(nullptr, desktop.bridge().windowOf("frmOne"));
    EXPECT_EQ(desktop.bridge().windowOf("frmOne"), desktop.services().windowOf(form));
    EXPECT_EQ(desktop.bridge().windowOf("frmOne"), desktop.services().activeWindow());
}

} // namespace
