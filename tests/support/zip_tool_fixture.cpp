// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/zip_tool_fixture.h"

#include "support/host_path.h"
#include "support/job_arguments.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace testing_support {

void expectAcceptedBy(const std::vector<std::string>& checker, const std::string& what) {
    if (!have(checker.front()))
        GTEST_SKIP() << checker.front() << " is not installed: " << what << " is unchecked";
#ifdef _WIN32
    const std::vector<std::string>& command = checker;
#else
    // runCommand keeps standard error only; unzip -t tells what is wrong on its output.
    std::vector<std::string> command{"sh", "-c", "exec \"$0\" \"$@\" 1>&2"};
    command.insert(command.end(), checker.begin(), checker.end());
#endif
    std::string said;
    const int code = runCommand(command, &said);
    EXPECT_EQ(0, code) << checker.front() << " refuses " << checker.back()
                       << (what.empty() ? "" : " (" + what + ")") << ":\n"
                       << said;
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
    setEnvironment("CORVANE_PREFIX", t.prefix.root());
#ifndef _WIN32
    // As the tool's main does on Linux: without TZ each entry's time conversion in
    // the checking threads has the C library read /etc/localtime again and swap
    // its zone name, which ThreadSanitizer cannot see glibc lock.
    ::setenv("TZ", ":/etc/localtime", 0);
#endif
    makeHostFolder(zips);
    writeHostFile(docs + "/letter.txt", std::string(20000, 'a'));
    writeHostFile(docs + "/Taxes/2011.csv", "year,amount\n2011,42\n");
    writeHostFile(docs + "/Photos/é-holiday.jpg", randomBytes(50000));
    makeHostFolder(docs + "/Empty");
}

ziptool::ExitStatus ZipToolTest::zipUp(const std::vector<std::string>& arguments) {
    std::ostringstream o;
    std::ostringstream e;
    const ziptool::ExitStatus status = ziptool::run(arguments, o, e);
    out = o.str();
    err = e.str();
    return status;
}

int ZipToolTest::zipUpWith(const std::vector<std::string>& wrapper,
                           const std::vector<std::string>& arguments, const std::string& tool) {
#if defined(__SANITIZE_ADDRESS__)
    // The leak checker cannot work under strace, and says so with exit code 1.
    std::vector<std::string> command{"env", "ASAN_OPTIONS=detect_leaks=0"};
    command.insert(command.end(), wrapper.begin(), wrapper.end());
#else
    std::vector<std::string> command = wrapper;
#endif
    command.push_back(tool);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runCommand(command, &err);
}

std::vector<std::string> ZipToolTest::leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fsPath(zips))) {
        const std::string name = utf8Path(entry.path().filename());
        if (name != "John-201108.zip")
            names.push_back(name);
    }
    return names;
}

} // namespace testing_support
