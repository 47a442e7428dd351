// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/restore_arguments.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace commandline {

namespace {

// Turns the arguments of a restore command into a RestoreRequest or one error text. parseRestore
// reads them once from left to right and refuses at the first argument it cannot place;
// whatIsMissing then judges the whole, since a conflict such as --to without --restore shows only
// at the end. A refusal carries no request, and a success carries an empty error.
RestoreParsed refuse(std::string why) {
    return {std::nullopt, std::move(why)};
}

bool isAction(std::string_view argument) {
    return argument == "--restore-list" || argument == "--restore-find" || argument == "--restore";
}

// What a complete request may not lack or combine.
std::string whatIsMissing(const RestoreRequest& request) {
    if (request.replace && request.skip)
        return "--replace and --skip exclude each other.";
    const bool files = request.action == RestoreAction::Files;
    if (!files && (request.replace || request.skip || !request.to.empty()))
        return "--to, --replace and --skip go with --restore.";
    // An empty archive name gets this far: --restore "" has a value, so the loop accepts it, but
    // text stays empty.
    if (files && request.text.empty())
        return "--restore needs the archive to restore from.";
    if (files && request.to.empty())
        return "--restore needs the folder to restore to: --to <folder>.";
    if (request.action == RestoreAction::Find && request.text.empty())
        return "--restore-find needs a text to find.";
    return {};
}

} // namespace

bool isRestoreCommand(const std::vector<std::string>& arguments) {
    if (arguments.size() == 1 && arguments[0] == "--restore")
        return false;
    // One action word anywhere is enough, so a command with wrong arguments around it still counts
    // and parseRestore can say what is wrong.
    return std::any_of(arguments.begin(), arguments.end(),
                       [](const std::string& argument) { return isAction(argument); });
}

RestoreParsed parseRestore(const std::vector<std::string>& arguments) {
    RestoreRequest request;
    bool actionSeen = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--replace" || argument == "--skip") {
            (argument == "--replace" ? request.replace : request.skip) = true;
            continue;
        }
        if (argument == "--restore-list") {
            // exchange returns the old value while setting the new one, so a second action is
            // refused, even the same one again.
            if (std::exchange(actionSeen, true))
                return refuse("One restore command at a time.");
            request.action = RestoreAction::List;
            continue;
        }
        const bool takesValue = argument == "--restore-find" || argument == "--restore" ||
                                argument == "--from" || argument == "--to";
        if (!takesValue) {
            // Paths to restore follow the archive.
            if (request.action == RestoreAction::Files && !request.text.empty() &&
                !argument.starts_with("--")) {
                // text stays set once the archive is read, so paths may also follow later
                // switches: "--restore a.zip x --to out y" gives the paths x and y.
                request.paths.push_back(argument);
                continue;
            }
            return refuse("Unknown argument: " + argument);
        }
        // A switch where a path belongs is a path left out, not a path.
        const bool pathTaken = argument != "--restore-find";
        // A text to find may begin with "--": "--restore-find --to" looks for "--to", while "--to
        // --skip" is refused.
        if (i + 1 >= arguments.size() || (pathTaken && arguments[i + 1].starts_with("--")))
            return refuse(argument + " needs a value.");
        // Stepping i here keeps the loop from reading the value as an argument of its own.
        const std::string& value = arguments[++i];
        if (argument == "--from") {
            request.from = value;
        } else if (argument == "--to") {
            request.to = value;
        } else {
            if (std::exchange(actionSeen, true))
                return refuse("One restore command at a time.");
            request.action = argument == "--restore" ? RestoreAction::Files : RestoreAction::Find;
            request.text = value;
        }
    }
    if (std::string missing = whatIsMissing(request); !missing.empty())
        return refuse(std::move(missing));
    return {request, {}};
}

} // namespace commandline
