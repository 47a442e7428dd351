# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""The changing loop: source files that vanish, shrink, grow, are rewritten or
become a FIFO while the tool reads them, and a file it may not read."""

import os
import subprocess
import time

import suite
from suite import (Drive, Loop, Result, archive_problems, file_entries, have, keep_archive,
                   left_beside, rand_bytes, run_tool, skipped_line, text_bytes, win, write_tree,
                   zip_args)


# The source file that changes, and how.
def act(path, action, original):
    if action == "vanishes":
        os.unlink(path)
        return None
    if action == "shrinks":
        os.truncate(path, len(original) // 3)
        return original[:len(original) // 3]
    if action == "grows":
        extra = rand_bytes(300_000, 77)
        with open(path, "ab") as f:
            f.write(extra)
        return original + extra
    if action == "becomes a FIFO":
        # Opening a FIFO waits for a writer that never comes, unless it is opened
        # without waiting.
        os.unlink(path)
        os.mkfifo(path)
        return None
    if action == "is rewritten":
        other = bytes(b ^ 0x5A for b in original)
        with open(path, "r+b") as f:
            f.write(other)
        return other
    raise ValueError(action)


def trace_lines(traces):
    """strace's lines so far, without their process ids; from several traces (of
    the tool and of the Wine server), taken with -ttt, merged in time order."""
    timed = []
    for trace in traces:
        try:
            with open(trace, errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            continue
        for line in text.split("\n"):
            parts = line.split(None, 1)
            if len(parts) != 2 or not line[:1].isdigit():
                continue
            stamp, rest = 0.0, parts[1]
            if rest[:1].isdigit():
                stamp_text, _, rest = rest.partition(" ")
                try:
                    stamp = float(stamp_text)
                except ValueError:
                    continue
            timed.append((stamp, rest))
    return [text for _, text in sorted(timed, key=lambda line: line[0])]


def watch_and_act(command, env, traces, ready, do, timeout=300):
    """Runs the tool under strace and acts on the file once strace's lines so far
    (the last one perhaps cut short) satisfy ready; a run that outlasts the timeout
    is killed."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    acted = None
    deadline = time.time() + 120
    while process.poll() is None and acted is None and time.time() < deadline:
        time.sleep(0.005)
        lines = trace_lines(traces)
        if lines and ready(lines):
            acted = do()
    try:
        out, err = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        return Result("timeout after %d s" % timeout, "", ""), acted
    return Result(process.returncode, out.decode(errors="replace"), err.decode(errors="replace")), acted


def opened_then_read(opens):
    """Ready once the file was opened that many times and a read after that is held."""
    def ready(lines):
        seen = 0
        for line in lines:
            if line.startswith("openat("):
                seen += 1
            elif seen >= opens and line.startswith(("read(", "pread64(")) and "(DELAYED)" in line:
                return True
        return False
    return ready


def first_open(lines):
    # The open is held on its way in: the file changes before the tool gets to it.
    return any(line.startswith("openat(") for line in lines)


class ServerTrace:
    """strace attached to the running Wine server, which opens the tool's files
    for it (the tool's own process reads and writes them): from entering the
    block until leaving it."""

    def __init__(self, trace, paths, *options):
        self.command = ["strace", "-f", "-qq", "-ttt", "-o", trace, *paths, *options]

    def __enter__(self):
        pid = suite.WINE.server_pid()
        if pid is None:
            raise RuntimeError("no Wine server runs for %s" % suite.WINE.prefix)
        self.process = subprocess.Popen([*self.command, "-p", str(pid)], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline and self.process.poll() is None:
            with open("/proc/%d/status" % pid) as f:
                if any(line.startswith("TracerPid:") and line.split()[1] != "0" for line in f):
                    return self
            time.sleep(0.01)
        raise RuntimeError("strace could not attach to the Wine server")

    def __exit__(self, *_):
        self.process.terminate()
        self.process.wait()


def changing_run(drive, when, host, spelled, trace, act_on_file, timeout=300):
    """One run that changes the file at its moment; under Wine the opens are the
    server's and the reads the tool's, each in a trace of its own."""
    paths = ["-P", host, "-P", spelled]
    watch = ["strace", "-f", "-qq", "-o", trace, *paths]
    delayed_open = ["-e", "trace=openat", "-e", "inject=openat:delay_enter=1500000:when=1"]
    delayed_reads = ["-e", "inject=read,pread64:delay_exit=1000000:when=1..65534+100"]
    server_trace = trace + ".server"
    if when == "after the scan":
        if suite.WINE:
            with ServerTrace(server_trace, paths, *delayed_open):
                return watch_and_act(zip_args(), drive.env, [server_trace], first_open, act_on_file,
                                     timeout)
        return watch_and_act([*watch, *delayed_open, *zip_args()], drive.env, [trace], first_open,
                             act_on_file, timeout)
    # The tool may open the file more than once (to sample it, then to read
    # it): an untouched run tells how often, so the change comes after the last.
    if suite.WINE:
        with ServerTrace(server_trace, paths, "-e", "trace=openat"):
            learn = run_tool(drive)
        opens = sum(1 for line in open(server_trace) if "openat(" in line)
        os.unlink(server_trace)
    else:
        learn = run_tool(drive, wrapper=[*watch, "-e", "trace=openat"])
        opens = sum(1 for line in open(trace) if "openat(" in line)
        os.unlink(trace)
    os.unlink(drive.path("zips", "a.zip"))
    if learn.rc != 0 or not opens:
        raise RuntimeError("an untouched run under strace: %r" % learn)
    ready = opened_then_read(opens)
    if suite.WINE:
        watch.insert(3, "-ttt")
        with ServerTrace(server_trace, paths, "-e", "trace=openat"):
            return watch_and_act([*watch, "-e", "trace=read,pread64", *delayed_reads, *zip_args()],
                                 drive.env, [trace, server_trace], ready, act_on_file)
    return watch_and_act([*watch, "-e", "trace=openat,read,pread64", *delayed_reads, *zip_args()],
                         drive.env, [trace], ready, act_on_file)


def loop_changing(base):
    loop = Loop("changing files")
    others_files = {"keep/letter.txt": text_bytes(30_000, 5), "keep/photo.bin": rand_bytes(200_000, 6),
                    "keep/zz.txt": b"last"}
    # A deflated file below the smallest piece is read whole, in one read, at
    # any number of cores; a large one is read in pieces on many cores, the
    # moment of whose reads strace cannot single out.
    targets = {"stored": ("data/target.bin", rand_bytes(2_000_000, 7)),
               "deflated": ("data/target.txt", text_bytes(100_000, 8)),
               "large deflated": ("data/target.txt", text_bytes(2_000_000, 8))}
    rows = [(kind, "after the scan", action) for kind in targets
            for action in ("vanishes", "shrinks", "grows", "becomes a FIFO")]
    rows += [(kind, "while it is read", action) for kind in ("stored", "deflated")
             for action in ("shrinks", "grows", "is rewritten")]
    good = 0
    total = 0
    for kind, when, action in rows:
        label = "a %s file that %s %s" % (kind, action, when)
        if not have("strace"):
            loop.skip(label, "strace is not installed")
            continue
        if suite.WINE and action == "becomes a FIFO":
            loop.skip(label, "no Windows meaning: a Windows folder holds no FIFO")
            continue
        total += 1
        drive = Drive(base)
        name, original = targets[kind]
        write_tree(drive.path("src"), dict(others_files, **{name: original}))
        host = drive.path("src", name)
        if suite.WINE:
            # Wine's server opens the file through the Z: link of the Wine prefix.
            spelled = os.path.join(suite.WINE.prefix, "dosdevices", "z:") + host
        else:
            spelled = os.path.join(drive.root, "prefix", "dosdevices", "d:", "src", name)
        # The versions the file had: an entry for it holds one of them whole, or is absent.
        try:
            # A run held by a FIFO would wait for ever: a short timeout fails it.
            result, acted = changing_run(drive, when, host, spelled, os.path.join(drive.root, "trace.txt"),
                                         lambda: [act(host, action, original)],
                                         60 if action == "becomes a FIFO" else 300)
        except RuntimeError as error:
            loop.check(label, [str(error)])
            drive.remove()
            continue
        problems = []
        if acted is None:
            problems.append("strace never showed the moment to change the file")
        versions = {original} | {v for v in (acted or []) if v is not None}
        if action == "becomes a FIFO":
            versions = set()  # nothing of a FIFO is a version of the file
        problems += changing_problems(drive, result, name, versions, others_files)
        if loop.check(label, problems):
            good += 1
        drive.remove()
    # A file the tool may not read: mode 000 for a root without the DAC capabilities.
    label = "a file of mode 000"
    setpriv = ["setpriv", "--inh-caps=-dac_override,-dac_read_search",
               "--bounding-set=-dac_override,-dac_read_search", "--"]
    if suite.WINE:
        # Wine's server opens the files, with the capabilities it was started
        # with; Windows decides by a file's ACL, which Wine does not keep.
        loop.skip(label, "no meaning under Wine: the Wine server, run as root, opens the file")
    elif not have("setpriv"):
        loop.skip(label, "setpriv is not installed (util-linux)")
    else:
        total += 1
        drive = Drive(base)
        write_tree(drive.path("src"), dict(others_files, **{"data/secret.txt": b"secret"}))
        os.chmod(drive.path("src", "data", "secret.txt"), 0)
        result = run_tool(drive, wrapper=setpriv)
        problems = changing_problems(drive, result, "data/secret.txt", set(), others_files)
        if "Permission denied" not in result.err:
            problems.append("stderr does not say 'Permission denied': %r" % result.err)
        if loop.check(label, problems):
            good += 1
        drive.remove()
    return loop, ("changing files: %d/%d vanishing, shrinking, growing, rewritten, unreadable files "
                  "or files that became a FIFO named with exit 1, every other file exact" % (good, total))


def changing_problems(drive, result, name, versions, others_files):
    problems = []
    if result.rc != 1:
        problems.append("expected exit 1: %r" % result)
    if not skipped_line(result.err, win(name)):
        problems.append("stderr does not name %s: %r" % (win(name), result.err.strip()[-300:]))
    zip_path = drive.path("zips", "a.zip")
    keep_archive(zip_path)
    if not os.path.exists(zip_path):
        return problems + ["no archive"]
    problems += archive_problems(zip_path)
    try:
        entries = file_entries(zip_path)
    except Exception as error:
        return problems + ["unreadable archive: %s" % error]
    for other, data in others_files.items():
        if entries.get(other) != data:
            problems.append("%s is not exact" % other)
    if name in entries and entries[name] not in versions:
        problems.append("%s holds bytes of no version of the file (%d bytes)" % (name, len(entries[name])))
    problems += left_beside(drive.zips())
    return problems
