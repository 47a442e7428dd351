// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/harness.h"
#include "support/spoken_table.h"
#include "toolkit/spoken_name.h"
#include "window/main_window.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using testing_support::Harness;

// Checks the names given to a screen reader for the controls of the main window and of several
// others. The fixture starts a harness with its tools installed, and the tests read the forms' own
// controls rather than a view. The main window is compared with a shared table in both directions,
// so neither a row without a control nor a control without a row gets through.
class SpokenNameTest : public testing::Test {
protected:
    Harness h;
    SpokenNameTest() {
        h.installTools(true, true);
        h.start();
    }

    std::string nameOf(std::string_view form, std::string_view control) {
        // The result of find is used unchecked, so the form must have a control of that name.
        return toolkit::spokenName(*h.ui().load(form).find(control));
    }
};

// The table the screen-reader tests of both views check is the model's own
// account of every control: its kind, its name, its label, whether it is
// shown and whether a text field takes what is put in it.
TEST_F(SpokenNameTest, EveryShownControlOfTheMainWindowIsNamedAsTheTableSays) {
    const toolkit::Form& form = h.main();
    // Collects the name of each row, for the loop at the end to find controls the table leaves
    // out.
    std::set<std::string> listed;
    for (const auto& row :
         testing_support::mainWindowSpokenTable(std::string(corvane::vendorAddress()))) {
        SCOPED_TRACE(row.control);
        listed.insert(row.control);
        const toolkit::Control* control = form.find(row.control);
        // This has to be an ASSERT, because the lines below dereference the control.
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(row.role, testing_support::roleOf(control->kind()));
        EXPECT_EQ(row.name, toolkit::spokenName(*control));
        // A control may have no label, which the table writes as an empty string.
        const toolkit::Control* label = toolkit::labelOf(*control);
        if (row.role == "text" || row.role == "combo") {
            EXPECT_EQ(row.label, label == nullptr ? "" : label->name());
        }
        // Comparing the two truths checks both ways: a hidden row must not be shown, and any other
        // row must be.
        EXPECT_EQ(row.access == testing_support::Access::Hidden, !control->shown());
        if (row.role == "text") {
            // A text field whose row says Hidden must therefore not be read-only either.
            EXPECT_EQ(row.access == testing_support::Access::ReadOnly,
                      control->appearance().readOnly);
        }
    }
    for (const auto& control : form.controls()) {
        EXPECT_TRUE(listed.count(control->name()) != 0)
            << control->name() << " is not in the table";
    }
}

TEST_F(SpokenNameTest, ControlsOfTheOtherWindowsAreNamedByTheirHeadingOrTheirWindow) {
    const struct {
        std::string_view form, control, name;
    } cases[] = {
        {corvane::FormName::browseUsers, "lstUsers", "Users"},
        {corvane::FormName::browseUsers, "cmdUsers", "Get User"},
        {corvane::FormName::progress, "pbrProgress", "Backup progress"},
        {corvane::FormName::help, "txtHelp", "Halvorn HELP"},
        {corvane::FormName::eula, "txtHelp", "Halvorn EULA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, nameOf(c.form, c.control)) << c.form << "." << c.control;
}

} // namespace
