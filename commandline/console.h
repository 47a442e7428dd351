// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace commandline {

// Where a command's texts go: standard output and standard error on Linux; on
// Windows, where the window program has none of its own, the console it was
// started from, the handles it was given, or else the log file.
class Console {
public:
    enum class Stream { Output, Error };

    Console();
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Writes the text and a line end; lines inside it are separated by "\n" or
    // CR LF, written as the system ends lines.
    void write(Stream stream, std::string_view text);

    // Where the texts go when no console or handle takes them, for --help to name;
    // empty where there always is one.
    static std::string logFile();

private:
    struct Place;
    std::unique_ptr<Place> m_place;
};

} // namespace commandline
