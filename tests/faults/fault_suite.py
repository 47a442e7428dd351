#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""Fault suite for corvane-zip: the real binary, real files, real processes.

Run by hand (as root, like CI):

    python3 tests/faults/fault_suite.py build/ziptool/corvane-zip            # every loop
    python3 tests/faults/fault_suite.py build/ziptool/corvane-zip kill eio   # some loops
    python3 tests/faults/fault_suite.py --quick build-asan/ziptool/corvane-zip
    python3 tests/faults/fault_suite.py --save-archives seeds build/ziptool/corvane-zip

Loops: bad-archives interop long-names changing two-runs kill enospc eio full-disk extract.
With --save-archives DIR every archive the loops make or are given (the tool's,
Info-ZIP's, the ones made broken on purpose) is copied into DIR once for each
content, named by the loop and its SHA-256.
With --wine the tool is the Windows build (corvane-zip.exe), run by Wine in a Wine
prefix of the suite's own beside it, or the one WINEPREFIX names; its drive D: is
then an entry of the prefix that names the scratch folder through Wine's Z: drive.
Each loop prints one line with its figure, then one indented line per failed row.
A row whose helper program (strace, setpriv, unshare) is missing is skipped with
the reason. The last line is "faults: N passed, N failed, N skipped"; the exit
code is 1 when a row failed, 77 when every row was skipped.
"""

import sys

# The loops' modules are read from here, and no cache of them is written into
# the source tree.
sys.dont_write_bytecode = True

import suite
from loops import (bad_archives, changing, extracting, failing_calls, full_disk, interop, kill,
                   long_names, two_runs)


LOOPS = {
    "bad-archives": bad_archives.loop_bad_archives,
    "interop": interop.loop_interop,
    "long-names": long_names.loop_long_names,
    "changing": changing.loop_changing,
    "two-runs": two_runs.loop_two_runs,
    "kill": kill.loop_kill,
    "enospc": failing_calls.enospc,
    "eio": failing_calls.eio,
    "full-disk": full_disk.loop_full_disk,
    "extract": extracting.loop_extracting,
}


# Under Wine the tool's file opens happen in the Wine server, not in the tool's own
# process, and the errors Windows gives differ from the errno strace injects:
# these loops' points, found in the tool's own system calls, have no Windows
# meaning there. A full disk is the Windows failure they stand for.
LINUX_ONLY = {
    "kill": "its points are the tool's own system calls, and under Wine the Wine server "
            "opens, renames and deletes its files",
    "enospc": "strace's errno on a Linux call; under Wine the full-disk loop fills a real disk instead",
    "eio": "strace's errno on a Linux call, which Wine turns into no error Windows gives for it",
    "extract": "its points are the tool's own system calls, and strace's errno on them",
}


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--full-disk-child":
        return full_disk.child(sys.argv[2:])
    return suite.main(LOOPS, LINUX_ONLY, __doc__.split("\n")[0])


if __name__ == "__main__":
    sys.exit(main())
