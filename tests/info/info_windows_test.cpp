// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "info/info_texts.h"
#include "support/harness.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Harness;
using testing_support::onWindows;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(HelpText, FollowsTheLayoutRules) {
    const std::string help = corvane::HelpText();
    // Comparing the found position with 0 means that the text must begin with this, not merely
    // contain it.
    EXPECT_EQ(0u, help.find("PREREQUISITES\r\n\r\nTo use this application, the following are "
                            "required: \r\n\r\n1.  "));
    // The evaluation note is set off by two empty lines on both sides.
    const size_t note = help.find("Anyone using WinZip beyond its 21-day evaluation period");
    // Without this stop, a missing note would make the position npos, and the substr below would
    // start from a meaningless place.
    ASSERT_NE(std::string::npos, note);
    // Seven characters are the full stop of the sentence before and three CR LF pairs. The first
    // pair ends that line and the other two are the empty lines.
    EXPECT_EQ(".\r\n\r\n\r\n", help.substr(note - 7, 7));
    EXPECT_TRUE(contains(help, "license.\r\n\r\n\r\nOVERVIEW\r\n\r\n"));
    // Each heading has two empty lines above it and one below, hence three line breaks before it
    // and two after.
    for (const char* heading : {"CAVEATS", "DIRECTIONS", "BUTTONS", "VERSIONING", "FILE NAME"})
        EXPECT_TRUE(contains(help, std::string("\r\n\r\n\r\n") + heading + "\r\n\r\n")) << heading;
    // Numbered items are set apart by one empty line, half of what stands before a heading.
    EXPECT_TRUE(contains(
        help,
        "\r\n\r\n2.  Best results are obtained by keeping the zipped files small.\r\n\r\n3.  "));
    // A button's description follows on the line right below its name, and an empty line comes
    // only before the next button.
    EXPECT_TRUE(contains(
        help, "Reset\r\nResets ALL to default values.\r\n\r\nBrowse: Specific Directory\r\n"));
    EXPECT_NE("\n", help.substr(help.size() - 1)) << "no trailing line break";
    EXPECT_TRUE(help.ends_with("only when Versioning is selected."));
    // Every line break is CR LF.
    for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
        ASSERT_EQ('\r', help[at - 1]);
}

// How the zip tool gets to WinZip's places is each system's own: the Linux
// program puts it into its prefix itself; on Windows, where Program Files is the
// machine's, the installer or the user's own command does.
TEST(HelpText, SaysHowTheZipToolGetsThereOnThisSystem) {
    const std::string help = corvane::HelpText();
    // Both notes open with the same sentence and part ways right after it. Neither contains the
    // other, so finding one says nothing about the other.
    const std::string linuxNote =
        "must find both installed in that default directory. Here, Corvane's own zip tool, "
        "corvane-zip, is put there under both names when Corvane first starts.";
    const std::string windowsNote =
        "must find both installed in that default directory. Corvane's own zip tool, "
        "corvane-zip, can stand in for both: the Corvane installer offers to put it there under "
        "both names, and with the zip package the command corvane.exe --install-tool does. A "
        "program already there is left as it is.";
    // The two checks together ask for exactly one note: a text that carried both would pass the
    // first and fail the second.
    EXPECT_TRUE(contains(help, onWindows() ? windowsNote : linuxNote));
    EXPECT_FALSE(contains(help, onWindows() ? linuxNote : windowsNote));
}

TEST(EulaText, OpensWithItsTitleAndClosesWithTheSeparator) {
    const std::string eula = corvane::EulaText();
    EXPECT_EQ(0u, eula.find("End User License Agreement (EULA)\r\n\r\n"));
    const std::string separator(40, '_');
    // The line breaks on both sides pin the separator here to exactly 40 underscores.
    EXPECT_TRUE(contains(eula, "\r\n\r\n\r\n" + separator +
                                   "\r\n\r\nCopyright (c) 2026 Halvorn. All rights reserved."));
    // One underscore more must not be found anywhere, so no longer rule can stand elsewhere in the
    // text either.
    EXPECT_FALSE(contains(eula, separator + "_"));
    EXPECT_TRUE(eula.ends_with("All rights reserved."));
    for (const char* heading :
         {"SCOPE OF THIS LICENSE", "WARRANTY DISCLAIMERS and LIABILITY LIMITATIONS", "DISTRIBUTION",
          "CONFIDENTIAL PROPERTY", "COPYRIGHT and TRADEMARKS"})
        EXPECT_TRUE(contains(eula, std::string("\r\n\r\n\r\n") + heading + "\r\n\r\n")) << heading;
}

class InfoWindowsTest : public testing::Test {
protected:
    Harness h;
    // GoogleTest builds a new fixture for each test, so windows opened or text typed in one test
    // do not reach the next.
    InfoWindowsTest() {
        h.installTools(true, true);
        h.start();
    }
};

TEST_F(InfoWindowsTest, EachClickShowsOneFreshWindow) {
    h.click("btnHelp");
    toolkit::Form* first = h.form("frmHelp");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("Halvorn HELP", first->appearance().caption);
    auto& text = first->get<toolkit::TextBox>("txtHelp");
    EXPECT_EQ(corvane::HelpText(), text.text());
    EXPECT_TRUE(text.appearance().readOnly);
    EXPECT_EQ("Help for Halvorn", text.appearance().tooltip);
    // The edit marks the first window. If the second click only brought that window forward again,
    // the changed text would still be there at the end.
    text.setText("edited");
    h.click("btnHelp");
    EXPECT_EQ(1u, h.ui().loadedForms().size() - 1) << "one help window beside the main window";
    // The window is looked up anew, since first and text belong to the one from the first click
    // and may no longer be valid.
    EXPECT_EQ(corvane::HelpText(), h.form("frmHelp")->get<toolkit::TextBox>("txtHelp").text());
}

TEST_F(InfoWindowsTest, HelpAndLicenceOpenTogetherAndCloseAlone) {
    // Something typed in the main window beforehand shows at the end that opening and closing the
    // others left it alone.
    h.type("TxtSrc", "C:\\");
    h.click("btnHelp");
    h.click("btnEULA");
    EXPECT_TRUE(h.ui().isLoaded("frmHelp"));
    EXPECT_TRUE(h.ui().isLoaded("frmEULA"));
    EXPECT_EQ("Halvorn EULA", h.form("frmEULA")->appearance().caption);
    // The two windows are closed in different ways, this one by its button and the other by its
    // close box, and the one still open is checked in between.
    h.click("btnClose", "frmHelp");
    EXPECT_FALSE(h.ui().isLoaded("frmHelp"));
    EXPECT_TRUE(h.ui().isLoaded("frmEULA"));
    h.closeBox("frmEULA");
    EXPECT_FALSE(h.ui().isLoaded("frmEULA"));
    EXPECT_EQ("C:\\", h.main().TxtSrc.text());
    EXPECT_EQ("btnEULA", h.main().focus()->name()) << "the last click, not the closing, moved it";
}

TEST_F(InfoWindowsTest, TheVendorLinkOpensTheAddressAndIgnoresAFailure) {
    std::vector<std::string> opened;
    h.facts().openAddress = [&opened](std::string_view address) {
        opened.emplace_back(address);
        return false;
    };
    h.click("btnWinZip");
    // Comparing the whole list checks two things at once: the address is the button's own caption,
    // and one click asks for it just once, with no second try after the failure.
    EXPECT_EQ((std::vector<std::string>{h.main().btnWinZip.caption()}), opened);
    EXPECT_TRUE(h.services().takeFailures().empty()) << "nothing is reported";
}

} // namespace
