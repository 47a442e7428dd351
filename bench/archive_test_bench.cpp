// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// corvane-zip -T side by side with the tests a user would run instead:
// Info-ZIP's `unzip -tq` and 7-Zip's `7z t` (on every core this process may
// use), on the zip benchmark's shapes, each archived once by corvane-zip.
// Each pair runs alternately for several rounds in one run, the archive warm
// in the page cache for all alike; the ratio of the medians counts: ours is
// held to 0.5 times the faster peer's.
//
//   archive_test_bench <corvane-zip> [--shapes docs,small] [--scale S] [--rounds N]
//
// Shapes at scale 1: docs, a Documents tree of 20,000 files and 1.7 GB; small,
// 300,000 files of 0 to 2 KB. The exit code is 1 when a target is missed or a
// test does not pass the archive.
#include "bench_runs.h"
#include "zip_trees.h"
#include "ziptool/disk/worker_threads.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ftw.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using bench::Contender;

constexpr const char* usage =
    "usage: archive_test_bench <corvane-zip> [--shapes docs,small] [--scale S] [--rounds N]\n";
constexpr double target = 0.5;

struct Settings {
    std::string tool;
    std::vector<std::string> shapes{"docs", "small"};
    double scale = 1.0;
    int rounds = 3;
};

bool have(const std::string& program) {
    return bench::runShell("command -v " + program + " >/dev/null").exitCode == 0;
}

int removeEntry(const char* path, const struct stat*, int, FTW*) {
    return ::remove(path);
}

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> parts;
    std::stringstream stream(list);
    for (std::string part; std::getline(stream, part, ',');)
        parts.push_back(part);
    return parts;
}

// In a child process, so that none of the tree's strings weigh on the peaks of
// the programs this one starts.
void makeTree(const std::string& shape, const std::string& folder, double scale) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (shape == "docs")
            bench::makeDocuments(folder, scale);
        else
            bench::makeSmallFiles(folder, scale);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

std::vector<Contender> peers(const std::string& archive) {
    const std::string cores = std::to_string(ziptool::coresAtHand());
    std::vector<Contender> all{{"unzip -tq", [] {},
                                [archive] {
                                    return bench::runCommand({"unzip", "-tq", archive});
                                }}};
    if (have("7z"))
        all.push_back({"7z t -mmt" + cores, [] {},
                       [archive, cores] {
                           return bench::runCommand({"7z", "t", "-bd", "-mmt" + cores, archive});
                       }});
    else
        std::printf("    (7-Zip is not installed: p7zip-full)\n");
    return all;
}

bool benchShape(const Settings& settings, const std::string& drive, const std::string& shape) {
    const std::string folder = drive + "/" + shape;
    const std::string archive = drive + "/ours.zip";
    std::printf("%s (scale %.2f): making the tree and its archive...\n", shape.c_str(),
                settings.scale);
    makeTree(shape, folder, settings.scale);
    const bench::Run made = bench::runCommand(
        {settings.tool, "-u", "-p", "-r", "C:\\ours.zip", "C:\\" + shape + "\\*.*"});
    if (made.exitCode != 0) {
        std::printf("  corvane-zip could not make the archive (exit %d)\n", made.exitCode);
        return false;
    }
    const Contender ours{"corvane-zip -T", [] {},
                         [&settings] {
                             return bench::runCommand({settings.tool, "-T", "C:\\ours.zip"});
                         }};
    bool met = true;
    double fastestPeer = 0;
    bench::Series our;
    for (const Contender& peer : peers(archive)) {
        auto [ourSeries, their] = bench::alternate(ours, peer, settings.rounds);
        bench::printSeries(peer.name, their);
        if (!their.allExited(0)) {
            std::printf("    %s did not pass the archive\n", peer.name.c_str());
            met = false;
        }
        if (fastestPeer == 0 || their.median() < fastestPeer)
            fastestPeer = their.median();
        our.runs.insert(our.runs.end(), ourSeries.runs.begin(), ourSeries.runs.end());
    }
    bench::printSeries("corvane-zip -T", our);
    if (!our.allExited(0)) {
        std::printf("    corvane-zip -T did not pass the archive\n");
        met = false;
    }
    met =
        bench::printRatio("time against the faster peer", our.median(), fastestPeer, target) && met;
    std::remove(archive.c_str());
    ::nftw(folder.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS);
    return met;
}

} // namespace

int main(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::printf("%s", usage);
            return 0;
        }
        const double value =
            (i + 1 < argc ? bench::parseFigure<double>(argv[i + 1]) : std::nullopt).value_or(0);
        if (argument == "--scale" && value > 0) {
            settings.scale = value;
            ++i;
        } else if (argument == "--rounds" && value >= 1) {
            settings.rounds = static_cast<int>(value);
            ++i;
        } else if (argument == "--shapes" && i + 1 < argc) {
            settings.shapes = split(argv[++i]);
        } else if (settings.tool.empty() && argument[0] != '-') {
            settings.tool = argument;
        } else {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
    }
    if (settings.tool.empty() || !have("unzip")) {
        std::fprintf(stderr, "%s(unzip is needed)\n", usage);
        return 2;
    }
    char base[] = "/tmp/corvane-testbench-XXXXXX";
    if (::mkdtemp(base) == nullptr)
        return 1;
    const std::string root = base;
    const std::string prefix = root + "/prefix";
    const std::string drive = prefix + "/drive_c";
    std::filesystem::create_directories(drive);
    std::filesystem::create_directories(prefix + "/dosdevices");
    std::filesystem::create_directory_symlink("../drive_c", prefix + "/dosdevices/c:");
    ::setenv("CORVANE_PREFIX", prefix.c_str(), 1);
    bool met = true;
    for (const std::string& shape : settings.shapes)
        met = benchShape(settings, drive, shape) && met;
    std::printf("%s\n", met ? "every target met" : "some target MISSED");
    ::nftw(root.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS);
    return met ? 0 : 1;
}
