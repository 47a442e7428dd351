// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// The walks side by side with `du -sb` on the same tree, warm cache, taking
// turns over several rounds: one metrics panel measurement (the content walk
// and the folder walk, in the one pass the panel makes, through the prefix),
// and the window's start-up with that tree as the user's Documents (it
// measures them twice, as it must).
//
//   metrics_bench [--scale S] [--rounds N]
//
// The tree: about 150,000 small files in 10,000 folders up to depth 8 at scale 1.
// The exit code is 1 when a target is missed or a figure is wrong.
#include "app/corvane.h"
#include "bench/bench_runs.h"
#include "metrics/path_names.h"
#include "metrics/tree_measure.h"
#include "platform/prefix.h"
#include "platform/system.h"
#include "toolkit/application.h"
#include "toolkit/services.h"
#include "window/main_window.h"
#include "window/program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Times folder measurement and window start-up against du on a generated tree, and checks the
// measured figures against what was written. main builds the tree in a temporary folder, maps it
// into a platform prefix as drive D, warms the cache and then runs the rounds. Each round places
// the two measurements between two runs of du. The medians are judged against ratio targets, and
// the temporary folder is removed before the exit code is formed.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The totals the panel must reproduce. The root is not counted as a folder, though its files are:
// at scale 1 that makes 9,999 folders and 150,000 files.
struct Tree {
    int folders = 0;
    int files = 0;
    long long bytes = 0;
};

// Folder i hangs below folder (i - 1) / 4, which keeps 10,000 folders within
// depth 8; every folder gets 15 files of 100 to 2,000 bytes.
Tree makeTree(const std::string& root, double scale) {
    Tree tree;
    const int folderCount = std::max(1, static_cast<int>(10000 * scale));
    std::vector<std::string> paths{root};
    ::mkdir(root.c_str(), 0755);
    // A fixed seed gives the same file sizes on every run, so results at one scale stay
    // comparable.
    unsigned seed = 12345;
    for (int i = 1; i < folderCount; ++i) {
        // Folders 1 to 4 lie in the root, 5 to 8 in folder 1, and so on. The parent's index is
        // always smaller than i, so its path is already in the list.
        const std::string path =
            paths[static_cast<size_t>((i - 1) / 4)] + "/folder" + std::to_string(i);
        ::mkdir(path.c_str(), 0755);
        paths.push_back(path);
        ++tree.folders;
    }
    for (const std::string& folder : paths) {
        for (int k = 0; k < 15; ++k) {
            // Unsigned arithmetic wraps around by definition, which this generator relies on.
            seed = seed * 1103515245u + 12345u;
            // The lowest eight bits are dropped because they vary least in a generator of this
            // kind. The remainder is 0 to 1899, so sizes run from 100 to 1999.
            const long long size = 100 + (seed >> 8) % 1900;
            const std::string file = folder + "/file" + std::to_string(k) + ".txt";
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Setting the length is enough, as the walks look at sizes and never read content. It
            // makes files of the right apparent size without writing data.
            if (fd < 0 || ::ftruncate(fd, size) != 0) {
                std::perror(file.c_str());
                std::exit(1);
            }
            ::close(fd);
            ++tree.files;
            tree.bytes += size;
        }
    }
    return tree;
}

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double timeDu(const std::string& root) {
    // The spawn call wants pointers to modifiable characters, hence arrays and a copy of the path
    // instead of literals.
    char du[] = "du";
    char flags[] = "-sb";
    std::string target = root;
    char* argv[] = {du, flags, target.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn, so the time includes starting the du process.
    const auto start = Clock::now();
    pid_t child = 0;
    if (::posix_spawnp(&child, "du", &actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "du is not available\n");
        std::exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const double taken = seconds(start);
    posix_spawn_file_actions_destroy(&actions);
    return taken;
}

struct Panel {
    double seconds;
    corvane::FolderMetrics metrics;
    int32_t folders;
};

// Goes through the mapped drive: D: stands for the data folder, so D:\Tree is the generated tree.
// The folder count is the return value of the walk, while files and bytes arrive in the metrics.
Panel timePanel(const platform::FileFind& find) {
    const auto start = Clock::now();
    corvane::FolderMetrics metrics;
    metrics.RootPath = corvane::QualifyPath("D:\\Tree");
    metrics.Pattern = "*.*";
    metrics.Recurse = true;
    const int32_t folders = corvane::MeasureTree(find, metrics, &corvane::TrimNullDestination);
    // The clock is read after the walk has finished, and before the metrics are copied, because a
    // braced list is evaluated from left to right.
    return {seconds(start), metrics, folders};
}

// Called by nftw for each entry. The walk is depth first, so a folder is already empty when its
// turn comes, and remove takes both files and empty folders. A nonzero result would stop the walk.
int removeEntry(const char* path, const struct stat*, int, FTW*) {
    return ::remove(path);
}

// A user who answers every message box with its default.
class AbsentUser : public toolkit::Services {
public:
    toolkit::MessageBoxAnswer showMessageBox(const toolkit::MessageBoxRequest& request) override {
        return request.defaultAnswer;
    }
    void mousePointerChanged(toolkit::MousePointer) override {}
    std::optional<std::string> browseForFolder(const toolkit::Form&) override {
        return std::nullopt;
    }
};

// The window program's start-up, headless, with the tree as the Documents of
// the logged-on user; the user panel's figures as it shows them.
struct StartUp {
    double seconds;
    std::string files;
};

// Opens the prefix that main has already created with the tree as Documents, under the same user
// name. Opening it and registering the windows happen before the clock starts.
StartUp timeStartUp(const std::string& prefixRoot) {
    platform::Prefix prefix = platform::Prefix::openOrCreate(prefixRoot, {"bench", {}}).value();
    platform::Facts facts;
    facts.userName = "bench";
    platform::System system(std::move(prefix), facts);
    AbsentUser user;
    toolkit::Application ui(user);
    corvane::Program program(system, ui);
    corvane::registerWindows(program);
    const auto start = Clock::now();
    corvane::start(program);
    const double taken = seconds(start);
    // Read before ui.end(), while the main window is still there.
    const std::string files = program.mainWindow()->txtFileCountUser.text();
    ui.end();
    return {taken, files};
}

// Needs at least one value; the lower limit of one round in main provides it.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool report(const char* what, const std::vector<double>& ours, const std::vector<double>& du,
            double target) {
    // With medians of 0.30 s for us and 0.20 s for du the ratio is 1.50.
    const double ratio = median(ours) / median(du);
    const bool met = ratio <= target;
    std::printf("%-26s %.3f s (%.3f-%.3f), du -sb %.3f s: %.2f x du (target at most %.2f)  %s\n",
                what, median(ours), *std::min_element(ours.begin(), ours.end()),
                *std::max_element(ours.begin(), ours.end()), median(du), ratio, target,
                met ? "met" : "MISSED");
    return met;
}

} // namespace

int main(int argc, char** argv) {
    double scale = 1.0;
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::printf("usage: metrics_bench [--scale S] [--rounds N]\n");
            return 0;
        }
        // Neither figure can be 0: that is also what a missing or bad one reads as.
        const double value =
            (i + 1 < argc ? bench::parseFigure<double>(argv[i + 1]) : std::nullopt).value_or(0);
        if (argument == "--scale" && value > 0) {
            scale = value;
            ++i;
        } else if (argument == "--rounds" && value >= 1) {
            rounds = static_cast<int>(value);
            ++i;
        } else {
            std::fprintf(stderr, "usage: metrics_bench [--scale S] [--rounds N]\n");
            return 2;
        }
    }
    char base[] = "/tmp/corvane-bench-XXXXXX";
    if (::mkdtemp(base) == nullptr)
        return 1;
    const std::string root = base;
    const std::string tree = root + "/data/Tree";
    ::mkdir((root + "/data").c_str(), 0755);
    std::printf("making the tree (scale %.2f)...\n", scale);
    const Tree made = makeTree(tree, scale);

    const std::string prefixRoot = root + "/prefix";
    platform::Prefix prefix = platform::Prefix::openOrCreate(prefixRoot, {"bench", tree}).value();
    if (!prefix.mapDrive('D', root + "/data"))
        return 1;
    const platform::FileFind find(prefix);

    timeDu(tree);
    timePanel(find); // warm the cache for both
    std::vector<double> du;
    std::vector<double> panels;
    std::vector<double> duAgain;
    std::vector<double> startUps;
    Panel panel{0, {}, 0};
    StartUp startUp{0, {}};
    for (int round = 0; round < rounds; ++round) {
        du.push_back(timeDu(tree));
        panel = timePanel(find);
        panels.push_back(panel.seconds);
        startUp = timeStartUp(prefixRoot);
        startUps.push_back(startUp.seconds);
        duAgain.push_back(timeDu(tree));
    }
    du.insert(du.end(), duAgain.begin(), duAgain.end());
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);

    std::printf("tree: %d files, %d folders, %lld bytes\n", made.files, made.folders, made.bytes);
    std::printf("panel: %d files, %d folders, %.0f bytes; start-up's user panel: %s files\n",
                panel.metrics.FileCount, panel.folders, panel.metrics.TotalSize,
                startUp.files.c_str());
    bool met = report("panel measurement", panels, du, 1.0);
    met = report("window start-up", startUps, du, 2.2) && met;
    std::printf("peak memory of the benchmark: %ld KiB\n", usage.ru_maxrss);
    const bool right = panel.metrics.FileCount == made.files && panel.folders == made.folders &&
                       static_cast<long long>(panel.metrics.TotalSize) == made.bytes;
    ::nftw(root.c_str(), removeEntry, 32, FTW_DEPTH | FTW_PHYS);
    if (!right)
        std::printf("the panel's figures differ from the tree's\n");
    return right && met ? 0 : 1;
}
