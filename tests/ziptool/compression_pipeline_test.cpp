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
#include "ziptool/compress/file_sampling.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

    std::shared_ptr<const ziptool::KeptEntry> fileOf(const std::string& name,
                                                     const std::string& data) {
        const std::string path = root.path() + "/" + name;
        testing_support::writeHostFile(path, data);
        std::filesystem::last_write_time(
            testing_support::fsPath(path),
            std::filesystem::file_time_type::clock::from_sys(
                std::chrono::sys_seconds(std::chrono::seconds(mtime))));
        return std::make_shared<const ziptool::KeptEntry>(
            ziptool::SourceEntry{.path = name.c_str(), .size = data.size(), .mtime = mtime});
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

// The pipeline's shape at any number of cores stays within its memory: each
// worker's compressors, the piece it reads, the one it makes and the
// finished ones the budget holds. Two cores keep the large pieces they had;
// more cores take smaller ones, never fewer workers than two cores get.
TEST(PipelineShape, EveryCoreCountFitsTheMemoryGoal) {
    uint64_t previousPiece = ziptool::largestPiece;
    for (const unsigned cores : {1u, 2u, 3u, 4u, 8u, 15u, 16u, 24u, 32u, 64u, 128u, 1024u}) {
        SCOPED_TRACE(cores);
        const ziptool::PipelineShape shape = ziptool::pipelineShape(cores);
        EXPECT_GE(shape.workers, std::min(cores, 2u));
        EXPECT_LE(shape.workers, cores);
        EXPECT_GE(shape.pieceSize, ziptool::smallestPiece);
        EXPECT_LE(shape.pieceSize, previousPiece);
        EXPECT_EQ(0u, shape.pieceSize & (shape.pieceSize - 1)) << "a power of two";
        const uint64_t workers = shape.workers;
        const uint64_t held = shape.budget + workers * (ziptool::compressorsCost +
                                                        ziptool::pieceCapacity(shape.pieceSize));
        EXPECT_LE(held, ziptool::pipelineMemory + workers * (64u << 10));
        EXPECT_GE(shape.budget, 2 * workers * shape.pieceSize)
            << "room for a piece waiting behind each running one";
        previousPiece = shape.pieceSize;
    }
    EXPECT_EQ(ziptool::largestPiece, ziptool::pipelineShape(2).pieceSize);
}

// Text of a few words, chosen at random: zlib's longer search for matches
// beats libdeflate's by far more than the boundaries cost.
std::string fewWords(size_t size) {
    const char* const words[] = {"the",     "backup", "of",  "report",
                                 "invoice", "notes",  "and", "with"};
    std::string out;
    for (uint32_t seed = 1; out.size() < size;) {
        seed = seed * 1103515245u + 12345u;
        out += words[(seed >> 16) % 8];
        out += (seed >> 8) % 12 == 0 ? ".\n" : " ";
    }
    out.resize(size);
    return out;
}

// Runs of a few thousand bytes of hex digits, of numbered records and of a
// few letters in turn: libdeflate's blocks follow the changes, zlib's do not.
std::string changingRuns(size_t size) {
    std::string out;
    uint32_t seed = 5;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    while (out.size() < size) {
        const size_t end = out.size() + 2000 + next() % 4000;
        const uint32_t kind = next() % 3;
        while (out.size() < end) {
            if (kind == 0)
                out += "0123456789abcdef"[next() % 16];
            else if (kind == 1)
                out += std::to_string(next() % 100000) + ";" + std::to_string(next() % 1000) + "\n";
            else
                out += "etaoin shrdlu"[next() % 13];
        }
    }
    out.resize(size);
    return out;
}

// A large file is stored when no sample shrinks, and otherwise deflated the
// way its probe compresses smaller once the boundaries are paid for: primed
// by zlib or apart by libdeflate. Small files are left to the read that
// compresses them.
TEST_F(CompressionPipelineTest, LargeFilesArePackedAsTheirSamplesShow) {
    constexpr uint64_t piece = 512u << 10;
    struct Case {
        const char* name;
        std::string data;
        ziptool::Packing packing;
    };
    const Case cases[] = {
        {"words.txt", fewWords(piece + 100000), ziptool::Packing::Chunked},
        {"runs.txt", changingRuns(piece + 100000), ziptool::Packing::ChunkedApart},
        {"random.bin", testing_support::randomBytes(piece + 100000, 9), ziptool::Packing::Store},
        {"small.txt", fewWords(piece), ziptool::Packing::Whole},
    };
    std::vector<std::shared_ptr<const ziptool::KeptEntry>> kept;
    std::vector<const ziptool::SourceEntry*> entries;
    for (const Case& item : cases) {
        kept.push_back(fileOf(item.name, item.data));
        entries.push_back(&kept.back()->entry());
    }
    ziptool::Scan scan;
    scan.root = root.path();
    const std::vector<ziptool::Sample> samples = ziptool::sampleFiles(scan, entries, 2, piece);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].packing, samples[i].packing) << cases[i].name;
        EXPECT_EQ(0, samples[i].error) << cases[i].name;
    }
}

// A raw deflate stream read back whole; empty when it does not end where the
// data do.
std::string inflated(const std::vector<uint8_t>& stream, size_t size) {
    std::string out(size + 1, '\0');
    z_stream inflater{};
    inflateInit2(&inflater, -15);
    inflater.next_in = const_cast<uint8_t*>(stream.data());
    inflater.avail_in = static_cast<uInt>(stream.size());
    inflater.next_out = reinterpret_cast<Bytef*>(out.data());
    inflater.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&inflater, Z_FINISH);
    const bool whole = status == Z_STREAM_END && inflater.avail_in == 0;
    out.resize(inflater.total_out);
    inflateEnd(&inflater);
    return whole ? out : std::string();
}

// A large file's pieces, each read with the window before it, join into one
// stream and CRC, whatever the pieces hold: text that repeats across their
// boundaries, random data stored, a short last piece. Their buffers pass from
// the workers to the writer and back: the pool makes no more than the
// pipeline holds at once, however many pieces go through.
TEST_F(CompressionPipelineTest, PiecesJoinIntoTheFileAndTheirBuffersComeBack) {
    constexpr uint64_t piece = 128u << 10;
    std::string data;
    for (unsigned block = 0; data.size() < (6u << 20); ++block) {
        if (block % 5 == 4) {
            data += testing_support::randomBytes(300000, block);
            continue;
        }
        // A line long enough to cross a boundary, repeated with a number.
        const std::string line = testing_support::randomBytes(90, block) + "\n";
        for (int i = 0; i < 2000; ++i)
            data += line + std::to_string(i % 7);
    }
    data += "end";
    const auto large = fileOf("large.bin", data);
    const uint64_t pieces = (data.size() + piece - 1) / piece;
    uint64_t handedOut = 0;
    JobSource jobs = [&]() -> std::optional<CompressionJob> {
        if (handedOut == pieces)
            return std::nullopt;
        const uint64_t offset = handedOut++ * piece;
        return CompressionJob{large, offset, std::min<uint64_t>(piece, data.size() - offset), false,
                              handedOut == pieces};
    };
    constexpr unsigned workers = 3;
    constexpr uint64_t budget = 6 * piece;
    CompressionPipeline pipeline(root.path(), jobs,
                                 {.workers = workers, .pieceSize = piece, .budget = budget});
    std::vector<uint8_t> stream;
    uLong crc = crc32(0, nullptr, 0);
    for (uint64_t job = 0; job < pieces; ++job) {
        const ziptool::Compressed result = pipeline.take(job);
        ASSERT_TRUE(result.ok) << job << ": " << result.reason;
        crc = crc32_combine(crc, result.crc, static_cast<z_off_t>(result.inputSize));
        stream.insert(stream.end(), result.data.data(), result.data.data() + result.data.size());
    }
    EXPECT_TRUE(inflated(stream, data.size()) == data) << "the joined pieces read back";
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())),
              crc);
    EXPECT_LT(stream.size(), data.size() / 3) << "the text deflated, across the boundaries too";
    // A piece's input and output per running job, and an output per job the
    // budget holds.
    const size_t held = budget / ziptool::pieceCapacity(piece) + 2 * size_t{workers} + 1;
    EXPECT_LE(pipeline.buffersMade(), held) << "buffers made anew instead of handed back";
}

// A piece is read with the window before it and refers back into it: one
// that repeats the 30,000 random bytes before it comes to next to nothing,
// as in one stream. A piece read without them would be stored whole.
TEST_F(CompressionPipelineTest, APieceRefersBackIntoTheDataBeforeIt) {
    const std::string random = testing_support::randomBytes(30000, 3);
    const auto file = fileOf("repeat.bin", random + random);
    ziptool::Compressors compressors;
    ziptool::WorkerBuffers buffers;
    const ziptool::Compressed repeat =
        ziptool::compress(CompressionJob{file, random.size(), random.size(), false, true},
                          root.path() + "/repeat.bin", compressors, buffers);
    ASSERT_TRUE(repeat.ok) << repeat.reason;
    EXPECT_LT(repeat.data.size(), 1000u);
    EXPECT_EQ(
        crc32(0, reinterpret_cast<const Bytef*>(random.data()), static_cast<uInt>(random.size())),
        repeat.crc)
        << "the CRC is the piece's alone";
}

} // namespace
