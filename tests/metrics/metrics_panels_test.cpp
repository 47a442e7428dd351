// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "metrics/metrics_panels.h"
#include "metrics/number_format.h"
#include "metrics/repaint_pacer.h"
#include "support/harness.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using testing_support::Harness;
using toolkit::MousePointer;

// Each value is formatted under two locales, so the separator has to come from the locale argument
// and not from a constant. 5,368,709,120 needs more than 32 bits, and 1e15 lies below 2^53, so a
// double holds it exactly and every digit can be compared.
TEST(NumberFormat, GroupsDigitsWithTheLocalesSeparator) {
    struct Row {
        double value;
        const char* comma;
        const char* dot;
    };
    const Row rows[] = {{0, "0", "0"},
                        {999, "999", "999"},
                        {1000, "1,000", "1.000"},
                        {1234567, "1,234,567", "1.234.567"},
                        {5368709120.0, "5,368,709,120", "5.368.709.120"},
                        {1e15, "1,000,000,000,000,000", "1.000.000.000.000.000"}};
    const platform::Locale comma = platform::Locale::withSeparator(",");
    const platform::Locale dot = platform::Locale::withSeparator(".");
    for (const Row& row : rows) {
        EXPECT_EQ(row.comma, corvane::FormatGrouped(row.value, comma));
        EXPECT_EQ(row.dot, corvane::FormatGrouped(row.value, dot));
    }
}

// The program started on a prefix where alice's Documents hold two files.
class MetricsPanelsTest : public testing::Test {
protected:
    Harness h{"."};

    // The files must exist before start(), because the first test reads the user panel without
    // typing anything and so sees what was measured during the start.
    MetricsPanelsTest() {
        h.installTools(true, true);
        h.makeFile("C:\\Users\\alice\\Documents\\a.txt", 1000);
        h.makeFile("C:\\Users\\alice\\Documents\\Sub\\b.txt", 234567);
        h.start();
    }
    corvane::MainWindow& w() { return h.main(); }
};

// Sub is the one folder counted, as Documents itself is not, and the size is 1000 + 234567 =
// 235567 bytes, grouped with the "." given to the harness.
TEST_F(MetricsPanelsTest, ShowTheFiguresWithTheUsersGrouping) {
    EXPECT_EQ("2", w().txtFileCountUser.text());
    EXPECT_EQ("1", w().txtFolderCountUser.text());
    EXPECT_EQ("235.567", w().txtFolderSizeUser.text());
}

// Zeros and empty boxes mean different things: a path was given but holds nothing, or no path was
// given at all. C:\Nowhere is never created here.
TEST_F(MetricsPanelsTest, AMissingFolderShowsZerosAndNoFolderLeavesTheBoxesEmpty) {
    h.type("TxtSrc", "C:\\Nowhere");
    EXPECT_EQ("0", w().txtFileCountSpecific.text());
    EXPECT_EQ("0", w().txtFolderCountSpecific.text());
    EXPECT_EQ("0", w().txtFolderSizeSpecific.text());
    h.type("TxtSrc", "");
    EXPECT_EQ("", w().txtFileCountSpecific.text());
    EXPECT_EQ("", w().txtFolderCountSpecific.text());
    EXPECT_EQ("", w().txtFolderSizeSpecific.text());
    // Neither case may be reported to the user as a failure, since both arise while a path is
    // still being typed.
    EXPECT_TRUE(h.services().takeFailures().empty());
}

TEST_F(MetricsPanelsTest, TheWaitCursorComesBackAfterEveryMeasurement) {
    // The start has already moved the pointer, so the record is cleared before each measurement.
    // The handlers are called directly to keep other measurements out of the record.
    h.services().clearPointerChanges();
    corvane::GetMetricsDestination(w());
    EXPECT_EQ((std::vector{MousePointer::Hourglass, MousePointer::Default}),
              h.services().pointerChanges());

    // Too short to name a folder: the user panel empties its boxes and still
    // puts the pointer back.
    h.services().clearPointerChanges();
    w().txtSpecificUserFiles.setText("*.");
    corvane::GetMetricsUser(w());
    // Comparing the whole list also shows that the setText above measured nothing by itself, as
    // that would have added a second pair.
    EXPECT_EQ((std::vector{MousePointer::Hourglass, MousePointer::Default}),
              h.services().pointerChanges());
    EXPECT_EQ("", w().txtFileCountUser.text());
    EXPECT_EQ(MousePointer::Default, h.ui().mousePointer());
}

// c.txt is added after the start and before the destination is typed. If that typing measured the
// user panel too, its count would go from 2 to 3.
TEST_F(MetricsPanelsTest, MeasuringOnePanelLeavesTheOthersAlone) {
    h.makeFile("C:\\Src\\x.bin", 5);
    h.type("TxtSrc", "C:\\Src");
    h.makeFile("C:\\Users\\alice\\Documents\\c.txt", 1);
    h.type("txtDefaultPath", "C:\\Src");
    EXPECT_EQ("2", w().txtFileCountUser.text()) << "the user panel was not measured again";
    EXPECT_EQ("1", w().txtFileCountSpecific.text());
    EXPECT_EQ("1", w().txtFileCountDestination.text());
}

// Comparing the two texts would also pass if both were empty, so the last check ties them to the
// real figure.
TEST_F(MetricsPanelsTest, APathWithAndWithoutItsTrailingBackslashGivesTheSameFigures) {
    h.type("TxtSrc", "C:\\Users\\alice\\Documents");
    const std::string without = w().txtFolderSizeSpecific.text();
    h.type("TxtSrc", "C:\\Users\\alice\\Documents\\");
    EXPECT_EQ(without, w().txtFolderSizeSpecific.text());
    EXPECT_EQ("235.567", without);
}

TEST_F(MetricsPanelsTest, KernelFoldersOfTheWholeMachineEndAtOnce) {
    if (testing_support::onWindows())
        GTEST_SKIP() << "/proc and /sys are Linux's";
    if (!h.system().prefix().mapDrive('Z', "/"))
        GTEST_SKIP() << "cannot map Z: to /";
    // /proc and /sys hold no data: counted where they stand, never walked.
    for (const char* path : {"Z:\\proc", "Z:\\sys", "Z:\\proc\\self", "Z:\\sys\\class\\"}) {
        // The paths cover the two roots, a folder below one of them, and one with a trailing
        // backslash; each must be recognised in both the source and the destination panel.
        SCOPED_TRACE(path);
        for (const char* box : {"TxtSrc", "txtDefaultPath"})
            h.type(box, path);
        EXPECT_EQ("0", w().txtFileCountSpecific.text());
        EXPECT_EQ("0", w().txtFolderCountSpecific.text());
        EXPECT_EQ("0", w().txtFileCountDestination.text());
        EXPECT_EQ("0", w().txtFolderSizeDestination.text());
    }
}

// Records whether the window was kept painted, and under which pointer.
class PaintingServices : public testing_support::ScriptedServices {
public:
    int repaints = 0;
    // Once false, this stays false, so a single repaint under another pointer is remembered. It is
    // also true when nothing was repainted, so a test has to check the repaint count beside it.
    bool alwaysUnderTheHourglass = true;

    void keepPainted() override {
        ++repaints;
        alwaysUnderTheHourglass = alwaysUnderTheHourglass && m_pointer == MousePointer::Hourglass;
    }
    void mousePointerChanged(MousePointer pointer) override {
        // The pointer is noted here for keepPainted, then passed on so that the base class still
        // handles the change.
        m_pointer = pointer;
        ScriptedServices::mousePointerChanged(pointer);
    }

private:
    MousePointer m_pointer = MousePointer::Default;
};

// A clock the tests move by hand, where the program reads the steady clock.
struct HandClock {
    // The state is static because the program takes a plain function, &HandClock::now, which has
    // no object to read from. The time is never reset and runs on from row to row and from test to
    // test, so only differences between readings mean anything.
    static inline std::chrono::steady_clock::time_point time{};
    static std::chrono::steady_clock::time_point now() { return time; }
    static void advance(int milliseconds) { time += std::chrono::milliseconds(milliseconds); }
};

// The wait starts again at the call that asked for a repaint, not at fixed 50 ms marks. With calls
// 30 ms apart, those at 60, 120, 180, 240 and 300 ms ask, which makes 5; fixed marks would give 6.
// Calls 10 ms apart ask at 50 and 100 ms, which makes 2.
TEST(RepaintPacer, AsksForARepaintAtMostEvery50Milliseconds) {
    struct Row {
        const char* name;
        std::vector<int> steps; // ms before each call
        int repaints;
    };
    const Row rows[] = {
        {"a call sooner than 50 ms after the start", {49}, 0},
        {"a call 50 ms after the start", {50}, 1},
        {"calls 30 ms apart", {30, 30, 30, 30, 30, 30, 30, 30, 30, 30}, 5},
        {"calls 10 ms apart", std::vector<int>(10, 10), 2},
        {"calls 60 ms apart", {60, 60, 60}, 3},
        {"calls at once, then a wait", {0, 0, 0, 50, 0, 0}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PaintingServices services;
        toolkit::Application ui(services);
        // A new pacer for each row counts from the clock's present reading, so the 49 ms left over
        // from the first row do not shorten the wait in the second.
        corvane::RepaintPacer pacer(ui, &HandClock::now);
        for (const int step : row.steps) {
            HandClock::advance(step);
            pacer();
        }
        EXPECT_EQ(row.repaints, services.repaints);
    }
}

TEST(MetricsPanelsPainting, ALongWalkKeepsTheWindowPaintedUnderTheHourglass) {
    PaintingServices services;
    toolkit::Application ui(services);
    // The harness is built on this Application so that its repaints and pointer changes reach the
    // PaintingServices above.
    Harness h(ui);
    h.installTools(true, true);
    for (int i = 0; i < 4; ++i)
        h.makeFile("C:\\Slow\\" + std::to_string(i) + "\\f.txt", 1);
    h.start();
    // Repaints during the start do not belong to the walk. The hourglass flag is not reset, so it
    // covers the start as well.
    services.repaints = 0;
    h.program().steadyClock = &HandClock::now;
    // Every listing takes 30 ms, as on a slow network drive: 300 ms in all.
    h.system().find().setSearchObserver([](std::string_view) { HandClock::advance(30); });
    h.type("TxtSrc", "C:\\Slow");
    EXPECT_EQ("4", h.main().txtFileCountSpecific.text());
    // Two repaints need at least 100 ms, which is four listings of 30 ms. This is a lower bound,
    // so the exact number of listings may change without breaking the test.
    EXPECT_GE(services.repaints, 2);
    EXPECT_TRUE(services.alwaysUnderTheHourglass);
    EXPECT_EQ(MousePointer::Default, ui.mousePointer());
}

} // namespace
