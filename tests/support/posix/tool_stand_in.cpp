// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/tool_stand_in.h"

#include "support/temp_folder.h"

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

namespace {

// Turns the steps of a StandIn into a shell script, one fragment for each step in order, and links
// the script to where the tool is looked for. Text that becomes a shell word is put in single
// quotes here. A quote inside closes the string, adds an escaped quote and opens it again, so it's
// becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string shellStep(const StandIn::Step& step) {
    using Kind = StandIn::Step::Kind;
    switch (step.kind) {
    case Kind::Say:
        return "printf '%s\\n' " + quoted(step.text) + "\n";
    case Kind::Complain:
        // The quotes around END keep the shell from expanding $ and backticks in the text.
        return "cat >&2 <<'END'\n" + step.text + "\nEND\n";
    case Kind::WaitFor: {
        const std::string file = quoted(step.text);
        // At most 2000 sleeps of 0.01 s make the 20 s. The loop ends the same way on success and
        // on timeout, so the file is tested once more to choose exit code 3.
        return "n=0; until [ -e " + file +
               " ] || [ $n -ge 2000 ]; do sleep 0.01; n=$((n+1)); done\n" + "[ -e " + file +
               " ] || exit 3\n";
    }
    case Kind::Exit:
        return "exit " + step.text + "\n";
    case Kind::Signal:
        // $$ is the script's own process id.
        return "kill -s " + step.text + " $$\n";
    }
    return {};
}

} // namespace

void placeStandIn(const StandIn& standIn, const std::string& scratch, const std::string& name,
                  const std::string& place) {
    std::string script = "#!/bin/sh\n";
    for (const StandIn::Step& step : standIn.steps)
        script += shellStep(step);
    const std::string path = scratch + "/" + name;
    writeHostFile(path, script + "exit 0\n");
    if (::chmod(path.c_str(), 0755) != 0)
        throw std::runtime_error("cannot make " + path + " runnable");
    placeProgram(path, place);
}

void placeProgram(const std::string& program, const std::string& place) {
    makeHostFolder(place.substr(0, place.rfind('/')));
    ::unlink(place.c_str());
    // symlink does not replace an existing name, so an earlier program at place has to be unlinked
    // first.
    if (::symlink(program.c_str(), place.c_str()) != 0)
        throw std::runtime_error("cannot put " + program + " at " + place);
}

} // namespace testing_support
