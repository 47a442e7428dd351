// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

namespace corvane {

class MainWindow;

// The two ZIP buttons: the tool check, the job, and a recount of the destination
// however the job ended.
void btnBackupUser_Click(MainWindow& window);
void btnSpecificBackup_Click(MainWindow& window);

// Backs up the Documents folder of the user in txtUsers into
// <destination>\<User>-<year><month>.zip, waiting for the zip tool to end.
void ZipSpecificUser(MainWindow& window);
// Backs up the folder in TxtSrc into <destination>\<Label>-<year><month>.zip.
void ZipUserDefined(MainWindow& window);

} // namespace corvane
