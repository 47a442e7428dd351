// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "bench_runs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <ftw.h>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs commands under measurement, compares two contenders over several rounds and prints whether
// targets are met. runShapes drives a benchmark: it makes a scratch folder and a prefix, calls
// back for each shape and turns the combined result into an exit code. The callbacks use
// alternate, which collects the Runs of runCommand into two Series whose medians feed printRatio.
// The process environment is shared state: makePrefix changes it and runCommand passes it on
// through environ, so the prefix must exist before a tool that relies on it starts.
extern char** environ;

namespace bench {

namespace {

// The callback removeTree gives to nftw. A result other than 0 ends the walk, so the first entry
// that cannot be removed leaves the rest in place.
int removeEntry(const char* path, const struct stat*, int, FTW*) {
    return ::remove(path);
}

using Clock = std::chrono::steady_clock;

double toSeconds(const timeval& value) {
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_usec) / 1e6;
}

// Takes the values by copy because it sorts them. An even count gives the mean of the two in the
// middle: 4, 1, 3, 2 sorts to 1, 2, 3, 4, middle is 2, and the result is (2 + 3) / 2 = 2.5. No
// values give 0.
double medianOf(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The median of one figure over the runs.
double medianOf(const std::vector<Run>& runs, double Run::*figure) {
    std::vector<double> values;
    for (const Run& run : runs)
        values.push_back(run.*figure);
    return medianOf(std::move(values));
}

} // namespace

Run runCommand(const std::vector<std::string>& argv, const std::string& folder) {
    // Through GNU time, whose own small process starts the command: a child of
    // this process would count the benchmark's own peak in its peak memory.
    char peakFile[] = "/tmp/corvane-bench-peak-XXXXXX";
    // mkstemp reserves a unique name and creates the file. The descriptor is closed at once
    // because GNU time opens the file itself, by the path after -o.
    const int peakFd = ::mkstemp(peakFile);
    if (peakFd >= 0)
        ::close(peakFd);
    std::vector<std::string> measured{"/usr/bin/time", "-f", "%M", "-o", peakFile};
    measured.insert(measured.end(), argv.begin(), argv.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> args;
    // The pointers lead into the strings of measured, so measured must not change from here until
    // the command is spawned. The const_cast only suits the signature of posix_spawn, which does
    // not write to the arguments.
    for (const std::string& part : measured)
        args.push_back(const_cast<char*>(part.c_str()));
    args.push_back(nullptr);
    // The clock starts after the arguments are ready, so only the spawn, GNU time's own small
    // share and the command count.
    const auto start = Clock::now();
    pid_t child = 0;
    Run run;
    // posix_spawn does not search the PATH, which is why args[0] is a full path; GNU time looks up
    // the command itself. A failed spawn reports 127, the code a shell gives for a command not
    // found, and leaves the times at 0.
    if (::posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        run.exitCode = 127;
        return run;
    }
    int status = 0;
    // wait4 reports the usage of this one child with the descendants it waited for, so the command
    // below GNU time is included and earlier runs are not.
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpuSeconds = toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
    // An end without a normal exit, such as by a signal, becomes -1, which lies outside the exit
    // codes 0 to 255.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* peak = std::fopen(peakFile, "r")) {
        // GNU time puts a line before the figure when the command failed.
        char line[256];
        // A line that is not wholly a number keeps the figure so far, so a message followed by
        // "20480" ends as 20480. The newline is cut off first because parseFigure accepts nothing
        // after the digits.
        while (std::fgets(line, sizeof line, peak) != nullptr)
            run.peakKiB =
                parseFigure<long>(std::string_view(line).substr(0, std::strcspn(line, "\n")))
                    .value_or(run.peakKiB);
        std::fclose(peak);
    }
    std::remove(peakFile);
    return run;
}

Run runShell(const std::string& script, const std::string& folder) {
    return runCommand({"sh", "-c", script}, folder);
}

double Series::median() const {
    return medianOf(runs, &Run::seconds);
}

double Series::fastest() const {
    double best = 1e300;
    for (const Run& run : runs)
        best = std::min(best, run.seconds);
    // Without runs the starting value 1e300 would come out, so an empty series gives 0 as the
    // median does.
    return runs.empty() ? 0 : best;
}

double Series::slowest() const {
    double worst = 0;
    for (const Run& run : runs)
        worst = std::max(worst, run.seconds);
    return worst;
}

double Series::medianCpu() const {
    return medianOf(runs, &Run::cpuSeconds);
}

long Series::peakKiB() const {
    long peak = 0;
    for (const Run& run : runs)
        peak = std::max(peak, run.peakKiB);
    return peak;
}

bool Series::allExited(int code1, int code2) const {
    return std::all_of(runs.begin(), runs.end(), [&](const Run& run) {
        return run.exitCode == code1 || run.exitCode == code2;
    });
}

std::pair<Series, Series> alternate(const Contender& ours, const Contender& peer, int rounds) {
    Series ourSeries;
    Series peerSeries;
    // prepare runs before contender.run(), outside the time that runCommand takes, and may be an
    // empty function.
    const auto once = [](const Contender& contender, Series& series) {
        if (contender.prepare)
            contender.prepare();
        series.runs.push_back(contender.run());
    };
    for (int round = 0; round < rounds; ++round) {
        // The peer goes first in even rounds: three rounds run peer, ours, ours, peer, peer, ours.
        if (round % 2 == 0) {
            once(peer, peerSeries);
            once(ours, ourSeries);
        } else {
            once(ours, ourSeries);
            once(peer, peerSeries);
        }
    }
    return {ourSeries, peerSeries};
}

void printSeries(const std::string& name, const Series& series, unsigned long long size) {
    std::printf("    %-22s %8.2f s (%.2f-%.2f)  cpu %7.2f s  peak %5ld MiB", name.c_str(),
                series.median(), series.fastest(), series.slowest(), series.medianCpu(),
                series.peakKiB() / 1024);
    if (size != 0)
        std::printf("  %llu bytes", size);
    std::printf("\n");
}

bool printRatio(const std::string& what, double ours, double peer, double target) {
    // Below 1 means we are faster, and hitting the target exactly still meets it: 1.5 s against 3
    // s is 0.50, which passes a target of 0.5.
    const double ratio = peer > 0 ? ours / peer : 0;
    const bool met = ratio <= target;
    std::printf("    %-42s %6.2f (target at most %.2f)  %s\n", what.c_str(), ratio, target,
                met ? "met" : "MISSED");
    return met;
}

bool have(const std::string& program) {
    // command -v is built into the shell, so the question has to go through runShell; it exits
    // with 0 only when the name is found.
    return runShell("command -v " + program + " >/dev/null").exitCode == 0;
}

unsigned long long sizeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<unsigned long long>(info.st_size) : 0;
}

// FTW_DEPTH visits the contents before their folder, since remove takes only empty folders.
// FTW_PHYS makes a symbolic link go itself, leaving its target alone.
void removeTree(const std::string& path) {
    ::nftw(path.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS);
}

std::string scratchFolder(const std::string& stem) {
    std::string name = "/tmp/" + stem + "-XXXXXX";
    // mkdtemp writes the chosen name over the six X's in place, so name holds the real path
    // afterwards.
    if (::mkdtemp(name.data()) == nullptr)
        return {};
    return name;
}

std::string makePrefix(const std::string& root) {
    const std::string prefix = root + "/prefix";
    std::string drive = prefix + "/drive_c";
    std::filesystem::create_directories(drive);
    std::filesystem::create_directories(prefix + "/dosdevices");
    // The link target is relative to dosdevices, so it leads to prefix/drive_c. Creating it throws
    // if c: already exists, so root has to be a fresh folder.
    std::filesystem::create_directory_symlink("../drive_c", prefix + "/dosdevices/c:");
    ::setenv("CORVANE_PREFIX", prefix.c_str(), 1);
    return drive;
}

std::optional<int> readSettings(int argc, char** argv, const char* usage, Settings& settings) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::printf("%s", usage);
            return 0;
        }
        // Neither figure can be 0: that is also what a missing or bad one reads as.
        const double value =
            (i + 1 < argc ? parseFigure<double>(argv[i + 1]) : std::nullopt).value_or(0);
        if (argument == "--scale" && value > 0) {
            settings.scale = value;
            ++i;
        } else if (argument == "--rounds" && value >= 1) {
            // The fraction is dropped, so 2.9 gives 2 rounds; a value below 1 never gets here and
            // ends in the usage message.
            settings.rounds = static_cast<int>(value);
            ++i;
        } else if (argument == "--shapes" && i + 1 < argc) {
            // The list replaces the caller's default shapes instead of adding to them.
            settings.shapes.clear();
            std::stringstream list(argv[++i]);
            for (std::string shape; std::getline(list, shape, ',');)
                settings.shapes.push_back(shape);
        } else if (argument == "--keep") {
            settings.keep = true;
        } else if (settings.tool.empty() && argument[0] != '-') {
            // Only the first bare word is taken as the tool; a second one finds tool filled and
            // ends in the usage message.
            settings.tool = argument;
        } else {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
    }
    if (settings.tool.empty()) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    return std::nullopt;
}

int runShapes(
    const Settings& settings, const std::string& stem,
    const std::function<bool(const std::string& drive, const std::string& shape)>& benchShape,
    const std::function<bool()>& acrossShapes) {
    const std::string root = scratchFolder(stem);
    if (root.empty())
        return 1;
    const std::string drive = makePrefix(root);
    bool met = true;
    // The call stands before && met so that a missed target does not keep the later shapes from
    // running.
    for (const std::string& shape : settings.shapes)
        met = benchShape(drive, shape) && met;
    if (acrossShapes)
        met = acrossShapes() && met;
    std::printf("%s\n", met ? "every target met" : "some target MISSED");
    if (settings.keep)
        std::printf("kept in %s\n", root.c_str());
    else
        removeTree(root);
    return met ? 0 : 1;
}

} // namespace bench
