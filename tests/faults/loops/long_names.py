# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""The long-names loop: archive names of 240 to 255 bytes, made, killed at the
first flush and updated."""

import os

from suite import (Drive, LATER_TIME, Loop, archive_problems, file_entries, have, others,
                   rand_bytes, run_tool, text_bytes, write_tree)
from traces import strace_inject


def loop_long_names(base):
    loop = Loop("long archive names")
    names = []
    for length in (240, 247, 250, 254, 255):
        names.append(("x" * (length - 4)) + ".zip")
    names.append("é" * 125 + "a.zip")  # 255 bytes, two to a letter
    good = 0
    for name in names:
        label = "a name of %d bytes%s" % (len(name.encode()), "" if name.isascii() else " (UTF-8)")
        drive = Drive(base)
        write_tree(drive.path("src"), {"a.txt": text_bytes(20_000, 31), "b.bin": rand_bytes(300_000, 32)})
        problems = []
        first = run_tool(drive, zip_name=name)
        if first.rc != 0:
            problems.append("first run: %r" % first)
        write_tree(drive.path("src"), {"a.txt": text_bytes(25_000, 33)}, LATER_TIME)
        if have("strace"):
            run_tool(drive, zip_name=name, wrapper=strace_inject("fsync", "signal=KILL", 1))
            leftover_after_kill = others(drive.zips(), [name])
        else:
            leftover_after_kill = []
        second = run_tool(drive, zip_name=name)
        if second.rc != 0:
            problems.append("the update: %r" % second)
        zip_path = drive.path("zips", name)
        if os.path.exists(zip_path):
            problems += archive_problems(zip_path)
            if file_entries(zip_path).get("a.txt") != text_bytes(25_000, 33):
                problems.append("the update is not in the archive")
        else:
            problems.append("no archive")
        if others(drive.zips(), [name]):
            problems.append("left: %s (after the kill: %s)" % (others(drive.zips(), [name]), leftover_after_kill))
        if loop.check(label, problems):
            good += 1
        drive.remove()
    killed = " after a killed run" if have("strace") else ""
    return loop, "long archive names: %d/%d names of 240-255 bytes made and updated%s, nothing left beside them" % (
        good, len(names), killed)
