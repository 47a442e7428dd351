// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/file_find.h"
#include "platform/file_system.h"
#include "platform/prefix.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/system_info.h"

namespace platform {

// Every operating-system service the program uses, over one prefix. The code above
// this layer reaches the system only through here.
class System {
public:
    explicit System(Prefix prefix, Facts facts = {})
        : m_prefix(std::move(prefix)), m_facts(std::move(facts)), m_find(m_prefix),
          m_files(m_prefix), m_processes(m_prefix), m_info(m_prefix, m_facts) {}
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    Prefix& prefix() { return m_prefix; }
    const Prefix& prefix() const { return m_prefix; }
    Facts& facts() { return m_facts; }
    FileFind& find() { return m_find; }
    const FileFind& find() const { return m_find; }
    const FileSystem& files() const { return m_files; }
    Processes& processes() { return m_processes; }
    const Processes& processes() const { return m_processes; }
    const SystemInfo& info() const { return m_info; }
    // The user's thousands separator, as when the regional settings change; what
    // the facts gave at the start holds until then.
    void setThousandsSeparator(std::string separator) {
        m_facts.thousandsSeparator = separator;
        m_info.setThousandsSeparator(std::move(separator));
    }

    // Where the folder dialog opens and what it offers beside its tree, for the
    // logged-on user.
    Prefix::DialogPlaces folderDialogPlaces() const {
        return m_prefix.folderDialogPlaces(m_facts.userName.value_or(processLoginName()));
    }

    // The shell verb "open" on a web address: the desktop's opener (xdg-open), or
    // what the facts put in its place.
    Status ShellExecuteOpen(std::string_view address) const {
        if (m_facts.openAddress)
            return m_facts.openAddress(address) ? success() : Status(Error{"not opened"});
        return platform::ShellExecuteOpen(address);
    }

private:
    Prefix m_prefix;
    Facts m_facts;
    FileFind m_find;
    FileSystem m_files;
    Processes m_processes;
    SystemInfo m_info;
};

} // namespace platform
