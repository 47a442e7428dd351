// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/help_text.h"

#include "commandline/console.h"
#include "commandline/exit_codes.h"
#include "commandline/restore_exit_codes.h"
#include "platform/state_file.h"

namespace commandline {

namespace {

// Builds the texts that answer --help, --version and a refused command line. The command list is
// one constant, which usageText gives alone and helpText opens with; after it come the notes on
// jobs, where runs are recorded, the log file if there is one, and two lists of exit codes. The
// rows of those lists come from exitCodeMeanings and restoreExitMeanings, so a code added there
// shows up here without an edit.
constexpr const char* usage =
    "Usage:\n"
    "  corvane                                  opens the window\n"
    "  corvane --backup-user <login> [--create-folders]\n"
    "      backs up that user's Documents as the user backup's ZIP button does\n"
    "  corvane --backup-folder <path> --label <label> [--create-folders]\n"
    "      backs up the folder (a path as the window takes it, such as\n"
    "      Z:\\home\\me\\Photos) as the specific directory's ZIP button does\n"
    "  corvane --schedule monthly|weekly|daily <job>\n"
    "      has the system run the job (--backup-user ... or --backup-folder ...)\n"
    "  corvane --schedule off <job>             stops that\n"
    "  corvane --backup-... <...> --keep <months>\n"
    "      after a good and tested backup, removes the job's own monthly archives\n"
    "      (named as it names them, and marked by Corvane's zip tool) older than\n"
    "      that many months; never this month's, never after a failed run\n"
    "  corvane --if-due monthly|weekly|daily <job>\n"
    "      runs the job only when its last good backup is from before this\n"
    "      month, week or day began (a crontab's hourly check)\n"
    "  corvane --schedule list                  shows the jobs Corvane scheduled\n"
    "  corvane --status                         tells of each job run or scheduled:\n"
    "      its last run, the age of its last good backup, its archive's last test;\n"
    "      exit 0 when every job is fresh and good, 1 otherwise\n"
    "  corvane --restore                        opens the restore window\n"
    "  corvane --restore-list [--from <folder>]\n"
    "      lists the backups in the folder (the default destination when none)\n"
    "  corvane --restore-find <text> [--from <folder>]\n"
    "      lists every version of each file whose path holds the text (letter\n"
    "      case aside) with the months that hold it, and the archive to take it from\n"
    "  corvane --restore <archive> [<path>...] --to <folder> [--replace|--skip]\n"
    "      restores those files and folders of the archive (all when none) below\n"
    "      the folder; a different file there is kept and the restored one put\n"
    "      beside it, unless --replace or --skip. An archive named alone is one in\n"
    "      the folder of --from. Paths as the window takes them, or host paths\n"
    "  corvane --help | -h                      shows this\n"
    "  corvane --version                        shows Corvane's version\n";

// The leading line end makes a blank line after the command list, whose last line already ends
// itself.
constexpr const char* about =
    "\n"
    "No window opens for a job: what the window would show goes to standard\n"
    "error. The one question a job asks, whether to create a missing destination\n"
    "folder, is answered Yes by --create-folders; without it the job stops there.\n"
    "The destination is the window's default destination.\n";

} // namespace

std::string usageText() {
    std::string text = usage;
    // Takes off exactly one character, so the constant must keep ending in a line end or a letter
    // would be lost.
    text.pop_back(); // the console ends the last line
    return text;
}

std::string versionText() {
    // The compiler joins the two literals, so the macro has to be a string literal too.
    return "Corvane " CORVANE_PROGRAM_VERSION;
}

std::string helpText() {
    std::string text = std::string(usage) + about;
    // Empty on Linux, which leaves out the paragraph about starting without a console.
    const std::string log = Console::logFile();
    text += "Each job's run is added to the file history.txt in " +
            platform::stateFolderDescription() + ".\n";
    if (!log.empty())
        text += "Started without a console (by the Task Scheduler, say), the texts are\n"
                "added to the end of " +
                log + "\n";
    text += "\nExit codes:\n";
    for (const ExitCodeMeaning& meaning : exitCodeMeanings()) {
        const int code = static_cast<int>(meaning.code);
        // Right-aligns the number in four columns: 7 gets three spaces and 13 gets two, so the
        // meanings line up. A code of 100 or more would push its row one column out.
        text += (code < 10 ? "   " : "  ") + std::to_string(code) + "  " +
                std::string(meaning.meaning) + "\n";
    }
    text += "\nExit codes of the restore commands:\n";
    // A second loop, since these rows are of another type than the ones above.
    for (const RestoreExitMeaning& meaning : restoreExitMeanings()) {
        const int code = static_cast<int>(meaning.code);
        // The same padding as in the first list; change both together to keep one column.
        text += (code < 10 ? "   " : "  ") + std::to_string(code) + "  " +
                std::string(meaning.meaning) + "\n";
    }
    // Even with no rows the heading's own line end would be the character removed.
    text.pop_back(); // the console ends the last line
    return text;
}

} // namespace commandline
