// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/posix/crontab_edit.h"

#include "commandline/posix/run_program.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace commandline {

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace

bool haveCrontab() {
    // A crontab that cannot be started answers -1; "no crontab" is no news.
    return runProgram({"crontab", "-l"}, ErrorOutput::Dropped).exitCode >= 0;
}

std::optional<std::vector<std::string>> readCrontab() {
    const ProgramRun listed = runProgram({"crontab", "-l"}, ErrorOutput::Dropped);
    if (listed.exitCode == 0)
        return linesOf(listed.output);
    // "no crontab for <user>" ends with 1 and prints nothing on standard output.
    if (listed.exitCode == 1 && listed.output.empty())
        return std::vector<std::string>{};
    return std::nullopt;
}

std::string writeCrontab(const std::vector<std::string>& lines) {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder =
        std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/corvane-crontab-XXXXXX";
    // A folder of our own, made fresh: no one else can put a file or link in it.
    if (::mkdtemp(folder.data()) == nullptr)
        return std::string("A temporary folder could not be made: ") + std::strerror(errno);
    const std::string file = folder + "/crontab";
    std::string why;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::string("The new crontab could not be written: ") + std::strerror(errno);
    } else {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        const bool written =
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        if (!written)
            why = "The new crontab could not be written.";
        else if (runProgram({"crontab", file}).exitCode != 0)
            why = "crontab did not take the new table.";
    }
    ::unlink(file.c_str());
    ::rmdir(folder.c_str());
    return why;
}

} // namespace commandline
