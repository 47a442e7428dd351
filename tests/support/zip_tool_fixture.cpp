// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/zip_tool_fixture.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

int runCommand(const std::vector<std::string>& command, std::string* errors) {
    std::string line;
    for (const std::string& part : command)
        line += "'" + part + "' ";
    const TempFolder scratch;
    const std::string errorFile = scratch.path() + "/stderr";
    const int status = std::system((line + ">/dev/null 2>'" + errorFile + "'").c_str());
    if (errors != nullptr) {
        std::ifstream in(errorFile);
        std::ostringstream text;
        text << in.rdbuf();
        *errors = text.str();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have(const std::string& program) {
    return runCommand({"sh", "-c", "command -v " + program}) == 0;
}

std::string randomBytes(size_t size, unsigned seed) {
    std::string data(size, '\0');
    for (char& c : data) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return data;
}

ZipToolTest::ZipToolTest() {
    ::setenv("CORVANE_PREFIX", t.prefix.root().c_str(), 1);
    // As the tool's main does: without TZ each entry's time conversion in the
    // checking threads has the C library read /etc/localtime again and swap its
    // zone name, which ThreadSanitizer cannot see glibc lock.
    ::setenv("TZ", ":/etc/localtime", 0);
    makeHostFolder(zips);
    writeHostFile(docs + "/letter.txt", std::string(20000, 'a'));
    writeHostFile(docs + "/Taxes/2011.csv", "year,amount\n2011,42\n");
    writeHostFile(docs + "/Photos/é-holiday.jpg", randomBytes(50000));
    makeHostFolder(docs + "/Empty");
}

ziptool::ExitStatus ZipToolTest::zipUp(std::vector<std::string> arguments) {
    std::ostringstream o;
    std::ostringstream e;
    const ziptool::ExitStatus status = ziptool::run(arguments, o, e);
    out = o.str();
    err = e.str();
    return status;
}

int ZipToolTest::zipUpWith(const std::vector<std::string>& wrapper) {
#if defined(__SANITIZE_ADDRESS__)
    // The leak checker cannot work under strace, and says so with exit code 1.
    std::vector<std::string> command{"env", "ASAN_OPTIONS=detect_leaks=0"};
    command.insert(command.end(), wrapper.begin(), wrapper.end());
#else
    std::vector<std::string> command = wrapper;
#endif
    command.insert(command.end(), {CORVANE_ZIP_TOOL, "-u", "-p", "-r", R"(C:\Zips\John-201108.zip)",
                                   R"(C:\Users\John\Documents\*.*)"});
    return runCommand(command, &err);
}

std::vector<std::string> ZipToolTest::leftovers() const {
    std::vector<std::string> names;
    DIR* dir = ::opendir(zips.c_str());
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != "John-201108.zip")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace testing_support
