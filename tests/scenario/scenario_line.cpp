// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "scenario/scenario_line.h"

#include "toolkit/controls.h"

#include <cstdio>
#include <stdexcept>

#include "support/local_date.h"
#include "support/test_host.h"

namespace testing_support {

namespace {

using namespace toolkit;

// What the zip tool puts in the name of a copy it restores beside a file:
// today's date on the machine's own clock, which the scenario's date is not.
std::string restoredToday() {
    const platform::Date today = localToday();
    // The text needs 19 characters for a four-digit year, and snprintf cuts at the buffer's end
    // whatever the numbers are.
    char text[48];
    std::snprintf(text, sizeof text, "restored %04d-%02d-%02d", today.year, today.month, today.day);
    return text;
}

// Replaces the markers in one pass from left to right. An inserted value is not scanned again, and
// a brace that starts no known marker stays as plain text.
std::string substitute(const std::string& text) {
    // The table is built at the first call and kept, so {RESTORED} holds the date of that moment
    // for the rest of the process. {NUL} needs the counted constructor, since a plain literal
    // would end at the zero and give an empty string.
    static const std::pair<const char*, std::string> names[] = {
        {"{CRLF}", "\r\n"},
        {"{CR}", "\r"},
        {"{LF}", "\n"},
        {"{TAB}", "\t"},
        {"{NUL}", std::string(1, '\0')},
        {"{QUOTE}", "\""},
        {"{UNREADABLE}", unreadableReason()},
        {"{RESTORED}", restoredToday()}};
    std::string out;
    // The header has no increment because the step varies: a whole marker when one matches,
    // otherwise one character.
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [name, value] : names) {
            const std::string_view key(name);
            // Near the end of the text compare sees only what is left, which is then unequal to a
            // longer key. The closing brace keeps {CR} from matching the start of {CRLF}, so the
            // table's order does not matter.
            if (text.compare(i, key.size(), key) == 0) {
                out += value;
                i += key.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

std::string yesNo(bool value) {
    return value ? "yes" : "no";
}

std::string kindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::TextBox:
        return "TextBox";
    case ControlKind::ComboBox:
        return "ComboBox";
    case ControlKind::ListBox:
        return "ListBox";
    case ControlKind::CheckBox:
        return "CheckBox";
    case ControlKind::OptionButton:
        return "OptionButton";
    case ControlKind::CommandButton:
        return "CommandButton";
    case ControlKind::Label:
        return "Label";
    case ControlKind::Frame:
        return "Frame";
    case ControlKind::ProgressBar:
        return "ProgressBar";
    }
    // Reached only by a value outside the kinds above; with no default label, a compiler can warn
    // of a new kind that is not listed.
    return "?";
}

// Eight upper-case digits with leading zeros, so 255 reads 000000FF; a colour that is not set
// reads "-".
std::string hex(std::optional<Colour> colour) {
    if (!colour)
        return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%08X", *colour);
    return text;
}

// Gives face, size and weight, such as "Arial,8.25,bold". The size has two decimals even when
// whole, and underline is named only when set.
std::string fontText(const Font& font) {
    char points[16];
    std::snprintf(points, sizeof points, "%.2f", font.points);
    return font.face + "," + points + "," + (font.bold ? "bold" : "regular") +
           (font.underline ? ",underline" : "");
}

// Items are not escaped, so one item "a,b" reads the same as the two items a and b.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i)
        out += (i > 0 ? "," : "") + items[i];
    return out;
}

} // namespace

// Splits by hand, one character at a time. A line that is blank or only a comment comes back with
// an empty command, which readers of a scenario must pass over.
ScenarioLine ScenarioLine::parse(const std::string& text, int number) {
    ScenarioLine line;
    line.number = number;
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : text) {
        // Quotes are dropped and may open in mid-word: caption="Source Path:" is one argument.
        // Marking the word as begun makes "" an empty argument instead of nothing.
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
            continue;
        }
        // A "#" ends the line even inside an unquoted word, so a#b leaves a.
        if (!quoted && c == '#')
            break;
        if (!quoted && (c == ' ' || c == '\t')) {
            // Markers are replaced only once the word is cut out, so a {QUOTE} or {TAB} can
            // neither open a quotation nor split the word.
            if (inWord)
                words.push_back(substitute(word));
            word.clear();
            inWord = false;
            continue;
        }
        word += c;
        inWord = true;
    }
    // The last word has no blank behind it to end it. This also takes the word that a comment cut
    // short, and one whose quote was left open.
    if (inWord)
        words.push_back(substitute(word));
    if (!words.empty()) {
        line.command = words.front();
        line.arguments.assign(words.begin() + 1, words.end());
    }
    return line;
}

// A missing argument throws instead of giving an empty text; runLines turns the exception into a
// failure of that line. Commands with optional arguments ask size() first.
const std::string& ScenarioLine::argument(size_t i) const {
    if (i >= arguments.size())
        throw std::runtime_error(command + " needs more arguments");
    return arguments[i];
}

bool ScenarioLine::has(const std::string& word) const {
    for (const std::string& argument : arguments) {
        if (argument == word)
            return true;
    }
    return false;
}

// Only the first "=" parts the two, so a value may hold more of them. Without one the whole
// argument is the key and the value is empty.
std::pair<std::string, std::string> splitKeyValue(const std::string& argument) {
    const size_t equals = argument.find('=');
    if (equals == std::string::npos)
        return {argument, ""};
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

std::string controlText(const Control& control) {
    if (const auto* box = dynamic_cast<const TextBox*>(&control))
        return box->text();
    if (const auto* combo = dynamic_cast<const ComboBox*>(&control))
        return combo->text();
    return control.caption();
}

// Every property becomes text so that a scenario can compare it as written. One that the control's
// kind does not have reads "-", and an unknown key gives a text that names it, which then shows up
// in the failed comparison.
std::string controlProperty(const Control& control, const std::string& key) {
    const Appearance& look = control.appearance();
    if (key == "kind")
        return kindName(control.kind());
    if (key == "text")
        return controlText(control);
    if (key == "caption")
        return control.caption();
    if (key == "tooltip")
        return look.tooltip;
    if (key == "rect")
        return std::to_string(look.rect.left) + "," + std::to_string(look.rect.top) + "," +
               std::to_string(look.rect.width) + "," + std::to_string(look.rect.height);
    if (key == "parent")
        return look.parent.empty() ? "-" : look.parent;
    if (key == "visible")
        return yesNo(control.visible());
    if (key == "enabled")
        return yesNo(control.enabled());
    if (key == "value") {
        if (const auto* box = dynamic_cast<const CheckBox*>(&control))
            return yesNo(box->ticked());
        if (const auto* option = dynamic_cast<const OptionButton*>(&control))
            return yesNo(option->selected());
        return "-";
    }
    if (key == "items") {
        if (const auto* combo = dynamic_cast<const ComboBox*>(&control))
            return joined(combo->items());
        if (const auto* list = dynamic_cast<const ListBox*>(&control))
            return joined(list->items());
        return "-";
    }
    if (key == "index") {
        if (const auto* combo = dynamic_cast<const ComboBox*>(&control))
            return std::to_string(combo->listIndex());
        if (const auto* list = dynamic_cast<const ListBox*>(&control))
            return std::to_string(list->listIndex());
        return "-";
    }
    if (key == "align")
        return look.alignment == Alignment::Right    ? "right"
               : look.alignment == Alignment::Center ? "center"
                                                     : "left";
    if (key == "border")
        return yesNo(look.border);
    // A control without a font of its own reads "form".
    if (key == "font")
        return look.font ? fontText(*look.font) : "form";
    if (key == "back")
        return hex(look.background);
    if (key == "fore")
        return hex(look.foreground);
    if (key == "boxright")
        return yesNo(look.boxOnTheRight);
    if (key == "sorted")
        return yesNo(look.sorted);
    if (key == "multiselect")
        return yesNo(look.multiSelect);
    return "unknown property " + key;
}

std::string formProperty(const Form& form, const std::string& key) {
    const FormAppearance& look = form.appearance();
    if (key == "caption")
        return look.caption;
    if (key == "size")
        return std::to_string(look.clientWidth) + "," + std::to_string(look.clientHeight);
    if (key == "border")
        return look.border == BorderStyle::FixedSingle ? "fixed" : "sizable";
    // "close" is always listed, so a form with both other buttons reads "min,max,close" and one
    // with neither reads "close".
    if (key == "buttons")
        return std::string(look.minimizeButton ? "min," : "") +
               (look.maximizeButton ? "max," : "") + "close";
    if (key == "taskbar")
        return yesNo(look.showInTaskbar);
    if (key == "position") {
        char text[64];
        // %g writes no needless zeros: 120 reads "120" and 7.5 reads "7.5".
        std::snprintf(text, sizeof text, "%g,%g", form.left(), form.top());
        return text;
    }
    if (key == "default") {
        const CommandButton* button = form.defaultButton();
        return button == nullptr ? "-" : button->name();
    }
    if (key == "taborder")
        return joined(form.tabOrder());
    if (key == "font")
        return fontText(look.font);
    if (key == "back")
        return hex(look.background);
    if (key == "visible")
        return yesNo(form.visible());
    return "unknown property " + key;
}

} // namespace testing_support
