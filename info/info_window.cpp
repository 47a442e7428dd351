// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "info/info_window.h"

#include "info/info_texts.h"
#include "window/main_window.h"

namespace corvane {

namespace {

using namespace toolkit;

// Defines the help and licence windows as two registrations of one form class, along with the
// button handlers that open them. registerInfoWindows has to run before either handler, because
// the handlers reach a window only by its registered name. A click unloads a loaded window of that
// name and shows it again, and the form's load handler then puts the text into the box. This
// function gives the frame that both windows share.
FormAppearance windowLook(std::string_view caption) {
    FormAppearance look;
    look.caption = caption;
    look.clientWidth = 4950;
    look.clientHeight = 5130;
    look.border = BorderStyle::Sizable;
    look.startPosition = StartPosition::WindowsDefault;
    look.background = SystemColour::Desktop;
    return look;
}

// The text alone fills the window, so the window's title says what it is.
Appearance textLook(std::string_view caption) {
    Appearance look;
    look.spokenName = caption;
    look.rect = {120, 120, 4695, 4455};
    look.multiLine = true;
    look.verticalScrollBar = true;
    look.readOnly = true;
    look.tooltip = "Help for Halvorn";
    return look;
}

// The button's top at 4680 leaves 105 below the text box, which ends at 120 + 4455 = 4575; its
// bottom at 5055 stays within the client height of 5130.
Appearance buttonLook() {
    Appearance look;
    look.rect = {1800, 4680, 1215, 375};
    return look;
}

void showFresh(Program& program, std::string_view name) {
    if (program.ui.isLoaded(name))
        program.ui.unload(name);
    program.ui.show(name);
}

} // namespace

InfoWindow::InfoWindow(Application& application, std::string_view name, std::string_view caption,
                       std::string text)
    : Form(application, std::string(name), windowLook(caption)),
      txtHelp(add<TextBox>("txtHelp", textLook(caption))),
      btnClose(captioned(add<CommandButton>("btnClose", buttonLook()), "Close")) {
    setTabOrder({"txtHelp", "btnClose"});
    // The closure owns the text, so it lasts as long as the handler does, not just as long as the
    // constructor's argument.
    onLoad = [this, text = std::move(text)] { txtHelp.setText(text); };
    // Inside the constructor the parameters application and name hide the methods of the same
    // names, hence this-> in the handler.
    btnClose.onClick = [this] {
        if (visible())
            this->application().unload(this->name());
    };
}

void btnHelp_Click(Program& program) {
    showFresh(program, FormName::help);
}

void btnEULA_Click(Program& program) {
    showFresh(program, FormName::eula);
}

void btnWinZip_Click(Program& program) {
    (void)program.system.ShellExecuteOpen(vendorAddress());
}

void registerInfoWindows(Program& program) {
    // The help text is composed when the toolkit calls this factory, not at registration.
    program.ui.registerForm(std::string(FormName::help), [](Application& ui) {
        return std::make_unique<InfoWindow>(ui, FormName::help, "Halvorn HELP", HelpText());
    });
    program.ui.registerForm(std::string(FormName::eula), [](Application& ui) {
        return std::make_unique<InfoWindow>(ui, FormName::eula, "Halvorn EULA", EulaText());
    });
}

} // namespace corvane
