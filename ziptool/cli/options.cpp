// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/cli/options.h"

#include "zipprotocol/archive_comment.h"
#include "zipprotocol/restore_lines.h"
#include "zipprotocol/switches.h"

namespace ziptool {

namespace {

// Turns the command line into either a filled Options or a message saying why it was refused, and
// holds the help text. parseOptions() walks the arguments once, setting flags and collecting
// everything that is no switch in paths; combinations are judged only after that walk, so the
// order of switches does not matter. With -l, -x or -T the checks of readingOptions() apply,
// otherwise those at the end of parseOptions(). The order of the paths does matter: the zip file
// comes first.
constexpr char listSwitch = 'l';
constexpr char extractSwitch = 'x';
constexpr char testSwitch = 'T';
// A whole argument, unlike the single letters above, because a value follows it. It cannot be
// joined to others: "-xd" is refused as the unknown switch -d.
constexpr const char* folderSwitch = "-d";

// -l and -x read an archive: the zip file, then for -x the names to restore.
Parsed readingOptions(Options options, const std::vector<std::string>& paths) {
    // Each flag counts as 0 or 1, so a sum above 1 means at least two were given: -l with -T makes
    // 1 + 0 + 1 = 2 and is refused.
    if (int{options.list} + int{options.extract} + int{options.test} > 1)
        return {std::nullopt, "-l, -x and -T cannot be combined"};
    if (options.update || options.paths || options.recurse)
        return {std::nullopt, "-u, -p and -r write an archive; -l, -x and -T only read one"};
    // The first two say what to do with a differing file already there, and --conflicts writes
    // nothing it could apply to. At most one may be set; none is fine and keeps both files.
    if (int{options.replace} + int{options.skip} + int{options.conflicts} > 1)
        return {std::nullopt,
                "--replace, --skip and " + std::string(conflictsSwitch) + " cannot be combined"};
    // These three choose or examine entries for a restore, so a listing or a test given one of
    // them is refused instead of quietly ignoring it.
    if ((options.conflicts || options.exact || !options.except.empty()) && !options.extract)
        return {std::nullopt, std::string(conflictsSwitch) + ", " + std::string(exactSwitch) +
                                  " and " + std::string(exceptSwitch) + " go with -x"};
    if (options.conflicts && options.progress)
        return {std::nullopt,
                std::string(conflictsSwitch) + " restores nothing and has no progress to tell"};
    // Comes before paths[0] is read below, and before the check for a single path, so that a
    // missing zip file gets a message of its own.
    if (paths.empty())
        return {std::nullopt, "expected a zip file"};
    // Only -x may have more paths, which become entry names: "-l a.zip b.txt" is refused, while
    // "-x a.zip b.txt -d out" restores b.txt.
    if ((options.list || options.test) && paths.size() != 1)
        return {std::nullopt,
                options.list ? "-l takes a zip file alone" : "-T takes a zip file alone"};
    if (options.find && !options.list)
        return {std::nullopt, std::string(findSwitch) + " goes with -l"};
    if (options.mark && !options.list)
        return {std::nullopt, std::string(markSwitch) + " goes with -l"};
    // readArchive() answers --mark before it builds the name filter, so a text to find would have
    // no effect there.
    if (options.mark && options.find)
        return {std::nullopt, std::string(markSwitch) + " and " + std::string(findSwitch) +
                                  " cannot be combined"};
    // Catches a missing -d as well as one followed by an empty argument.
    if (options.extract && options.folder.empty())
        return {std::nullopt, "-x needs a folder to restore into (-d <folder>)"};
    options.zipFile = paths[0];
    // With the zip file alone this range is empty, and no names means that every entry is chosen.
    options.names.assign(paths.begin() + 1, paths.end());
    return {options, {}};
}

} // namespace

// The first argument that cannot be understood ends the walk with its message, and later ones are
// not looked at. Repeating a plain flag changes nothing; for -d and --find the last value wins,
// while --except adds a name each time.
Parsed parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    std::vector<std::string> paths;
    for (size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (argument == folderSwitch) {
            // Must come before ++at, which would otherwise step past the last argument. The value
            // is taken whatever it looks like: "-d -x" names a folder called -x and asks for no
            // restore.
            if (at + 1 == arguments.size())
                return {std::nullopt, "-d needs a folder"};
            options.folder = arguments[++at];
        } else if (argument == findSwitch) {
            if (at + 1 == arguments.size())
                return {std::nullopt, std::string(findSwitch) + " needs a text"};
            // An optional value, so that --find counts as given in the later checks whatever its
            // text is.
            options.find = arguments[++at];
        } else if (argument == exceptSwitch) {
            if (at + 1 == arguments.size())
                return {std::nullopt, std::string(exceptSwitch) + " needs a name"};
            // Moving at onto the name keeps the loop from reading it again as a switch or a path,
            // so names beginning with a dash can be left out too.
            options.except.push_back(arguments[++at]);
        } else if (argument == conflictsSwitch) {
            options.conflicts = true;
        } else if (argument == exactSwitch) {
            options.exact = true;
        } else if (argument == markSwitch) {
            options.mark = true;
        } else if (argument == "--replace") {
            options.replace = true;
        } else if (argument == "--skip") {
            options.skip = true;
        } else if (argument == "--help" || argument == "-h") {
            // Only noted here, and the walk goes on: "--help --bogus" still ends as an unknown
            // option.
            options.help = true;
        } else if (argument == "--progress") {
            options.progress = true;
        } else if (argument == "--no-wait") {
            options.noWait = true;
        } else if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-') {
            // One argument may hold several letters: -upr sets the same three flags as -u -p -r.
            // Letters begin at index 1, after the dash. -h and -d are matched above as whole
            // arguments, since this switch knows neither of them.
            for (size_t i = 1; i < argument.size(); ++i) {
                switch (argument[i]) {
                case updateSwitch:
                    options.update = true;
                    break;
                case pathsSwitch:
                    options.paths = true;
                    break;
                case recurseSwitch:
                    options.recurse = true;
                    break;
                case listSwitch:
                    options.list = true;
                    break;
                case extractSwitch:
                    options.extract = true;
                    break;
                case testSwitch:
                    options.test = true;
                    break;
                default:
                    // Names the one letter at fault and not the whole argument: "-xq" gives
                    // "unknown switch -q".
                    return {std::nullopt, "unknown switch -" + std::string(1, argument[i])};
                }
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            // What is left here begins with two dashes and matched none of the names above. A bare
            // "--" is refused as well; it does not end the switches.
            return {std::nullopt, "unknown option " + argument};
        } else {
            // A lone "-" also lands here, being too short for either test on dashes, and counts as
            // a path.
            paths.push_back(argument);
        }
    }
    // Before every check of combinations and paths, so that --help works without a zip file and
    // beside switches that would otherwise clash.
    if (options.help)
        return {options, {}};
    // From here on the reading form is settled elsewhere; the checks below see only command lines
    // that write an archive.
    if (options.list || options.extract || options.test)
        return readingOptions(std::move(options), paths);
    // readingOptions() has the same rule for -x and -T. It is needed again here because the
    // writing form never passes through there.
    if (options.find)
        return {std::nullopt, std::string(findSwitch) + " goes with -l"};
    if (options.mark)
        return {std::nullopt, std::string(markSwitch) + " goes with -l"};
    if (options.conflicts || options.exact || !options.except.empty())
        return {std::nullopt, std::string(conflictsSwitch) + ", " + std::string(exactSwitch) +
                                  " and " + std::string(exceptSwitch) + " go with -x"};
    // Guards both reads below. A third path is refused too, which is what happens when a shell
    // expands an unquoted pattern into several files: the count in the message then shows it.
    if (paths.size() != 2)
        return {std::nullopt,
                "expected a zip file and a source, got " + std::to_string(paths.size()) + " paths"};
    options.zipFile = paths[0];
    options.source = paths[1];
    return {options, {}};
}

// The adjacent literals join into one string with nothing between them, so each line needs its own
// \n. Backslashes are doubled for the compiler: the four before a closing \n in the text on -l
// print as two. Switch names are spelled out here, while the parser takes several from constants,
// so a renamed switch must be changed in both places.
std::string usageText() {
    return "usage: corvane-zip [-u] [-p] [-r] [--progress] [--no-wait] <zip file> <source>\n"
           "       corvane-zip -l <zip file> [--find <text> | --mark]\n"
           "       corvane-zip -T <zip file>\n"
           "       corvane-zip -x <zip file> -d <folder> [--replace | --skip] [--progress]\n"
           "                  [--exact] [--except <name>]... [<name>...]\n"
           "       corvane-zip -x <zip file> -d <folder> --conflicts [--exact]\n"
           "                  [--except <name>]... [<name>...]\n"
           "\n"
           "Puts the files of <source> into the zip archive <zip file>. Both are Windows\n"
           "paths, resolved through the Corvane prefix (CORVANE_PREFIX). <source> is a\n"
           "folder followed by a pattern (C:\\Users\\John\\Documents\\*.*) or a folder\n"
           "ending in a backslash (D:\\Data\\).\n"
           "\n"
           "  -u          add the files the archive lacks and replace those whose size or\n"
           "              modification time changed; every other entry is kept as it is\n"
           "  -p          store each file with its path below the source folder\n"
           "  -r          take the files of every subfolder too\n"
           "  --progress  say how many files and bytes are to be stored, then name each\n"
           "              file once stored, with its size (also with CORVANE_ZIP_PROGRESS=1)\n"
           "  --no-wait   fail at once while another run is writing the same archive\n"
           "              (without it, the run waits for the other one to end)\n"
           "  --help      show this text\n"
           "\n"
           "  -l          list the entries, one a line, tab-separated: name, size,\n"
           "              compressed size, modification time (local), CRC, method, and\n"
           "              file, folder or link; tab, newline and \\ in names as \\t, \\n, \\\\\n"
           "  --find      with -l: only the entries whose name holds the text, letter\n"
           "              case aside\n"
           "  --mark      with -l: instead of the entries, the fields the archive's comment\n"
           "              holds when this tool began the archive, key=value a line each:\n"
           "              tool=corvane-zip, and source=<folder> when its entries' paths\n"
           "              lie below that folder; nothing for another tool's archive\n"
           "  -x          restore the entries (or those named, a folder's name standing\n"
           "              for all in it, * and ? as wildcards) below the folder of -d;\n"
           "              nothing is written outside it, and an entry that would be is\n"
           "              named and left out (exit 1). A different file already there is\n"
           "              kept and the restored one put beside it as\n"
           "              \"name (restored YYYY-MM-DD).ext\"; an identical one is left be;\n"
           "              at the end it says \"restored N files\" on standard output\n"
           "  -T          test every entry: its data against its CRC and sizes, its local\n"
           "              header against its central record, its Zip64 fields, and the\n"
           "              directory against the file's size; each damaged entry is named\n"
           "              with its reason (exit 1), and exit 0 says every entry is sound\n"
           "  --replace   with -x: replace a different file, once the new one is complete\n"
           "  --skip      with -x: leave a different file there and restore nothing over it\n"
           "  --progress  with -x: say how many files and bytes are to be restored, then\n"
           "              name each file once dealt with, in the lines of a backup's\n"
           "  --conflicts with -x: restore nothing and write nothing; name, one a line as\n"
           "              -l escapes names, each chosen file whose name a different file\n"
           "              holds already in the folder of -d (a file of the same size,\n"
           "              time and CRC is identical and not named); entries -x would\n"
           "              refuse are named and left out as -x names them (exit 1)\n"
           "  --exact     with -x: the names are exact entry names, no folder standing\n"
           "              for what it holds and * and ? standing for themselves\n"
           "  --except    with -x: leave out the entry of exactly the name that follows\n"
           "              (no wildcards); give it once for each such entry\n"
           "\n"
           "An archive this tool begins has a comment that says so (its first line\n"
           "\"Corvane: tool=corvane-zip\") and, on lines of their own, the folder its\n"
           "files came from; an update keeps another tool's comment as it was.\n"
           "\n"
           "The archive is written beside the old one and put in its place only when\n"
           "complete: a failure leaves the previous archive as it was.\n"
           "\n"
           "Exit codes:\n"
           "  0  success\n"
           "  1  completed with warnings: files that could not be read were skipped,\n"
           "     or the archive was written with something the user should know;\n"
           "     entries not listed or restored (-l, -x), or damaged (-T), are named\n"
           "  2  usage error\n"
           "  3  failure: nothing was changed\n";
}

} // namespace ziptool
