// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/console.h"

#include <unistd.h>

namespace commandline {

namespace {

// CR LF, as the window's texts join their lines, becomes the system's "\n".
std::string withLinuxLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out + "\n";
}

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written <= 0)
            return; // nowhere left to say it
        text.remove_prefix(static_cast<size_t>(written));
    }
}

} // namespace

struct Console::Place {};

Console::Console() = default;
Console::~Console() = default;

void Console::write(Stream stream, std::string_view text) {
    writeAll(stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO, withLinuxLineEnds(text));
}

std::string Console::logFile() {
    return {};
}

} // namespace commandline
