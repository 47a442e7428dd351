// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "scenario/scenario_step.h"
#include "support/file_times.h"
#include "support/host_files.h"
#include "support/host_path.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace testing_support {

namespace {

// A Windows path names its drive ("D:\Data"); anything else is taken as relative
// to the link's own folder, with backslashes as the host's slashes.
std::string linkTarget(const Step& s, const std::string& target) {
    if (target.size() >= 2 && std::isalpha(static_cast<unsigned char>(target[0])) &&
        target[1] == ':')
        return s.harness.hostPath(target);
    std::string relative = target;
    for (char& c : relative)
        c = c == '\\' ? '/' : c;
    return relative;
}

// A fixture this system cannot make skips the scenario; any other failure fails it.
void report(const Step& s, const Made& made) {
    if (made.unsupported())
        s.skip(made.why);
    else if (!made)
        s.fail(made.why);
}

// The archive's comment made `comment`: its last end record's, which runs to
// the file's end, as an archive from before the tool marked its archives (none)
// or another tool's says.
void setZipComment(const Step& s, const std::string& comment) {
    const std::string path = s.harness.hostPath(s.arg(0));
    std::string bytes = readHostFile(path);
    constexpr size_t endSize = 22;
    for (size_t at = bytes.size() >= endSize ? bytes.size() - endSize + 1 : 0; at-- > 0;) {
        if (bytes.compare(at, 4, "PK\x05\x06") != 0)
            continue;
        const size_t length = static_cast<unsigned char>(bytes[at + 20]) |
                              (size_t{static_cast<unsigned char>(bytes[at + 21])} << 8);
        if (at + endSize + length != bytes.size())
            continue;
        bytes.resize(at + endSize - 2);
        bytes += static_cast<char>(comment.size() & 0xFF);
        bytes += static_cast<char>(comment.size() >> 8);
        writeHostFile(path, bytes + comment);
        return;
    }
    s.fail(s.arg(0) + " has no end record");
}

StandIn exitingStandIn(const Step& s) {
    StandIn standIn;
    if (s.line.size() > 1)
        standIn.complain(s.arg(1));
    return standIn.exit(std::stoi(s.arg(0)));
}

} // namespace

CommandTable worldCommands() {
    return {
        {"today",
         [](const Step& s) {
             const std::string& date = s.arg(0);
             if (date.size() != 10 || date[4] != '-' || date[7] != '-')
                 throw std::runtime_error("today takes a date as YYYY-MM-DD: " + date);
             s.harness.setToday(std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)),
                                std::stoi(date.substr(8, 2)));
         }},
        {"login", [](const Step& s) { s.harness.facts().userName = s.arg(0); }},
        {"login-fails", [](const Step& s) { s.harness.facts().userNameFails = true; }},
        {"account",
         [](const Step& s) {
             // account NAME HOME [UID]: HOME is a Windows path, so it can be made,
             // filled and taken away with the other commands.
             const unsigned uid =
                 s.line.size() > 2 ? static_cast<unsigned>(std::stoul(s.arg(2))) : 1000;
             // The password database separates its fields by colons: the home
             // goes in as the folder behind the drive's link.
             const std::filesystem::path home = fsPath(s.harness.hostPath(s.arg(1)));
             std::error_code error;
             const std::filesystem::path real =
                 std::filesystem::canonical(home.parent_path(), error);
             if (error) {
                 s.fail("no folder " + utf8Path(home.parent_path()));
                 return;
             }
             s.harness.addAccount(s.arg(0), utf8Path(real / home.filename()), uid);
         }},
        {"windows-directory-fails",
         [](const Step& s) { s.harness.facts().windowsDirectoryFails = true; }},
        {"system-drive",
         [](const Step& s) {
             if (!s.harness.system().prefix().setSystemDrive(s.arg(0)[0]))
                 s.fail("cannot set the system drive");
         }},
        {"locale-separator",
         [](const Step& s) { s.harness.system().setThousandsSeparator(s.arg(0)); }},
        {"drive", [](const Step& s) { s.harness.mapDrive(s.arg(0)[0]); }},
        {"folder", [](const Step& s) { s.harness.makeFolder(s.arg(0)); }},
        {"file",
         [](const Step& s) {
             s.harness.makeFile(s.arg(0), s.line.size() > 1 ? std::stoull(s.arg(1)) : 0);
         }},
        {"text", [](const Step& s) { s.harness.writeFile(s.arg(0), s.arg(1)); }},
        {"link",
         [](const Step& s) {
             const std::string link = s.harness.hostPath(s.arg(0));
             makeHostFolder(parentFolder(link));
             report(s, makeLink(link, linkTarget(s, s.arg(1))));
         }},
        {"fifo",
         [](const Step& s) {
             const std::string fifo = s.harness.hostPath(s.arg(0));
             makeHostFolder(parentFolder(fifo));
             report(s, makeFifo(fifo));
         }},
        // On Linux the scenario runs without the DAC override (see runScenario),
        // so no permission at all means what it says even to root.
        {"unreadable", [](const Step& s) { s.harness.makeUnreadable(s.arg(0)); }},
        {"attributes",
         [](const Step& s) {
             report(s, setDosAttributes(s.harness.hostPath(s.arg(0)),
                                        static_cast<unsigned>(std::stoul(s.arg(1), nullptr, 16))));
         }},
        {"tools",
         [](const Step& s) { s.harness.setTools(s.line.has("winzip"), s.line.has("addon")); }},
        {"addon-exits",
         [](const Step& s) {
             s.harness.installAddOn(exitingStandIn(s), "addon-exits-" + s.arg(0));
         }},
        {"addon-killed",
         [](const Step& s) {
             s.harness.installAddOn(StandIn().signal(s.arg(0)), "addon-killed-" + s.arg(0));
         }},
        {"linux-only",
         [](const Step& s) {
             if (std::string_view(CORVANE_TEST_HOST) != "linux")
                 s.skip("Linux only: " + s.arg(0));
         }},
        {"delete",
         [](const Step& s) {
             std::error_code error;
             if (!std::filesystem::remove(fsPath(s.harness.hostPath(s.arg(0))), error))
                 s.fail("cannot delete " + s.arg(0));
         }},
        {"modified",
         [](const Step& s) {
             const std::optional<int64_t> seconds = localSeconds(s.arg(1));
             if (!seconds || !setModified(s.harness.hostPath(s.arg(0)), *seconds))
                 s.fail("cannot set the time of " + s.arg(0) + " to " + s.arg(1));
         }},
        {"backup",
         [](const Step& s) {
             // The real tool, as the user backup runs it: -u -p -r ZIP FOLDER\*.*
             setEnvironment("CORVANE_PREFIX", s.harness.system().prefix().root());
             std::string errors;
             const int code = runCommand(
                 {CORVANE_ZIP_TOOL, "-u", "-p", "-r", s.arg(0), s.arg(1) + "\\*.*"}, &errors);
             unsetEnvironment("CORVANE_PREFIX");
             if (code != 0)
                 s.fail("the zip tool ended with " + std::to_string(code) + ": " + errors);
         }},
        {"zip-comment", [](const Step& s) { setZipComment(s, s.arg(1)); }},
        {"screen",
         [](const Step& s) {
             s.harness.ui().setScreenSize(std::stoi(s.arg(0)) * 15, std::stoi(s.arg(1)) * 15);
         }},
    };
}

} // namespace testing_support
