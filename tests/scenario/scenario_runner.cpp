// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "scenario/scenario_runner.h"

#include "scenario/scenario_line.h"
#include "support/harness.h"
#include "support/zip_contents.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

namespace testing_support {

namespace {

using toolkit::Input;
using toolkit::MessageBoxAnswer;
using toolkit::MessageBoxButtons;

struct Step {
    Harness& harness;
    const ScenarioLine& line;
    std::vector<std::string>& failures;

    void fail(const std::string& what) const {
        failures.push_back("line " + std::to_string(line.number) + ": " + what);
    }
    void expectEqual(const std::string& what, const std::string& expected,
                     const std::string& actual) const {
        if (expected != actual)
            fail(what + ": expected \"" + printable(expected) + "\", got \"" + printable(actual) +
                 "\"");
    }
    const std::string& arg(size_t i) const { return line.argument(i); }
};

// "txtUsers" is on frmCorvane; "frmHelp.txtHelp" names its form.
std::pair<std::string, std::string> formAndControl(const std::string& name) {
    const size_t dot = name.find('.');
    if (dot == std::string::npos)
        return {"frmCorvane", name};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

toolkit::Control* findControl(const Step& step, const std::string& name) {
    const auto [form, control] = formAndControl(name);
    toolkit::Form* loaded = step.harness.form(form);
    toolkit::Control* found = loaded == nullptr ? nullptr : loaded->find(control);
    if (found == nullptr)
        step.fail("no control " + name + " (is " + form + " loaded?)");
    return found;
}

std::string yesNo(bool value) {
    return value ? "yes" : "no";
}

MessageBoxAnswer answerNamed(const std::string& name) {
    if (name == "Yes")
        return MessageBoxAnswer::Yes;
    if (name == "No")
        return MessageBoxAnswer::No;
    return MessageBoxAnswer::Ok;
}

using Command = std::function<void(const Step&)>;

const std::map<std::string, Command>& commands() {
    static const std::map<std::string, Command> table = {
        // The world.
        {"today",
         [](const Step& s) {
             int year = 0, month = 0, day = 0;
             std::sscanf(s.arg(0).c_str(), "%d-%d-%d", &year, &month, &day);
             s.harness.setToday(year, month, day);
         }},
        {"login", [](const Step& s) { s.harness.facts().userName = s.arg(0); }},
        {"login-fails", [](const Step& s) { s.harness.facts().userNameFails = true; }},
        {"windows-directory-fails",
         [](const Step& s) { s.harness.facts().windowsDirectoryFails = true; }},
        {"system-drive",
         [](const Step& s) {
             if (!s.harness.system().prefix().setSystemDrive(s.arg(0)[0]))
                 s.fail("cannot set the system drive");
         }},
        {"drive", [](const Step& s) { s.harness.mapDrive(s.arg(0)[0]); }},
        {"folder", [](const Step& s) { s.harness.makeFolder(s.arg(0)); }},
        {"file",
         [](const Step& s) {
             s.harness.makeFile(s.arg(0), s.line.size() > 1 ? std::stoull(s.arg(1)) : 0);
         }},
        {"text", [](const Step& s) { s.harness.writeFile(s.arg(0), s.arg(1)); }},
        {"tools",
         [](const Step& s) {
             const bool winZip = s.line.has("winzip");
             const bool addOn = s.line.has("addon");
             s.harness.installTools(winZip, addOn);
         }},
        {"attributes",
         [](const Step& s) {
             // DOS attributes the way Wine keeps them: "0x26" in user.DOSATTRIB.
             const std::string& value = s.arg(1);
             if (::setxattr(s.harness.hostPath(s.arg(0)).c_str(), "user.DOSATTRIB", value.data(),
                            value.size(), 0) != 0)
                 s.fail("cannot set the attributes of " + s.arg(0));
         }},
        {"addon-exits",
         [](const Step& s) {
             // A stand-in for the add-on that only writes its one line of errors
             // (if given) and ends with this code.
             const std::string script = s.harness.root() + "/addon-exits-" + s.arg(0);
             std::string body = "#!/bin/sh\n";
             if (s.line.size() > 1)
                 body += "cat >&2 <<'END'\n" + s.arg(1) + "\nEND\n";
             writeHostFile(script, body + "exit " + s.arg(0) + "\n");
             ::chmod(script.c_str(), 0755);
             s.harness.installAddOn(script);
         }},
        {"screen",
         [](const Step& s) {
             s.harness.ui().setScreenSize(std::stoi(s.arg(0)) * 15, std::stoi(s.arg(1)) * 15);
         }},
        {"reset-counts", [](const Step& s) { s.harness.resetCounts(); }},

        // Message boxes expected by the next act.
        {"message",
         [](const Step& s) {
             // message OK|YesNo <answer> "line" "line" ...
             std::string text;
             for (size_t i = 2; i < s.line.size(); ++i)
                 text += (i > 2 ? "\r\n" : "") + s.arg(i);
             const bool yesNo = s.arg(0) == "YesNo";
             s.harness.expectMessageText(text, answerNamed(s.arg(1)),
                                         yesNo ? MessageBoxButtons::YesNo : MessageBoxButtons::Ok,
                                         yesNo ? MessageBoxAnswer::Yes : MessageBoxAnswer::Ok);
         }},
        {"message-winzip-missing",
         [](const Step& s) { s.harness.expectMessageText(winZipMissingText()); }},
        {"message-addon-missing",
         [](const Step& s) { s.harness.expectMessageText(addOnMissingText()); }},
        {"folder-dialog",
         [](const Step& s) {
             if (s.arg(0) == "cancel")
                 s.harness.services().expectFolderDialog(std::nullopt);
             else
                 s.harness.services().expectFolderDialog(s.harness.hostPath(s.arg(0)));
         }},

        // Acts.
        {"start", [](const Step& s) { s.harness.start(); }},
        {"type",
         [](const Step& s) {
             const auto [form, control] = formAndControl(s.arg(0));
             s.harness.type(control, s.arg(1), form);
         }},
        {"type-keys",
         [](const Step& s) {
             const auto [form, control] = formAndControl(s.arg(0));
             s.harness.typeKeys(control, s.arg(1), form);
         }},
        {"type-list", [](const Step& s) { s.harness.typeList(s.arg(0), s.arg(1)); }},
        {"pick",
         [](const Step& s) {
             const auto [form, control] = formAndControl(s.arg(0));
             s.harness.pick(control, std::stoi(s.arg(1)), form);
         }},
        {"click",
         [](const Step& s) {
             const auto [form, control] = formAndControl(s.arg(0));
             s.harness.click(control, form);
         }},
        {"double-click",
         [](const Step& s) {
             const auto [form, control] = formAndControl(s.arg(0));
             s.harness.doubleClick(control, std::stoi(s.arg(1)), form);
         }},
        {"key",
         [](const Step& s) {
             const std::string form = s.line.size() > 1 ? s.arg(1) : "frmCorvane";
             const std::string& key = s.arg(0);
             const Input::Kind kind = key == "Enter"       ? Input::Kind::Enter
                                      : key == "Shift+Tab" ? Input::Kind::ShiftTab
                                                           : Input::Kind::Tab;
             s.harness.key(kind, form);
         }},
        {"close", [](const Step& s) { s.harness.closeBox(s.arg(0)); }},

        // Checks.
        {"expect",
         [](const Step& s) {
             if (toolkit::Control* c = findControl(s, s.arg(0)))
                 s.expectEqual(s.arg(0), s.arg(1), controlText(*c));
         }},
        {"expect-control",
         [](const Step& s) {
             if (toolkit::Control* c = findControl(s, s.arg(0))) {
                 for (size_t i = 1; i < s.line.size(); ++i) {
                     const auto [key, value] = splitKeyValue(s.arg(i));
                     s.expectEqual(s.arg(0) + " " + key, value, controlProperty(*c, key));
                 }
             }
         }},
        {"expect-form",
         [](const Step& s) {
             toolkit::Form* form = s.harness.form(s.arg(0));
             if (form == nullptr)
                 return s.fail(s.arg(0) + " is not loaded");
             for (size_t i = 1; i < s.line.size(); ++i) {
                 const auto [key, value] = splitKeyValue(s.arg(i));
                 s.expectEqual(s.arg(0) + " " + key, value, formProperty(*form, key));
             }
         }},
        {"expect-items",
         [](const Step& s) {
             if (toolkit::Control* c = findControl(s, s.arg(0))) {
                 std::string expected;
                 for (size_t i = 1; i < s.line.size(); ++i)
                     expected += (i > 1 ? "," : "") + s.arg(i);
                 s.expectEqual(s.arg(0) + " items", expected, controlProperty(*c, "items"));
             }
         }},
        {"expect-focus",
         [](const Step& s) {
             const std::string form = s.line.size() > 1 ? s.arg(1) : "frmCorvane";
             toolkit::Form* loaded = s.harness.form(form);
             const toolkit::Control* focus = loaded == nullptr ? nullptr : loaded->focus();
             s.expectEqual("focus", s.arg(0), focus == nullptr ? "-" : focus->name());
         }},
        {"expect-measured",
         [](const Step& s) {
             s.expectEqual("measurements of " + s.arg(0), s.arg(1),
                           std::to_string(s.harness.measurements(s.arg(0))));
         }},
        {"expect-file",
         [](const Step& s) {
             if (!s.harness.exists(s.arg(0)))
                 return s.fail(s.arg(0) + " does not exist");
             s.expectEqual(s.arg(0), s.arg(1), s.harness.readFile(s.arg(0)));
         }},
        {"expect-zip",
         [](const Step& s) {
             std::string expected;
             for (size_t i = 1; i < s.line.size(); ++i)
                 expected += (i > 1 ? "," : "") + s.arg(i);
             std::string actual;
             for (const auto& [name, data] : zipContents(s.harness.hostPath(s.arg(0))))
                 actual += (actual.empty() ? "" : ",") + name;
             s.expectEqual(s.arg(0) + " entries", expected, actual);
         }},
        {"expect-zip-entry",
         [](const Step& s) {
             const auto entries = zipContents(s.harness.hostPath(s.arg(0)));
             const auto found = entries.find(s.arg(1));
             if (found == entries.end())
                 return s.fail(s.arg(0) + " has no entry " + s.arg(1));
             s.expectEqual(s.arg(0) + " " + s.arg(1), s.arg(2), found->second);
         }},
        {"expect-exists",
         [](const Step& s) {
             s.expectEqual(s.arg(0) + " exists", s.arg(1), yesNo(s.harness.exists(s.arg(0))));
         }},
        {"expect-loaded",
         [](const Step& s) {
             s.expectEqual(s.arg(0) + " loaded", s.arg(1),
                           yesNo(s.harness.form(s.arg(0)) != nullptr));
         }},
        {"expect-ended",
         [](const Step& s) {
             s.expectEqual("program ended", s.arg(0), yesNo(s.harness.ui().ended()));
         }},
        {"expect-pointer",
         [](const Step& s) {
             const bool hourglass =
                 s.harness.ui().mousePointer() == toolkit::MousePointer::Hourglass;
             s.expectEqual("pointer", s.arg(0), hourglass ? "Hourglass" : "Default");
         }},
        {"expect-messages",
         [](const Step& s) {
             s.expectEqual("message boxes shown", s.arg(0),
                           std::to_string(s.harness.services().shown().size()));
         }},
    };
    return table;
}

bool isAct(const std::string& command) {
    return command == "start" || command.rfind("type", 0) == 0 || command == "pick" ||
           command == "click" || command == "double-click" || command == "key" ||
           command == "close";
}

} // namespace

std::vector<std::string> runScenario(std::istream& scenario, const std::string& name) {
    Harness harness;
    return runScenario(scenario, name, harness);
}

std::vector<std::string> runScenario(std::istream& scenario, const std::string& name,
                                     Harness& harness) {
    std::vector<std::string> failures;
    int number = 0;
    for (std::string text; std::getline(scenario, text);) {
        ++number;
        const ScenarioLine line = ScenarioLine::parse(text, number);
        if (line.command.empty())
            continue;
        const auto command = commands().find(line.command);
        if (command == commands().end()) {
            failures.push_back(name + " line " + std::to_string(number) + ": unknown command " +
                               line.command);
            continue;
        }
        const Step step{harness, line, failures};
        try {
            command->second(step);
        } catch (const std::exception& error) {
            step.fail(error.what());
        }
        if (isAct(line.command)) {
            for (const std::string& failure : harness.services().takeFailures())
                step.fail(failure);
        }
    }
    for (const std::string& failure : harness.services().takeFailures())
        failures.push_back(name + " at its end: " + failure);
    return failures;
}

std::string describeForm(Harness& harness, const std::string& form) {
    toolkit::Form* loaded = harness.form(form);
    if (loaded == nullptr)
        return form + " is not loaded\n";
    std::ostringstream out;
    out << form << "  \"" << loaded->appearance().caption << "\"  left=" << loaded->left()
        << " top=" << loaded->top() << '\n';
    for (const auto& control : loaded->controls()) {
        out << "  " << control->name() << " [" << controlProperty(*control, "kind") << "]";
        const std::string text = controlText(*control);
        if (!text.empty())
            out << "  \"" << printable(text) << "\"";
        if (!control->visible())
            out << "  (hidden)";
        if (control->kind() == toolkit::ControlKind::CheckBox ||
            control->kind() == toolkit::ControlKind::OptionButton)
            out << "  " << (controlProperty(*control, "value") == "yes" ? "[x]" : "[ ]");
        if (control->kind() == toolkit::ControlKind::ComboBox ||
            control->kind() == toolkit::ControlKind::ListBox)
            out << "  items: " << controlProperty(*control, "items");
        out << '\n';
    }
    const toolkit::Control* focus = loaded->focus();
    out << "  focus: " << (focus == nullptr ? "-" : focus->name()) << '\n';
    return out.str();
}

} // namespace testing_support
