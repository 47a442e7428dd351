// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// The zip tool's compression pipeline under what must not bring the tool down:
// a worker that fails, more files than its budget holds, and jobs of every size
// taken one after another while the workers wait for room.
#include "support/host_path.h"
#include "support/temp_folder.h"
#include "support/zip_tool_fixture.h"
#include "ziptool/compress/compression_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using ziptool::CompressionJob;
using ziptool::CompressionPipeline;
using ziptool::JobSource;

class CompressionPipelineTest : public testing::Test {
protected:
    testing_support::TempFolder root;
    static constexpr int64_t mtime = 1700000000;
    std::shared_ptr<const ziptool::KeptEntry> empty = std::make_shared<const ziptool::KeptEntry>(
        ziptool::SourceEntry{.path = "empty.txt", .mtime = mtime});

    CompressionPipelineTest() {
        const std::string path = root.path() + "/empty.txt";
        testing_support::writeHostFile(path, "");
        std::filesystem::last_write_time(
            testing_support::fsPath(path),
            std::filesystem::file_time_type::clock::from_sys(
                std::chrono::sys_seconds(std::chrono::seconds(mtime))));
    }

    // Hands out `count` jobs of the empty file, counting those handed out; then
    // fails with `failure` if one is given.
    JobSource emptyFiles(size_t count, std::atomic<size_t>& handedOut,
                         const char* failure = nullptr) {
        return [this, count, &handedOut, failure]() -> std::optional<CompressionJob> {
            if (handedOut == count) {
                if (failure != nullptr)
                    throw std::runtime_error(failure);
                return std::nullopt;
            }
            ++handedOut;
            return CompressionJob{empty, 0, 0, true, true};
        };
    }
};

TEST_F(CompressionPipelineTest, AWorkerThatFailsFailsTheArchiveNotTheProgram) {
    std::atomic<size_t> handedOut = 0;
    CompressionPipeline pipeline(root.path(), emptyFiles(3, handedOut, "the list broke"),
                                 {.workers = 2, .pieceSize = 1u << 20, .budget = 1u << 20});
    bool failed = false;
    for (size_t job = 0; job < 4 && !failed; ++job) {
        const ziptool::Compressed result = pipeline.take(job);
        if (!result.ok) {
            failed = true;
            EXPECT_TRUE(result.fatal);
            EXPECT_EQ("the list broke", result.reason);
        }
    }
    EXPECT_TRUE(failed);
}

// Empty files bring no input: the budget must still count each job's own cost,
// or a tree of a million empty files would queue a million results. Within a
// budget of 64 KiB a few hundred fit.
TEST_F(CompressionPipelineTest, EmptyFilesQueueNoMoreJobsThanTheBudgetHolds) {
    constexpr size_t files = 10000;
    std::atomic<size_t> handedOut = 0;
    CompressionPipeline pipeline(root.path(), emptyFiles(files, handedOut),
                                 {.workers = 2, .pieceSize = 1u << 20, .budget = 64u << 10});
    // Nothing is taken: the workers stop once the budget is full.
    size_t seen = 0;
    for (int still = 0; still < 20; ++still) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (handedOut != seen) {
            seen = handedOut;
            still = 0;
        }
    }
    EXPECT_LT(seen, files / 10) << "jobs queued ahead of the writer";
    for (size_t job = 0; job < files; ++job)
        ASSERT_TRUE(pipeline.take(job).ok) << job;
}

// Workers that wait for room are woken once a quarter of the budget is free,
// or room for a larger job: a run of small jobs, then one larger than that
// quarter, then small ones again, must each find a worker. A wake-up missed
// leaves the writer waiting for ever.
TEST_F(CompressionPipelineTest, JobsOfEverySizeFindAWorkerAsRoomIsMade) {
    const std::string text(40u << 10, 'x');
    testing_support::writeHostFile(root.path() + "/large.txt", text);
    std::filesystem::last_write_time(testing_support::fsPath(root.path() + "/large.txt"),
                                     std::filesystem::file_time_type::clock::from_sys(
                                         std::chrono::sys_seconds(std::chrono::seconds(mtime))));
    const auto large = std::make_shared<const ziptool::KeptEntry>(
        ziptool::SourceEntry{.path = "large.txt", .size = text.size(), .mtime = mtime});
    constexpr size_t rounds = 30;
    constexpr size_t perRound = 200; // the last of each round is the large file
    size_t handedOut = 0;
    JobSource jobs = [&]() -> std::optional<CompressionJob> {
        if (handedOut == rounds * perRound)
            return std::nullopt;
        const bool isLarge = ++handedOut % perRound == 0;
        return isLarge ? CompressionJob{large, 0, large->entry().size, true, true}
                       : CompressionJob{empty, 0, 0, true, true};
    };
    // A budget of 64 KiB: the large file's job takes more than a quarter of it.
    CompressionPipeline pipeline(root.path(), jobs,
                                 {.workers = 3, .pieceSize = 1u << 20, .budget = 64u << 10});
    for (size_t job = 0; job < rounds * perRound; ++job) {
        const ziptool::Compressed result = pipeline.take(job);
        ASSERT_TRUE(result.ok) << job << ": " << result.reason;
        EXPECT_EQ((job + 1) % perRound == 0 ? text.size() : 0u, result.inputSize) << job;
    }
}

} // namespace
