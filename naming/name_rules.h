// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <string_view>

namespace corvane {

class MainWindow;

// The six rules by which the derived fields follow the inputs. Each reads the
// controls as they are now and writes one field. The prefix is the destination
// qualified with its trailing "\" (QualifyPath); the caller computes it once, so
// that every field it writes shares it.

// Rule 1. txtExampleFileName: prefix + label + "-" + year + month + ".zip"; empty without a label.
void writeExampleFileName(MainWindow& window, std::string_view prefix);
// Rule 2. txtExampleFileName as rule 1 without the month.
void writeExampleFileNameWithoutMonth(MainWindow& window, std::string_view prefix);
// Rule 3. txtSpecificUserFileName: prefix + user + "-" + year + month + ".zip"; empty without a
// user.
void writeUserFileName(MainWindow& window, std::string_view prefix);
// Rule 4. txtSpecificUserFileName as rule 3, written also for an empty user.
void writeUserFileNameEvenWithoutUser(MainWindow& window, std::string_view prefix);
// Rule 5. txtSpecificUserFiles: drive + ":\Users\" + proper-cased user + "\Documents\*.*"; empty
// without a user.
void writeUserFiles(MainWindow& window, std::string_view drive);
// Rule 6. txtSpecificDirectoryFiles: the source with its trailing "\" + "*.*"; empty without a
// source.
void writeDirectoryFiles(MainWindow& window);

} // namespace corvane
