// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/command_line.h"

namespace platform {

namespace {

// Splits a command line into separate arguments and quotes a single argument for use in one. The
// splitter moves one index through the text: programName stops it at the blank that ended the
// program, and the main loop carries on from there. Both directions count whole runs of
// backslashes, because a run's meaning depends on whether a quote follows it.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string programName(std::string_view text, size_t& i) {
    std::string program;
    bool quoted = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && isBlank(c))
            break;
        program.push_back(c);
    }
    return program;
}

} // namespace

std::vector<std::string> splitCommandLine(std::string_view text) {
    std::vector<std::string> arguments;
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i == text.size())
        return arguments;
    arguments.push_back(programName(text, i));

    for (;;) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        if (i >= text.size())
            break;
        std::string argument;
        bool quoted = false;
        // A quote that is never closed takes the rest of the text, blanks included, into this
        // argument.
        while (i < text.size() && (quoted || !isBlank(text[i]))) {
            if (text[i] == '\\') {
                size_t backslashes = 0;
                while (i < text.size() && text[i] == '\\') {
                    ++backslashes;
                    ++i;
                }
                if (i < text.size() && text[i] == '"') {
                    argument.append(backslashes / 2, '\\');
                    // After an even run the quote stays unread and the next pass toggles quoting:
                    // a\\"b c" gives a\b c, while a\"b gives a"b.
                    if (backslashes % 2 == 1) {
                        argument.push_back('"');
                        ++i;
                    }
                } else {
                    argument.append(backslashes, '\\');
                }
                continue;
            }
            if (text[i] == '"') {
                if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                    argument.push_back('"');
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            argument.push_back(text[i]);
            ++i;
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::string quoteArgument(std::string_view argument, Quoting quoting) {
    if (quoting == Quoting::WhereNeeded && !argument.empty() &&
        argument.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(argument);
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, '\\');
    quoted.push_back('"');
    return quoted;
}

} // namespace platform
