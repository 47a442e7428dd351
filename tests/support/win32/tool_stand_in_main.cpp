// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// corvane-stand-in.exe: a program the tests put where a tool is looked for. It
// does what the file beside it says (<its own path>.do, written by
// tool_stand_in.cpp): "say TEXT" and "complain TEXT" write a line on standard
// output or error, "wait-for PATH" waits up to 20 s for a file (exit code 3
// when it does not come), "exit N" ends with N.
#include <windows.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::filesystem::path behaviourFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path + L".do");
        }
        path.resize(path.size() * 2);
    }
}

bool waitFor(const std::string& utf8Path) {
    const std::filesystem::path path(std::u8string(utf8Path.begin(), utf8Path.end()));
    for (int tries = 0; tries < 2000; ++tries) {
        std::error_code error;
        if (std::filesystem::exists(path, error))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void writeLine(std::FILE* stream, const std::string& text) {
    std::fputs((text + "\n").c_str(), stream);
    std::fflush(stream);
}

// A behaviour file with a bad exit code is the test's own fault; 255 says so
// rather than a code a test could be waiting for.
int exitCode(const std::string& text) {
    int code = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    return error == std::errc() && end == text.data() + text.size() ? code : 255;
}

// Does what the behaviour file says, line by line; the exit code it gives.
int behave() {
    std::ifstream behaviour(behaviourFile());
    for (std::string line; std::getline(behaviour, line);) {
        const size_t blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        const std::string text = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (word == "say")
            writeLine(stdout, text);
        else if (word == "complain")
            writeLine(stderr, text);
        else if (word == "wait-for" && !waitFor(text))
            return 3;
        else if (word == "exit")
            return exitCode(text);
    }
    return 0;
}

} // namespace

int main() {
    try {
        return behave();
    } catch (const std::exception& error) {
        writeLine(stderr, std::string("stand-in: ") + error.what());
        return 255;
    }
}
