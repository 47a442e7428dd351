// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// One run of a command: wall time, CPU time (user and system, its children
// included) and the peak resident memory of the largest process.
struct Run {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKiB = 0;
    int exitCode = 0;
};

// A figure read from text: the whole text must be the number.
template <class Number> std::optional<Number> parseFigure(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// What a zip tool benchmark is told on its command line:
//   <corvane-zip> [--shapes a,b] [--scale S] [--rounds N] [--keep]
struct Settings {
    std::string tool;
    std::vector<std::string> shapes;
    double scale = 1.0;
    int rounds = 3;
    bool keep = false; // the trees left in place, to look at
};

// Reads the command line over the defaults `settings` holds: the code to exit
// with when the benchmark is not to run (0 after --help, 2 with the usage for a
// line it cannot read).
std::optional<int> readSettings(int argc, char** argv, const char* usage, Settings& settings);

// Runs argv (no shell) in `folder` (none: here), standard output to /dev/null.
Run runCommand(const std::vector<std::string>& argv, const std::string& folder = {});
// Runs a shell pipeline, for the peers that are one (tar | pigz).
Run runShell(const std::string& script, const std::string& folder = {});

// Whether a program is on the PATH.
bool have(const std::string& program);
// A file's size; 0 when there is none.
unsigned long long sizeOf(const std::string& path);
// A folder and all below it, links not followed.
void removeTree(const std::string& path);
// A new folder of the benchmark's own in /tmp, named from `stem`; empty on a failure.
std::string scratchFolder(const std::string& stem);
// A Corvane prefix in `root` whose drive C: is its drive_c, made the one the
// tool uses (CORVANE_PREFIX): drive_c's host path.
std::string makePrefix(const std::string& root);

// What a benchmark's main does once its command line is read: a prefix in a
// scratch folder named from `stem`, benchShape(drive, shape) for each shape,
// then acrossShapes() (when given) for targets that weigh one shape against
// another; says whether every target was met, keeps the folder with --keep or
// removes it, and gives the code to exit with.
int runShapes(
    const Settings& settings, const std::string& stem,
    const std::function<bool(const std::string& drive, const std::string& shape)>& benchShape,
    const std::function<bool()>& acrossShapes = {});

// The figures of several rounds of one contender.
struct Series {
    std::vector<Run> runs;
    double median() const;
    double fastest() const;
    double slowest() const;
    double medianCpu() const;
    long peakKiB() const;
    bool allExited(int code1, int code2 = -1) const;
};

// A contender in a comparison: how to get ready for a round (untimed) and how
// to run it (timed).
struct Contender {
    std::string name;
    std::function<void()> prepare;
    std::function<Run()> run;
};

// Runs us and a peer alternately, `rounds` times each, the order switching every
// round, so that a noisy machine weighs on both alike.
std::pair<Series, Series> alternate(const Contender& ours, const Contender& peer, int rounds);

// Prints one contender's line: median with min-max, CPU, peak memory, and size.
void printSeries(const std::string& name, const Series& series, unsigned long long size = 0);

// Prints the ratio of our median to the peer's against a target, and tells
// whether it was met.
bool printRatio(const std::string& what, double ours, double peer, double target);

} // namespace bench
