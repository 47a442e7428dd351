// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/restore_handlers.h"

#include "metrics/wait_cursor.h"
#include "restore/archive_listing.h"
#include "restore/backup_folder.h"
#include "restore/conflict_handlers.h"
#include "restore/contents_tree.h"
#include "restore/origin.h"
#include "restore/restore_job.h"
#include "restore/restore_window.h"
#include "restore/shown_lines.h"
#include "restore/tool_run.h"
#include "zipjob/progress_window.h"

#include <algorithm>

namespace corvane {

namespace {

// What the window says once it has listed the backups.
constexpr std::string_view chooseHint = "Choose a backup to see its files, or find a file by name.";

const platform::Locale& localeOf(const RestoreWindow& w) {
    return w.program.system.info().locale();
}

void clearContents(RestoreWindow& w) {
    w.lstContents.clear();
    w.contentsRows.clear();
    w.browsed.reset();
    if (w.source == RestoreSource::Contents)
        w.source = RestoreSource::None;
}

void clearFound(RestoreWindow& w) {
    w.lstFound.clear();
    w.found.clear();
    if (w.source == RestoreSource::Found)
        w.source = RestoreSource::None;
}

void showRows(toolkit::ListBox& list, const std::vector<std::string>& rows) {
    list.clear();
    for (const std::string& row : rows)
        list.addItem(row);
}

void showFound(RestoreWindow& w, const std::vector<FoundVersion>& versions) {
    w.lstFound.clear();
    for (const FoundVersion& version : versions)
        w.lstFound.addItem(versionLine(version, localeOf(w)));
    w.found = versions;
}

std::optional<std::string> chooseFolder(RestoreWindow& w) {
    const std::optional<std::string> host = w.program.ui.browseForFolder(w);
    if (!host)
        return std::nullopt;
    return w.program.system.prefix().windowsPath(*host);
}

// What the user chose in one archive.
struct Choice {
    Backup archive;
    std::vector<std::string> paths;
};

// One archive's choice and the folder it goes to.
struct PlannedRestore {
    Choice choice;
    std::string folder;
};

RestoreRequest requestOf(const PlannedRestore& planned) {
    RestoreRequest request;
    request.archive = planned.choice.archive.path;
    request.folder = planned.folder;
    request.paths = planned.choice.paths;
    return request;
}

const Backup* listedBackup(const RestoreWindow& w, const std::string& path) {
    for (const BackupGroup& group : w.groups) {
        for (const Backup& backup : group.backups) {
            if (backup.path == path)
                return &backup;
        }
    }
    return nullptr;
}

// The files and folders the user chose in either list, by archive, in the
// list's order.
std::vector<Choice> chosen(const RestoreWindow& w) {
    std::vector<Choice> choices;
    if (w.source == RestoreSource::Contents && w.browsed) {
        Choice choice{*w.browsed, {}};
        for (const int row : w.lstContents.selectedIndices())
            choice.paths.push_back(w.contentsRows[static_cast<size_t>(row)].path);
        if (!choice.paths.empty())
            choices.push_back(std::move(choice));
        return choices;
    }
    if (w.source != RestoreSource::Found)
        return choices;
    for (const int row : w.lstFound.selectedIndices()) {
        const FoundVersion& version = w.found[static_cast<size_t>(row)];
        const Backup* backup = listedBackup(w, version.newestArchive);
        if (backup == nullptr)
            continue;
        const auto same = std::find_if(choices.begin(), choices.end(), [&](const Choice& c) {
            return c.archive.path == backup->path;
        });
        if (same == choices.end())
            choices.push_back({*backup, {version.entry.name}});
        else
            same->paths.push_back(version.entry.name);
    }
    return choices;
}

// Where the files go: where they came from when the archive says, else (or
// when asked) a folder the user picks; none when the user cancels.
std::optional<std::string> destinationOf(RestoreWindow& w, const Backup& archive) {
    if (w.optOrigin.selected()) {
        const std::optional<Origin> origin =
            originOf(w.program.system, archive, [&w] { w.program.ui.keepPainted(); });
        if (origin && !origin->toldByComment)
            return origin->folder;
        if (origin &&
            w.program.message({"The files of " + archive.fileName + " came from " + origin->folder +
                                   ", as the backup says.",
                               "Restore them there?"},
                              toolkit::MessageBoxButtons::YesNo,
                              toolkit::MessageBoxAnswer::Yes) == toolkit::MessageBoxAnswer::Yes)
            return origin->folder;
        if (!origin)
            w.program.message(
                {"Where the files of " + archive.fileName + " came from is not known.",
                 "Choose the folder to restore them to."});
    }
    return chooseFolder(w);
}

std::string chosenText(const std::vector<std::string>& paths) {
    return paths.size() == 1 ? paths.front() : std::to_string(paths.size()) + " files and folders";
}

// One archive's choice restored as the user answered for the files there, its
// progress shown while the tool works; what the user is told of it.
std::vector<std::string> restoreChoice(RestoreWindow& w, const RestoreRequest& request,
                                       const Choice& choice) {
    RestoreOutcome outcome;
    {
        const WaitCursor hourglass(w.program.ui);
        // A long restore says what it is doing while the tool works, in the
        // window a backup shows its progress in.
        const std::string doing = "Restoring " + chosenText(choice.paths) + " from " +
                                  choice.archive.fileName + " to " + request.folder;
        w.lblStatus.setCaption(doing + "...");
        JobProgress progress(w.program, doing, "Reading the backup");
        w.program.ui.keepPainted();
        outcome = restoreFiles(
            w.program.system, request, [&w] { w.program.ui.keepPainted(); },
            [&progress](std::string_view line) { progress.feed(std::string(line) + "\n"); });
    }
    return restoreReport(request, outcome);
}

// Every part restored, each file there that differs as the user answered for
// it; then one message of how it went.
void restoreAll(RestoreWindow& w, const std::vector<PlannedRestore>& restores,
                const ConflictQuestions& questions) {
    std::vector<std::string> report;
    for (size_t part = 0; part < restores.size(); ++part) {
        RestoreRequest request = requestOf(restores[part]);
        request.whenThere = questions.rest();
        request.answered = questions.answered(part);
        const std::vector<std::string> told = restoreChoice(w, request, restores[part].choice);
        report.insert(report.end(), told.begin(), told.end());
    }
    w.lblStatus.setCaption(report.front());
    std::string text;
    for (const std::string& line : report)
        text += (text.empty() ? "" : "\r\n") + line;
    w.program.message({text});
}

// The files of each part that a different file there meets, found before
// anything is written. A look that fails asks nothing: the restore then says
// why it could not be done.
std::vector<Meeting> meetings(RestoreWindow& w, const std::vector<PlannedRestore>& restores) {
    const WaitCursor hourglass(w.program.ui);
    std::vector<Meeting> found;
    for (const PlannedRestore& planned : restores) {
        w.lblStatus.setCaption("Looking for files already in " + planned.folder + "...");
        w.program.ui.keepPainted();
        const platform::Result<std::vector<std::string>> names = findConflicts(
            w.program.system, requestOf(planned), [&w] { w.program.ui.keepPainted(); });
        found.push_back({planned.folder, names ? *names : std::vector<std::string>{}});
    }
    w.lblStatus.setCaption({});
    return found;
}

} // namespace

void RestoreWindow_Load(RestoreWindow& w) {
    w.txtFolder.setText(defaultBackupFolder(w.program.system));
    const std::string tool = zipToolPath(w.program.system);
    // Every archive is read through the tool: without it the window can only
    // say so.
    if (!w.program.system.files().FileExists(tool)) {
        w.program.message(
            {"The zip tool " + tool + " was not found.", "Without it no backup can be read."});
        w.listedFolder = w.txtFolder.text();
        w.lblStatus.setCaption("The zip tool " + tool + " was not found.");
        return;
    }
    ListBackups(w);
}

void ListBackups(RestoreWindow& w) {
    const WaitCursor hourglass(w.program.ui);
    w.lstBackups.clear();
    w.backupRows.clear();
    w.groups.clear();
    clearContents(w);
    clearFound(w);
    w.listedFolder = w.txtFolder.text();
    platform::System& system = w.program.system;
    if (!system.files().FolderExists(w.listedFolder)) {
        w.lblStatus.setCaption("The folder " + w.listedFolder + " does not exist.");
        return;
    }
    w.groups = groupBackups(findArchives(system, w.listedFolder));
    if (w.groups.empty()) {
        w.lblStatus.setCaption("No zip files are in " + w.listedFolder + ".");
        return;
    }
    // The list shows at once; each backup's count of files follows as the
    // tool reads it, newest first.
    std::vector<std::string> rows;
    for (const BackupGroup& group : w.groups) {
        rows.push_back(group.title);
        w.backupRows.push_back({});
        for (const Backup& backup : group.backups) {
            rows.push_back("    " + backupLine(backup, std::nullopt, localeOf(w)));
            w.backupRows.push_back({backup});
        }
    }
    showRows(w.lstBackups, rows);
    std::vector<std::string> unreadable;
    for (size_t row = 0; row < w.backupRows.size(); ++row) {
        if (!w.backupRows[row].backup)
            continue;
        const Backup& backup = *w.backupRows[row].backup;
        w.lblStatus.setCaption("Counting the files of " + backup.fileName + "...");
        w.program.ui.keepPainted();
        const platform::Result<uint64_t> files = countFiles(system, backup.path);
        if (!files)
            unreadable.push_back(backup.fileName);
        rows[row] =
            "    " + backupLine(backup, files ? std::optional(*files) : std::nullopt, localeOf(w));
        showRows(w.lstBackups, rows);
    }
    w.lblStatus.setCaption(unreadable.empty() ? std::string(chooseHint)
                                              : "Not readable: " + unreadable.front() +
                                                    (unreadable.size() > 1 ? " and others" : ""));
}

void btnBrowseFolder_Click(RestoreWindow& w) {
    if (const std::optional<std::string> folder = chooseFolder(w)) {
        w.txtFolder.setText(*folder);
        ListBackups(w);
    }
}

void lstBackups_Click(RestoreWindow& w) {
    const int index = w.lstBackups.listIndex();
    clearContents(w);
    if (index < 0 || !w.backupRows[index].backup)
        return;
    const Backup& backup = *w.backupRows[index].backup;
    const WaitCursor hourglass(w.program.ui);
    ContentsTree tree;
    const platform::Status listed = listArchive(
        w.program.system, backup.path, {}, [&](const ListedEntry& entry) { tree.add(entry); },
        [&w] { w.program.ui.keepPainted(); });
    if (!listed) {
        w.lblStatus.setCaption(backup.fileName + " could not be read: " + listed.error().text);
        return;
    }
    for (const TreeRow& row : tree.rows()) {
        w.lstContents.addItem(row.shown);
        w.contentsRows.push_back({row.path});
    }
    w.browsed = backup;
    w.lblStatus.setCaption({});
}

void lstContents_Click(RestoreWindow& w) {
    w.source = RestoreSource::Contents;
}

void lstFound_Click(RestoreWindow& w) {
    w.source = RestoreSource::Found;
}

void txtFind_Change(RestoreWindow& w) {
    clearFound(w);
    w.lblStatus.setCaption({});
}

void btnFind_Click(RestoreWindow& w) {
    if (w.txtFolder.text() != w.listedFolder)
        ListBackups(w);
    clearFound(w);
    if (w.txtFind.text().empty())
        return;
    const WaitCursor hourglass(w.program.ui);
    const std::vector<Backup> archives = findOrder(w.groups);
    VersionFind find(w.txtFind.text());
    size_t read = 0;
    for (const Backup& archive : archives) {
        w.lblStatus.setCaption("Reading " + archive.fileName + " (" + std::to_string(++read) +
                               " of " + std::to_string(archives.size()) + ")...");
        find.read(w.program.system, archive, [&w] { w.program.ui.keepPainted(); });
        // Each archive's versions are shown as soon as it is read.
        showFound(w, find.versions());
        w.program.ui.keepPainted();
    }
    std::string told =
        find.versions().empty()
            ? "No file has \"" + w.txtFind.text() + "\" in its path."
            : std::to_string(find.versions().size()) +
                  (find.versions().size() == 1 ? " version found." : " versions found.");
    if (!find.unreadable().empty())
        told += " Not read: " + find.unreadable().front();
    w.lblStatus.setCaption(told);
}

void btnRestore_Click(RestoreWindow& w) {
    const std::vector<Choice> choices = chosen(w);
    if (choices.empty()) {
        w.program.message({"Choose a file or folder to restore: in the files of a backup, or "
                           "among the files found."});
        return;
    }
    // Each archive's files go where they came from; a folder picked is asked
    // for once, for all of them.
    std::optional<std::string> picked;
    std::vector<PlannedRestore> restores;
    for (const Choice& choice : choices) {
        std::optional<std::string> folder = picked;
        if (!folder)
            folder = destinationOf(w, choice.archive);
        if (!folder)
            return;
        if (w.optFolder.selected())
            picked = folder;
        restores.push_back({choice, *folder});
    }
    // The window lives while frmConflict asks: it is the restore's own window,
    // and takes no input meanwhile.
    // Cancelled, the restore says so where it would have said what it did; the
    // window is looked up, as the program may be ending with it.
    Program& program = w.program;
    askConflicts(
        program, ConflictQuestions(meetings(w, restores)),
        [&w, restores](const ConflictQuestions& questions) { restoreAll(w, restores, questions); },
        [&program] {
            if (auto* restore = dynamic_cast<RestoreWindow*>(program.ui.form(FormName::restore)))
                restore->lblStatus.setCaption("Nothing was restored.");
        });
}

void btnClose_Click(RestoreWindow& w) {
    if (w.visible())
        w.program.ui.unload(w.name());
}

void registerRestoreWindow(Program& program) {
    program.ui.registerForm(std::string(FormName::restore), [&program](toolkit::Application& ui) {
        auto window = std::make_unique<RestoreWindow>(ui, program);
        RestoreWindow& w = *window;
        w.onLoad = [&w] { RestoreWindow_Load(w); };
        w.btnBrowseFolder.onClick = [&w] { btnBrowseFolder_Click(w); };
        w.lstBackups.onClick = [&w] { lstBackups_Click(w); };
        w.lstContents.onClick = [&w] { lstContents_Click(w); };
        w.lstFound.onClick = [&w] { lstFound_Click(w); };
        w.txtFind.onChange = [&w] { txtFind_Change(w); };
        w.btnFind.onClick = [&w] { btnFind_Click(w); };
        w.btnRestore.onClick = [&w] { btnRestore_Click(w); };
        w.btnClose.onClick = [&w] { btnClose_Click(w); };
        return window;
    });
}

} // namespace corvane
