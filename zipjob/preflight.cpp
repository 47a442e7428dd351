// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "zipjob/preflight.h"

#include "platform/utf8.h"
#include "window/main_window.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace corvane {

namespace {

using toolkit::MessageBoxAnswer;
using toolkit::MessageBoxButtons;

// Bytes of 0x80 and up, as UTF-8 uses beyond ASCII, are negative where char is signed; without the
// cast they would count as control characters and such names would be refused.
bool isControl(char c) {
    return static_cast<unsigned char>(c) < 0x20;
}

bool holdsQuote(std::string_view text) {
    return text.find('"') != std::string_view::npos;
}

bool holdsControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), isControl);
}

// The text with each control character written as [0xNN], so that a message box
// can show where it is.
std::string showControlCharacters(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        if (!isControl(c)) {
            shown += c;
            continue;
        }
        char code[8];
        // Only codes below 0x20 get here, so two hex digits always do: a tab becomes [0x09], six
        // characters and a NUL, within the eight of the buffer.
        std::snprintf(code, sizeof code, "[0x%02X]", static_cast<unsigned>(c));
        shown += code;
    }
    return shown;
}

// Empty parts are kept and there is always at least one: "D:\Zips\" gives "D:", "Zips" and "", and
// an empty text gives one empty part, so a caller may take front() unasked.
std::vector<std::string> splitAtBackslashes(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\\', start);
        parts.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

bool SourceAndLabelGiven(MainWindow& w) {
    if (!w.TxtSrc.text().empty() && !w.txtSpecificBackupFileName.text().empty())
        return true;
    w.program.message({"Either the Source Path or Backup File Label is blank.", "",
                       "Please Enter Appropriate Data!"});
    return false;
}

bool RefuseUnsafeText(MainWindow& w, const std::string& zipFile, const std::string& source) {
    // The zip file is looked at before the source, and the first fault found ends the check, so
    // the user gets one message even when both texts are at fault.
    for (const std::string* text : {&zipFile, &source}) {
        if (holdsQuote(*text)) {
            w.program.message(
                {"The backup cannot start: a path or name may not hold a double quote (\").", "",
                 *text});
            return true;
        }
        if (holdsControlCharacter(*text)) {
            w.program.message(
                {"The backup cannot start: a path or name may not hold a control character.", "",
                 showControlCharacters(*text)});
            return true;
        }
    }
    return false;
}

// Decoding first makes substr count characters, where a cut after one byte could split a letter.
// "D:\Zips" gives "D:\"; an empty destination gives ":\".
std::string DriveRootOf(std::string_view destination) {
    const std::u32string characters = platform::utf8::decode(destination);
    return platform::utf8::encode(std::u32string_view(characters).substr(0, 1)) + ":\\";
}

void CheckDestinationDrive(MainWindow& w, std::string_view driveRoot) {
    const std::string message =
        "The default Drive, " + std::string(driveRoot) + " , doesn't exist.";
    if (w.program.system.files().FolderExists(driveRoot))
        return;
    w.program.message({message, "", "Please select appropriate drive before trying again."});
    // The flag is touched only on failure, so an earlier true or false stands when the folder
    // exists; the job reads it right after this call to decide whether to go on.
    w.program.variables.DriveExists = false;
}

void MakeSureDirectoryTreeExists(MainWindow& w) {
    const std::string folder = w.txtDefaultPath.text();
    const platform::FileSystem& files = w.program.system.files();
    if (files.FolderExists(folder))
        return;
    const MessageBoxAnswer answer = w.program.message(
        {"The default folder, " + folder + " , doesn't exist.", "Would you like it created?"},
        MessageBoxButtons::YesNo, MessageBoxAnswer::Yes);
    // Any answer other than Yes counts as a refusal, and no second message follows, as the user
    // has just decided it.
    if (answer != MessageBoxAnswer::Yes) {
        w.program.variables.DestinationReady = false;
        return;
    }
    const std::vector<std::string> parts = splitAtBackslashes(folder);
    // The first part, such as "D:", gets its backslash here and is not itself tested or created.
    // For "D:\Zips\Bob" the loop then tries D:\Zips and D:\Zips\Bob, parents first, since each
    // folder needs its parent to exist.
    std::string path = platform::FileSystem::BuildPath(parts.front(), "\\");
    for (size_t i = 1; i < parts.size(); ++i) {
        path = platform::FileSystem::BuildPath(path, parts[i]);
        // Levels already there are passed over, so only the missing end of the path is created.
        if (files.FolderExists(path))
            continue;
        if (const platform::Status created = files.CreateFolder(path); !created) {
            w.program.message(
                {"The folder " + folder + " could not be created.", created.error().text});
            // Levels created before the failing one are left in place; the next attempt finds them
            // and goes on from there.
            w.program.variables.DestinationReady = false;
            return;
        }
    }
}

} // namespace corvane
