// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "scenario/scenario_runner.h"

#include "scenario/scenario_line.h"
#include "scenario/scenario_step.h"
#include "support/file_times.h"
#include "support/harness.h"
#include "support/host_path.h"
#include "support/no_dac.h"
#include "support/zip_contents.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace testing_support {

namespace {

using toolkit::Input;
using toolkit::MessageBoxAnswer;
using toolkit::MessageBoxButtons;

// "txtUsers" is on frmCorvane; "frmHelp.txtHelp" names its form.
std::pair<std::string, std::string> formAndControl(const std::string& name) {
    // Only the first dot parts the name, so a.b.c means control b.c on form a.
    const size_t dot = name.find('.');
    if (dot == std::string::npos)
        return {"frmCorvane", name};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// Records the failure itself and returns null, so a caller only has to leave out its check.
toolkit::Control* findControl(const Step& step, const std::string& name) {
    const auto [form, control] = formAndControl(name);
    toolkit::Form* loaded = step.harness.form(form);
    // A form that is not loaded and a control that is not on it end in the same failure, hence the
    // question in its text.
    toolkit::Control* found = loaded == nullptr ? nullptr : loaded->find(control);
    if (found == nullptr)
        step.fail("no control " + name + " (is " + form + " loaded?)");
    return found;
}

std::string yesNo(bool value) {
    return value ? "yes" : "no";
}

// Any word but Yes and No counts as Ok.
MessageBoxAnswer answerNamed(const std::string& name) {
    if (name == "Yes")
        return MessageBoxAnswer::Yes;
    if (name == "No")
        return MessageBoxAnswer::No;
    return MessageBoxAnswer::Ok;
}

// The entries of a host folder, sorted, or a failure.
std::vector<std::string> folderEntries(const Step& s, const std::string& windowsFolder) {
    std::vector<std::string> names;
    std::error_code error;
    // The overloads that take an error code do not throw; the loop stops at the first error, and
    // the check after it makes that one failure instead of a partial list.
    for (std::filesystem::directory_iterator
             entry(fsPath(s.harness.hostPath(windowsFolder)), error),
         end;
         !error && entry != end; entry.increment(error))
        names.push_back(utf8Path(entry->path().filename()));
    if (error) {
        s.fail("cannot list " + windowsFolder);
        return {};
    }
    // A directory is read in no set order, so the names are sorted before anything compares them.
    std::sort(names.begin(), names.end());
    return names;
}

// Joins the arguments from the given one to the last. With none left the result is empty, which is
// how a scenario says that it expects an empty list.
std::string joinedArguments(const Step& s, size_t first, const std::string& separator) {
    std::string joined;
    for (size_t i = first; i < s.line.size(); ++i)
        joined += (i > first ? separator : "") + s.arg(i);
    return joined;
}

// Maps each command's name to the function that runs it. Expected messages and folder dialogs are
// queued by their own commands and must stand before the act that brings them up. Checks record a
// mismatch and let the scenario go on.
CommandTable actsAndChecks() {
    return {
        {"reset-counts", [](const Step& s) { s.harness.resetCounts(); }},

        // Message boxes expected by the next act.
        {"message",
         [](const Step& s) {
             // message OK|YesNo <answer> "line" "line" ...
             std::string text;
             // The message's lines start at the third argument and are joined as the message box
             // has them: "a" "b" becomes a, CR LF, b.
             for (size_t i = 2; i < s.line.size(); ++i)
                 text += (i > 2 ? "\r\n" : "") + s.arg(i);
             // Any first word other than YesNo means a box with a single OK button.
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
             // folder-dialog PATH [target]: the folder as reached through its
             // drive, or (target) the host folder behind every link on the way.
             if (s.arg(0) == "cancel") {
                 // An empty optional stands for a dialog that the user cancels.
                 s.harness.services().expectFolderDialog(std::nullopt);
                 return;
             }
             std::string host = s.harness.hostPath(s.arg(0));
             if (s.line.has("target")) {
                 std::error_code error;
                 // canonical follows every link and needs the folder to exist, so a missing one is
                 // an error here and no dialog is queued for it.
                 host = utf8Path(std::filesystem::canonical(fsPath(host), error));
                 if (error) {
                     s.fail("no folder behind " + s.arg(0));
                     return;
                 }
             }
             s.harness.services().expectFolderDialog(host);
         }},

        // Acts.
        {"start",
         [](const Step& s) { s.harness.start(s.line.size() > 0 ? s.arg(0) : "frmCorvane"); }},
        {"type",
         [](const Step& s) {
             // The pair has the form first, while the harness takes the control first and the form
             // last.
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
             // An index that is no number makes stoi throw, which runLines records as a failure of
             // this line.
             s.harness.pick(control, std::stoi(s.arg(1)), form);
         }},
        {"pick-more",
         [](const Step& s) {
             const auto [form, control] = formAndControl(s.arg(0));
             s.harness.pickMore(control, std::stoi(s.arg(1)), form);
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
             // Every name other than the three tested here is taken as Tab.
             const Input::Kind kind = key == "Enter"       ? Input::Kind::Enter
                                      : key == "Escape"    ? Input::Kind::Escape
                                      : key == "Shift+Tab" ? Input::Kind::ShiftTab
                                                           : Input::Kind::Tab;
             s.harness.key(kind, form);
         }},
        {"close", [](const Step& s) { s.harness.closeBox(s.arg(0)); }},

        // Checks.
        {"expect",
         [](const Step& s) {
             // A null control was already reported by findControl, so there is nothing to add.
             if (toolkit::Control* c = findControl(s, s.arg(0)))
                 s.expectEqual(s.arg(0), s.arg(1), controlText(*c));
         }},
        {"expect-control",
         [](const Step& s) {
             if (toolkit::Control* c = findControl(s, s.arg(0))) {
                 // Each key=value is compared by itself, so one line can report several
                 // differences at once.
                 for (size_t i = 1; i < s.line.size(); ++i) {
                     const auto [key, value] = splitKeyValue(s.arg(i));
                     s.expectEqual(s.arg(0) + " " + key, value, controlProperty(*c, key));
                 }
             }
         }},
        {"expect-form",
         [](const Step& s) {
             toolkit::Form* form = s.harness.form(s.arg(0));
             // Leaving here keeps the loop below from using a form that is not there.
             if (form == nullptr)
                 return s.fail(s.arg(0) + " is not loaded");
             for (size_t i = 1; i < s.line.size(); ++i) {
                 const auto [key, value] = splitKeyValue(s.arg(i));
                 s.expectEqual(s.arg(0) + " " + key, value, formProperty(*form, key));
             }
         }},
        {"expect-items",
         [](const Step& s) {
             // Both sides are lists joined by commas, so the items may be given as separate
             // arguments or as one with commas in it.
             if (toolkit::Control* c = findControl(s, s.arg(0)))
                 s.expectEqual(s.arg(0) + " items", joinedArguments(s, 1, ","),
                               controlProperty(*c, "items"));
         }},
        {"expect-selected",
         [](const Step& s) {
             // expect-selected LIST INDEX...: exactly these items are selected.
             const auto* list = dynamic_cast<toolkit::ListBox*>(findControl(s, s.arg(0)));
             // The cast gives null both for a control of another kind and for one not found; the
             // latter has then been reported by findControl as well.
             if (list == nullptr)
                 return s.fail(s.arg(0) + " is no list box");
             // The indices are compared as one text, such as "0,2", so the scenario must list them
             // in the order the list box gives them. No index at all means that nothing may be
             // selected.
             std::string selected;
             for (const int index : list->selectedIndices())
                 selected += (selected.empty() ? "" : ",") + std::to_string(index);
             s.expectEqual(s.arg(0) + " selected", joinedArguments(s, 1, ","), selected);
         }},
        {"expect-item-start",
         [](const Step& s) {
             // expect-item-start LIST INDEX "TEXT": the item begins so; what
             // follows (an archive's size, a time now) is the machine's.
             const auto* list = dynamic_cast<toolkit::ListBox*>(findControl(s, s.arg(0)));
             const size_t index = std::stoul(s.arg(1));
             // The bound also catches a negative index, which stoul turns into a huge number.
             if (list == nullptr || index >= list->items().size())
                 return s.fail(s.arg(0) + " has no item " + s.arg(1));
             const std::string& item = list->items()[index];
             // substr stops at the item's end, so an item shorter than the expected text is
             // compared whole and fails.
             s.expectEqual(s.arg(0) + " item " + s.arg(1), s.arg(2),
                           item.substr(0, s.arg(2).size()));
         }},
        {"expect-focus",
         [](const Step& s) {
             const std::string form = s.line.size() > 1 ? s.arg(1) : "frmCorvane";
             toolkit::Form* loaded = s.harness.form(form);
             // A form that is not loaded and a form without a focused control both read "-".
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
             // Asked first, so that a missing file is not mistaken for an empty one.
             if (!s.harness.exists(s.arg(0)))
                 return s.fail(s.arg(0) + " does not exist");
             s.expectEqual(s.arg(0), s.arg(1), s.harness.readFile(s.arg(0)));
         }},
        {"expect-modified",
         [](const Step& s) {
             const std::optional<int64_t> seconds = modifiedOf(s.harness.hostPath(s.arg(0)));
             if (!seconds)
                 return s.fail(s.arg(0) + " does not exist");
             // The time is compared as local text, so the scenario gives it in the machine's own
             // time zone.
             s.expectEqual("the time of " + s.arg(0), s.arg(1), localText(*seconds));
         }},
        {"expect-zip",
         [](const Step& s) {
             std::string actual;
             // The names stand in the order zipContents yields them, and the scenario has to list
             // them in that order.
             for (const auto& [name, data] : zipContents(s.harness.hostPath(s.arg(0))))
                 actual += (actual.empty() ? "" : ",") + name;
             s.expectEqual(s.arg(0) + " entries", joinedArguments(s, 1, ","), actual);
         }},
        {"expect-zip-entry",
         [](const Step& s) {
             // Looks the entry up by its exact name and compares all of its data, so a missing
             // entry and a wrong content give different failures.
             const auto entries = zipContents(s.harness.hostPath(s.arg(0)));
             const auto found = entries.find(s.arg(1));
             if (found == entries.end())
                 return s.fail(s.arg(0) + " has no entry " + s.arg(1));
             s.expectEqual(s.arg(0) + " " + s.arg(1), s.arg(2), found->second);
         }},
        {"expect-folder",
         [](const Step& s) {
             // Both sides are sorted, so the scenario may name the entries in any order. With no
             // names after the folder, the folder must be empty.
             std::vector<std::string> expected(s.line.arguments.begin() + 1,
                                               s.line.arguments.end());
             std::sort(expected.begin(), expected.end());
             std::string wanted;
             // "|" cannot occur in a Windows file name, so it parts the names without doubt.
             for (const std::string& name : expected)
                 wanted += (wanted.empty() ? "" : "|") + name;
             std::string found;
             for (const std::string& name : folderEntries(s, s.arg(0)))
                 found += (found.empty() ? "" : "|") + name;
             s.expectEqual(s.arg(0) + " entries", wanted, found);
         }},
        {"expect-command",
         [](const Step& s) {
             // Only the program started last is compared; expect-commands takes them all.
             const std::vector<std::string>& started = s.harness.commandLines();
             if (started.empty())
                 return s.fail("no program was started");
             s.expectEqual("command line", s.arg(0), started.back());
         }},
        {"expect-commands",
         [](const Step& s) {
             // All programs started, in order, one per line. Without arguments both texts are
             // empty when nothing was started, so the bare command checks just that.
             std::string started;
             for (const std::string& line : s.harness.commandLines())
                 started += (started.empty() ? "" : "\n") + line;
             s.expectEqual("command lines", joinedArguments(s, 0, "\n"), started);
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
             // Any pointer but the hourglass reads as Default.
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
}

const CommandTable& commands() {
    // Built once, at the first call. merge leaves out a name that the table already holds, so the
    // command from worldCommands wins over one of the same name here.
    static const CommandTable table = [] {
        CommandTable all = worldCommands();
        all.merge(actsAndChecks());
        return all;
    }();
    return table;
}

// After an act the pending failures are collected and the screen is compared. The prefix tests
// take in type-keys, type-list and pick-more; an act under another name must be added here, or its
// failures are reported only after a later act or at the end.
bool isAct(const std::string& command) {
    return command == "start" || command.rfind("type", 0) == 0 || command.rfind("pick", 0) == 0 ||
           command == "click" || command == "double-click" || command == "key" ||
           command == "close";
}

std::vector<ScenarioLine> readLines(std::istream& scenario) {
    std::vector<ScenarioLine> lines;
    int number = 0;
    for (std::string text; std::getline(scenario, text);) {
        // Blank lines and comments are counted before they are dropped, so the number in a failure
        // is the line's number in the file.
        ScenarioLine line = ScenarioLine::parse(text, ++number);
        if (!line.command.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

// Runs the lines in order on one harness, so each builds on the state the earlier ones left. A
// failed line does not stop the run, and one run reports all that went wrong; only a skip ends it
// early.
ScenarioOutcome runLines(const std::vector<ScenarioLine>& lines, const std::string& name,
                         Harness& harness, ScenarioScreen* screen) {
    ScenarioOutcome outcome;
    std::vector<std::string>& failures = outcome.failures;
    for (const ScenarioLine& line : lines) {
        const auto command = commands().find(line.command);
        if (command == commands().end()) {
            failures.push_back(name + " line " + std::to_string(line.number) +
                               ": unknown command " + line.command);
            continue;
        }
        // The step reaches the outcome's own failures and skip reason, which is how a command
        // hands back either one.
        const Step step{harness, line, failures, outcome.skipped};
        try {
            command->second(step);
        } catch (const std::exception& error) {
            // Covers missing arguments and numbers that do not parse: the line fails and the next
            // one still runs.
            step.fail(error.what());
        }
        // A command that set a reason ends the scenario at once. The scenario's name goes in
        // front, and failures found before it are kept.
        if (!outcome.skipped.empty()) {
            outcome.skipped = name + " " + outcome.skipped;
            return outcome;
        }
        if (isAct(line.command)) {
            // Taken right after the act, so that each failure is charged to the line that caused
            // it.
            for (const std::string& failure : harness.services().takeFailures())
                step.fail(failure);
            // Without a screen the list is empty and nothing is compared.
            for (const std::string& difference :
                 screen != nullptr ? screen->differences() : std::vector<std::string>{})
                step.fail("the screen shows " + difference);
        }
    }
    // What was raised since the last act belongs to no single line, so it is reported at the
    // scenario's end.
    for (const std::string& failure : harness.services().takeFailures())
        failures.push_back(name + " at its end: " + failure);
    return outcome;
}

// Texts through the pipe from a child run: each as its length, ':' and itself.
std::string pack(const ScenarioOutcome& outcome) {
    // The form comes first, then the skip reason, then the failures, and unpack relies on that
    // order. With both empty and one failure "bad" the result is 0:0:3:bad. Counted lengths let a
    // text hold colons and line breaks.
    std::string packed = std::to_string(outcome.form.size()) + ":" + outcome.form +
                         std::to_string(outcome.skipped.size()) + ":" + outcome.skipped;
    for (const std::string& failure : outcome.failures)
        packed += std::to_string(failure.size()) + ":" + failure;
    return packed;
}

// Reverses pack: 0:0:3:bad gives two empty texts and "bad".
ScenarioOutcome unpack(const std::string& packed) {
    std::vector<std::string> texts;
    for (size_t at = 0; at < packed.size();) {
        const size_t colon = packed.find(':', at);
        // There must be digits, and only digits, up to the colon. Anything else is not from pack,
        // so the whole output is shown as the one failure.
        if (colon == std::string::npos || colon == at ||
            packed.find_first_not_of("0123456789", at) != colon)
            return {{"the scenario's child run said: " + packed}, {}, {}};
        const size_t length = std::stoul(packed.substr(at, colon - at));
        texts.push_back(packed.substr(colon + 1, length));
        at = colon + 1 + length;
    }
    // pack writes the form and the skip reason even when they are empty, so fewer than two texts
    // means that the child never got as far as packing.
    if (texts.size() < 2)
        return {{"the scenario's child run said nothing"}, {}, {}};
    // The outcome has its failures first, while the packed texts have them last.
    return {std::vector<std::string>(texts.begin() + 2, texts.end()), texts[0], texts[1]};
}

// Root reads unreadable files; a scenario that makes one runs in a child
// process that cannot, and neither can the tools it starts.
bool needsNoDacOverride(const std::vector<ScenarioLine>& lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const ScenarioLine& line) { return line.command == "unreadable"; });
}

} // namespace

ScenarioOutcome runScenario(std::istream& scenario, const std::string& name,
                            const std::string& describedForm, ScenarioScreen* screen) {
    const std::vector<ScenarioLine> lines = readLines(scenario);
    Harness harness;
    if (screen != nullptr)
        screen->attach(harness);
    // One body serves both ways of running. The form is described inside it because a child
    // process changes only its own copy of the harness, and the parent gets nothing back but the
    // packed text.
    const auto run = [&] {
        ScenarioOutcome outcome = runLines(lines, name, harness, screen);
        // A skipped scenario stopped partway, so its form is not described.
        if (!describedForm.empty() && outcome.skipped.empty())
            outcome.form = describeForm(harness, describedForm);
        return outcome;
    };
    ScenarioOutcome outcome = needsNoDacOverride(lines)
                                  ? unpack(runWithoutDacOverride([&] { return pack(run()); }))
                                  : run();
    // The harness is local to this function, so the screen lets go of it before it is destroyed.
    if (screen != nullptr)
        screen->detach();
    return outcome;
}

// Gives the names without folder or extension, sorted so that the order is the same on every
// machine. A folder that cannot be read gives an empty list and no error.
std::vector<std::string> scenarioFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().extension() == ".scn")
            files.push_back(entry->path().stem().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// GoogleTest takes only letters, digits and underscores in the name of a parameterized test, so
// pick-list becomes pick_list. Two files that differ only in such characters would get the same
// name.
std::string scenarioTestName(const std::string& scenario) {
    std::string name = scenario;
    for (char& c : name) {
        // isalnum is undefined for negative values, which a plain char can have for bytes above
        // 127; the cast prevents that.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

// Writes one line for the form, one for each control in the form's own order, and one for the
// focus. A form that is not loaded gives a text saying so, not a failure.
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
        // An empty text is left out, quotes and all; printable is applied so that control
        // characters do not break up the line.
        if (!text.empty())
            out << "  \"" << printable(text) << "\"";
        if (!control->visible())
            out << "  (hidden)";
        // Only these two kinds have a yes or no for "value"; the others would read "-" and show a
        // box that is not there.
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
