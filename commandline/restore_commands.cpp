// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/restore_commands.h"

#include "restore/archive_listing.h"
#include "restore/backup_folder.h"
#include "restore/backup_list.h"
#include "restore/restore_job.h"
#include "restore/shown_lines.h"
#include "restore/tool_run.h"
#include "restore/version_find.h"

namespace commandline {

namespace {

// Runs a parsed restore command and turns its outcome into an exit code. runRestoreCommand picks
// listBackups, findVersions or restoreFiles; the first two get their archives through backupsIn,
// and all three ask toolThere before they start on archive contents. Lists go to the output stream
// through show, while errors, warnings and the restore report go to the error stream through tell,
// so a list can be piped on its own. An archive that cannot be read does not stop a list or a
// search; it turns the result into DoneWithWarnings.
void tell(Console& console, const std::string& text) {
    console.write(Console::Stream::Error, text);
}

void show(Console& console, const std::string& text) {
    console.write(Console::Stream::Output, text);
}

// What counts is whether --from was given, not whether it holds text: an empty value still goes to
// typedFolder, not to the default folder.
std::string folderOf(const RestoreRequest& request, const platform::System& system) {
    return request.from ? corvane::typedFolder(system, *request.from)
                        : corvane::defaultBackupFolder(system);
}

// The archives of the folder, grouped; none, said why, when there are none.
std::optional<std::vector<corvane::BackupGroup>> backupsIn(const std::string& folder,
                                                           platform::System& system,
                                                           Console& console, RestoreExit& exit) {
    // A missing folder and one without archives end in different codes, FolderMissing and
    // NothingFound. exit is written only on these two paths, so callers read it only when no
    // groups come back.
    if (!system.files().FolderExists(folder)) {
        tell(console, "The folder " + folder + " does not exist.");
        exit = RestoreExit::FolderMissing;
        return std::nullopt;
    }
    std::vector<corvane::BackupGroup> groups =
        corvane::groupBackups(corvane::findArchives(system, folder));
    if (groups.empty()) {
        tell(console, "No zip files are in " + folder + ".");
        exit = RestoreExit::NothingFound;
        return std::nullopt;
    }
    return groups;
}

bool toolThere(const platform::System& system, Console& console) {
    const std::string tool = corvane::zipToolPath(system);
    if (system.files().FileExists(tool))
        return true;
    tell(console, "The zip tool " + tool + " was not found.");
    return false;
}

RestoreExit listBackups(const RestoreRequest& request, platform::System& system, Console& console) {
    const std::string folder = folderOf(request, system);
    RestoreExit exit = RestoreExit::Done;
    const auto groups = backupsIn(folder, system, console, exit);
    if (!groups)
        return exit;
    // The tool is asked for after the folder, so a wrong folder is reported as such even where the
    // tool is missing too.
    if (!toolThere(system, console))
        return RestoreExit::ToolNotStarted;
    // Failures are kept until the list is complete, so that they stand together below it and do
    // not break up the groups.
    std::vector<std::string> unreadable;
    for (const corvane::BackupGroup& group : *groups) {
        show(console, group.title);
        for (const corvane::Backup& backup : group.backups) {
            const platform::Result<uint64_t> files = corvane::countFiles(system, backup.path);
            if (!files)
                unreadable.push_back(backup.fileName + ": " + files.error().text);
            // An archive whose files could not be counted is still listed, with nullopt in place
            // of the number.
            show(console,
                 "  " + corvane::backupLine(backup, files ? std::optional(*files) : std::nullopt,
                                            system.info().locale()));
        }
    }
    if (unreadable.empty())
        return RestoreExit::Done;
    tell(console, "These archives could not be read:");
    for (const std::string& archive : unreadable)
        tell(console, archive);
    return RestoreExit::DoneWithWarnings;
}

// Cuts after the last slash or backslash, whichever comes later: "C:\b\a.zip" gives "a.zip", and a
// name without either comes back whole.
std::string fileNameOf(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

RestoreExit findVersions(const RestoreRequest& request, platform::System& system,
                         Console& console) {
    const std::string folder = folderOf(request, system);
    RestoreExit exit = RestoreExit::Done;
    const auto groups = backupsIn(folder, system, console, exit);
    if (!groups)
        return exit;
    if (!toolThere(system, console))
        return RestoreExit::ToolNotStarted;
    corvane::VersionFind find(request.text);
    // A version's months are known only once every archive is read.
    for (const corvane::Backup& archive : corvane::findOrder(*groups))
        find.read(system, archive);
    for (const corvane::FoundVersion& version : find.versions())
        show(console, corvane::versionLine(version, system.info().locale()) + "   from " +
                          fileNameOf(version.newestArchive));
    for (const std::string& archive : find.unreadable())
        tell(console, "Not read: " + archive);
    if (find.versions().empty()) {
        tell(console,
             "No file in the archives in " + folder + " has \"" + request.text + "\" in its path.");
        // NothingFound is claimed only when no archive was left unread; otherwise the file may be
        // in the one that failed, so the answer is a warning.
        return find.unreadable().empty() ? RestoreExit::NothingFound
                                         : RestoreExit::DoneWithWarnings;
    }
    return find.unreadable().empty() ? RestoreExit::Done : RestoreExit::DoneWithWarnings;
}

// An archive named alone is one in the folder of backups.
std::string archiveOf(const RestoreRequest& request, const platform::System& system) {
    std::string typed = corvane::typedFolder(system, request.text);
    // A colon counts as well, so "C:a.zip" is not joined to the folder. A bare "a.zip" is looked
    // for in the folder of --from, or in the default one.
    if (typed.find_first_of("\\/:") != std::string::npos)
        return typed;
    return platform::FileSystem::BuildPath(folderOf(request, system), typed);
}

// With neither switch, both files are kept. parseRestore refuses the two switches together, so
// testing replace first hides no conflict.
corvane::WhenThere whenThere(const RestoreRequest& request) {
    if (request.replace)
        return corvane::WhenThere::Replace;
    return request.skip ? corvane::WhenThere::Skip : corvane::WhenThere::KeepBoth;
}

RestoreExit restoreFiles(const RestoreRequest& request, platform::System& system,
                         Console& console) {
    corvane::RestoreRequest job;
    job.archive = archiveOf(request, system);
    job.folder = corvane::typedFolder(system, request.to);
    job.paths = request.paths;
    job.whenThere = whenThere(request);
    // The archive comes before the tool, so a mistyped name gives ArchiveMissing and not
    // ToolNotStarted.
    if (!system.files().FileExists(job.archive)) {
        tell(console, "The archive " + job.archive + " does not exist.");
        return RestoreExit::ArchiveMissing;
    }
    if (!toolThere(system, console))
        return RestoreExit::ToolNotStarted;
    const corvane::RestoreOutcome outcome = corvane::restoreFiles(system, job);
    std::string text;
    // The break goes before each line but the first, so the report is one write without a break at
    // its end: two lines hold one "\r\n".
    for (const std::string& line : corvane::restoreReport(job, outcome))
        text += (text.empty() ? "" : "\r\n") + line;
    tell(console, text);
    // A failure text outranks the list of files: it gives NothingRestored whatever notRestored
    // holds, while single files left out give only a warning.
    if (!outcome.failure.empty())
        return RestoreExit::NothingRestored;
    return outcome.notRestored.empty() ? RestoreExit::Done : RestoreExit::DoneWithWarnings;
}

} // namespace

RestoreExit runRestoreCommand(const RestoreRequest& request, platform::System& system,
                              Console& console) {
    switch (request.action) {
    case RestoreAction::List:
        return listBackups(request, system, console);
    case RestoreAction::Find:
        return findVersions(request, system, console);
    case RestoreAction::Files:
        return restoreFiles(request, system, console);
    }
    // Reached only by a value outside the three actions. Without a default label, compilers can
    // warn when an action is added and has no case here.
    return RestoreExit::Usage;
}

} // namespace commandline
