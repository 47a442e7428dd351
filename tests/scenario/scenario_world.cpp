// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "scenario/scenario_step.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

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

std::string parentOf(const std::string& hostPath) {
    return hostPath.substr(0, hostPath.rfind('/'));
}

} // namespace

CommandTable worldCommands() {
    return {
        {"today",
         [](const Step& s) {
             int year = 0, month = 0, day = 0;
             std::sscanf(s.arg(0).c_str(), "%d-%d-%d", &year, &month, &day);
             s.harness.setToday(year, month, day);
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
             const std::string home = s.harness.hostPath(s.arg(1));
             const std::string parent = parentOf(home);
             char* real = ::realpath(parent.c_str(), nullptr);
             if (real == nullptr) {
                 s.fail("no folder " + parent);
                 return;
             }
             s.harness.addAccount(s.arg(0), real + home.substr(parent.size()), uid);
             std::free(real);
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
             makeHostFolder(parentOf(link));
             if (::symlink(linkTarget(s, s.arg(1)).c_str(), link.c_str()) != 0)
                 s.fail("cannot make the link " + s.arg(0));
         }},
        {"fifo",
         [](const Step& s) {
             const std::string fifo = s.harness.hostPath(s.arg(0));
             makeHostFolder(parentOf(fifo));
             if (::mkfifo(fifo.c_str(), 0644) != 0)
                 s.fail("cannot make the FIFO " + s.arg(0));
         }},
        {"unreadable",
         [](const Step& s) {
             // The scenario runs without the DAC override (see runScenario), so
             // no permission at all means what it says even to root.
             if (::chmod(s.harness.hostPath(s.arg(0)).c_str(), 0) != 0)
                 s.fail("cannot take the permissions of " + s.arg(0));
         }},
        {"attributes",
         [](const Step& s) {
             // DOS attributes the way Wine keeps them: "0x26" in user.DOSATTRIB.
             const std::string& value = s.arg(1);
             if (::setxattr(s.harness.hostPath(s.arg(0)).c_str(), "user.DOSATTRIB", value.data(),
                            value.size(), 0) != 0)
                 s.fail("cannot set the attributes of " + s.arg(0));
         }},
        {"tools",
         [](const Step& s) { s.harness.setTools(s.line.has("winzip"), s.line.has("addon")); }},
        {"addon-exits",
         [](const Step& s) {
             // A stand-in for the add-on that only writes its lines of errors (if
             // given) and ends with this code.
             std::string body;
             if (s.line.size() > 1)
                 body += "cat >&2 <<'END'\n" + s.arg(1) + "\nEND\n";
             s.harness.installAddOnScript("addon-exits-" + s.arg(0),
                                          body + "exit " + s.arg(0) + "\n");
         }},
        {"addon-killed",
         [](const Step& s) {
             s.harness.installAddOnScript("addon-killed-" + s.arg(0),
                                          "kill -s " + s.arg(0) + " $$\nexit 0\n");
         }},
        {"screen",
         [](const Step& s) {
             s.harness.ui().setScreenSize(std::stoi(s.arg(0)) * 15, std::stoi(s.arg(1)) * 15);
         }},
    };
}

} // namespace testing_support
