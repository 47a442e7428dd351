// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/cli/options.h"

#include "zipprotocol/switches.h"

namespace ziptool {

Parsed parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    std::vector<std::string> paths;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--progress") {
            options.progress = true;
        } else if (argument == "--no-wait") {
            options.noWait = true;
        } else if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-') {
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
                default:
                    return {std::nullopt, "unknown switch -" + std::string(1, argument[i])};
                }
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            return {std::nullopt, "unknown option " + argument};
        } else {
            paths.push_back(argument);
        }
    }
    if (options.help)
        return {options, {}};
    if (paths.size() != 2)
        return {std::nullopt,
                "expected a zip file and a source, got " + std::to_string(paths.size()) + " paths"};
    options.zipFile = paths[0];
    options.source = paths[1];
    return {options, {}};
}

std::string usageText() {
    return "usage: corvane-zip [-u] [-p] [-r] [--progress] [--no-wait] <zip file> <source>\n"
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
           "The archive is written beside the old one and put in its place only when\n"
           "complete: a failure leaves the previous archive as it was.\n"
           "\n"
           "Exit codes:\n"
           "  0  success\n"
           "  1  completed with warnings: files that could not be read were skipped,\n"
           "     or the archive was written with something the user should know\n"
           "  2  usage error\n"
           "  3  failure: nothing was changed\n";
}

} // namespace ziptool
