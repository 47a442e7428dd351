// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// A list box whose user may select more than one item: what each pick does to
// its selection and cursor, when its click runs, and that a list of one
// selection takes none of it.
#include "support/scripted_services.h"
#include "toolkit/application.h"

#include <gtest/gtest.h>

namespace {

using namespace toolkit;

// Drives list boxes through the application's input dispatch and checks their selected indices,
// cursor and click count. The fixture's form holds a list of many selections, one of a single
// selection and a sorted one of many. The first two share the click counter, so a test that counts
// must compare with the value before its own step. The tests go in through select and pick, as a
// user would, or call the list directly, as code would.
class MultiSelectTest : public testing::Test {
protected:
    testing_support::ScriptedServices services;
    Application app{services};
    int clicks = 0;

    MultiSelectTest() {
        app.registerForm("frmTest", [this](Application& a) {
            auto form = std::make_unique<Form>(a, "frmTest", FormAppearance{});
            Appearance many;
            many.multiSelect = true;
            Appearance sortedMany = many;
            sortedMany.sorted = true;
            auto& lstMany = form->add<ListBox>("lstMany", many);
            auto& lstOne = form->add<ListBox>("lstOne", Appearance{});
            auto& lstSorted = form->add<ListBox>("lstSorted", sortedMany);
            for (ListBox* list : {&lstMany, &lstOne}) {
                for (const char* item : {"a", "b", "c", "d"})
                    list->addItem(item);
                list->onClick = [this] { ++clicks; };
            }
            // This list has no click handler, so selecting in it leaves clicks alone.
            lstSorted.addItem("b");
            lstSorted.addItem("d");
            return form;
        });
        app.dispatch({Input::Kind::Start, "frmTest"});
    }

    ListBox& list(const char* name) { return app.form("frmTest")->get<ListBox>(name); }
    void select(const char* name, std::vector<int> indices, int current) {
        app.dispatch({Input::Kind::SelectItems, "frmTest", name, {}, current, std::move(indices)});
    }
    void pick(const char* name, int index) {
        app.dispatch({Input::Kind::PickItem, "frmTest", name, {}, index});
    }
};

TEST_F(MultiSelectTest, EachPickMakesTheSelectionAndCursorItSaysAndRunsTheClickOnce) {
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<int> selected;
        int cursor;
    };
    // The steps run in this order on one list, each starting from the selection the one before it
    // left.
    const std::vector<Step> steps = {
        {"a plain click selects the item alone", [&] { pick("lstMany", 2); }, {2}, 2},
        {"Ctrl adds another",
         [&] {
             // The indices go in as 2, 0 and are expected back as 0, 2: in item order, not in the
             // order picked.
             select("lstMany", {2, 0}, 0);
         },
         {0, 2},
         0},
        {"Shift stretches from the anchor",
         [&] {
             select("lstMany", {1, 2, 3}, 3);
         },
         {1, 2, 3},
         3},
        {"an index that is no item is passed over",
         [&] {
             // The items are 0 to 3, so of these indices only 1 is left, and the cursor 7 becomes
             // -1.
             select("lstMany", {-1, 1, 4, 99}, 7);
         },
         {1},
         -1},
        {"none at all", [&] { select("lstMany", {}, 1); }, {}, 1},
        {"a plain click again leaves one", [&] { pick("lstMany", 3); }, {3}, 3},
        {"code picks as a plain click does", [&] { list("lstMany").setListIndex(0); }, {0}, 0},
        {"-1 selects none", [&] { list("lstMany").setListIndex(-1); }, {}, -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = clicks;
        step.act();
        EXPECT_EQ(list("lstMany").selectedIndices(), step.selected);
        EXPECT_EQ(list("lstMany").listIndex(), step.cursor);
        // Exactly one click is expected even from a step that selects nothing or is made by code.
        EXPECT_EQ(clicks, before + 1);
    }
}

TEST_F(MultiSelectTest, AListOfOneSelectionTakesOnlyTheCursor) {
    // Three indices are offered with the cursor on 1, and only item 1 may end up selected.
    select("lstOne", {0, 1, 2}, 1);
    EXPECT_EQ(list("lstOne").selectedIndices(), std::vector<int>{1});
    EXPECT_EQ(list("lstOne").listIndex(), 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MultiSelectTest, ItemsAddedAndClearedKeepTheSelectionOnItsItems) {
    ListBox& sorted = list("lstSorted");
    select("lstSorted", {0, 1}, 1); // b and d
    sorted.addItem("a");
    sorted.addItem("c");
    ASSERT_EQ(sorted.items(), (std::vector<std::string>{"a", "b", "c", "d"}));
    // With a and c sorted in, b has moved from 0 to 1 and d from 1 to 3, and the selection has to
    // move with them.
    EXPECT_EQ(sorted.selectedIndices(), (std::vector<int>{1, 3}));
    sorted.clear();
    // A new item with the text of one that was selected must not come back selected.
    sorted.addItem("b");
    EXPECT_TRUE(sorted.selectedIndices().empty());
    EXPECT_EQ(sorted.listIndex(), -1);
}

} // namespace
