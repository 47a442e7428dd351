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
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using bench::Contender;

constexpr const char* usage = "usage: archive_test_bench <corvane-zip> [--shapes docs,small] "
                              "[--scale S] [--rounds N] [--keep]\n";
constexpr double target = 0.5;

using bench::Settings;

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
    if (bench::have("7z"))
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
    if (!settings.keep)
        bench::removeTree(folder);
    return met;
}

} // namespace

int main(int argc, char** argv) {
    bench::Settings settings;
    settings.shapes = {"docs", "small"};
    if (const std::optional<int> code = bench::readSettings(argc, argv, usage, settings))
        return *code;
    if (!bench::have("unzip")) {
        std::fprintf(stderr, "%s(unzip is needed)\n", usage);
        return 2;
    }
    return bench::runShapes(settings, "corvane-testbench",
                            [&settings](const std::string& drive, const std::string& shape) {
                                return benchShape(settings, drive, shape);
                            });
}
