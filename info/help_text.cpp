// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "info/info_texts.h"
#include "info/text_layout.h"
#include "info/zip_tool_note.h"

namespace corvane {

// Builds the help text from sections of paragraphs and returns it as one string through
// composeSections. A paragraph with several strings is a small block: the first serves as its
// title and the others follow on lines of their own, with no empty line between. Neighbouring
// literals without a comma are one line, so a missing comma joins two lines and a missing space
// joins two words. One sentence comes from ZipToolNote, which differs by system; it is turned into
// a std::string because a literal and a string_view cannot be added with +.
std::string HelpText() {
    const std::vector<Section> sections = {
        {"PREREQUISITES",
         {{{"To use this application, the following are required: "}},
          {{"1.  WinZip must be installed in its default directory c:\\Program Files\\WinZip."}},
          {{"2.  The WinZip Command Line Support Add-on must also be installed in the default "
            "WinZip "
            "directory."}},
          {{"The program must find both installed in that default directory. " +
            std::string(ZipToolNote())}},
          {{"Anyone using WinZip beyond its 21-day evaluation period should buy a WinZip license."},
           2}}},
        {"OVERVIEW",
         {{{"Corvane is for backing up, or creating a redundant copy of, data files. It is not "
            "meant "
            "for backing up whole PC systems."}},
          {{"WinZip's Command Line Support Add-on serves this purpose well, and it is free for "
            "WinZip "
            "users from the vendor's web site."}},
          {{"Do not use this program to back up complete systems, or partitions that hold an "
            "active "
            "operating system."}},
          {{"With Versioning on, the month is part of the zip file name, so each month's backup "
            "goes "
            "into a zip file of its own (see VERSIONING)."}}}},
        {"CAVEATS",
         {{{"1.  A zip file that would grow past the operating system's file-size limit stops the "
            "zip, "
            "and no new zip file is created; an earlier one stays as it was."}},
          {{"2.  Best results are obtained by keeping the zipped files small."}},
          {{"3.  Files that are being written while they are zipped are not included in the zip "
            "file; "
            "Corvane names them when the backup ends."}}}},
        {"DIRECTIONS",
         {{{"Specific Directory", "1.  Click Browse to select the directory to be zipped.",
            "2.  Enter a descriptive Backup File Label.", "3.  Turn Versioning off if desired.",
            "4.  Verify \"Backup Path, File:\" and \"To Be Backed Up\".", "5.  Click ZIP."}},
          {{"My Documents Folder for Specific User",
            "1.  Click Browse to get the list of user profiles (the users who have logged on to "
            "this "
            "computer), and pick one.",
            "2.  Turn Versioning off if desired.",
            "3.  Verify \"Backup Path, File:\" and \"To Be Backed Up\".", "4.  Click ZIP."}}}},
        {"BUTTONS",
         {{{"Reset", "Resets ALL to default values."}},
          {{"Browse: Specific Directory",
            "Lets you browse to and select any directory to be zipped."}},
          {{"Browse: My Documents Folder for Specific User",
            "Provides the list of users who have a profile and a Documents folder."}},
          {{"Browse: Destination Path", "Lets you select the directory that receives the zip "
                                        "files. Typing a path into the text "
                                        "box works as well: the Browse button is not required."}},
          {{"Default: Destination Path",
            "Makes the current destination the default. The default is %HomeDrive%\\Backup Zips, "
            "where %HomeDrive% is the root of the drive the operating system booted from."}},
          {{"ZIP",
            "Zips the path shown in \"To Be Backed Up\" into the file shown in \"Backup Path, "
            "File:\", inside the destination path."}}}},
        {"VERSIONING",
         {{{"The month is added to the file name, so that several months of backups can be kept "
            "side "
            "by side. Versioning is on by default."}}}},
        {"FILE NAME",
         {{{"Year",
            "The year defaults to the year of the system date and is added to the zip file name."}},
          {{"Month",
            "The month defaults to the month of the system date and is added to the zip file "
            "name only when Versioning is selected."}}}},
    };
    // The order of the list is the order on screen. The paragraph on the WinZip license asks for 2
    // empty lines and so gets three line breaks before it, where the others get two. "Reset" and
    // its explanation, two strings of one paragraph, are parted by a single line break. Step
    // numbers are plain text: adding a step means renumbering those after it by hand, and
    // DIRECTIONS starts again at 1 in each of its paragraphs. The same goes for "(see
    // VERSIONING)", which has to follow a change of that heading.
    return composeSections(sections);
}

} // namespace corvane
