#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""Fault suite for corvane-zip: the real binary, real files, real processes.

Run by hand (as root, like CI):

    python3 tests/faults/fault_suite.py build/ziptool/corvane-zip            # every loop
    python3 tests/faults/fault_suite.py build/ziptool/corvane-zip kill eio   # some loops
    python3 tests/faults/fault_suite.py --quick build-asan/ziptool/corvane-zip
    python3 tests/faults/fault_suite.py --save-archives seeds build/ziptool/corvane-zip

Loops: bad-archives interop long-names changing two-runs kill enospc eio full-disk.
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

import argparse
import fcntl
import hashlib
import json
import os
import random
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

TOOL = None
WINE = None  # the Wine the Windows tool runs under, with --wine
QUICK = False
SANITIZED = False
SCRIPT = os.path.abspath(__file__)
STOCK_TIME = 1_700_000_000  # sources get fixed, even times: DOS times keep them exactly
LATER_TIME = STOCK_TIME + 3600
SAVE_DIR = None  # with --save-archives: every archive made or given is copied there
CURRENT_LOOP = "suite"


# ---------------------------------------------------------------- helpers

def have(program):
    return shutil.which(program) is not None


def rand_bytes(size, seed):
    return random.Random(seed).randbytes(size)


WORDS = ("archive backup folder letter invoice holiday report summary budget "
         "meeting travel draft final copy photo music notes").split()


def text_bytes(size, seed):
    rng = random.Random(seed)
    out = []
    length = 0
    while length < size:
        word = rng.choice(WORDS)
        out.append(word)
        length += len(word) + 1
    return (" ".join(out).encode() + b"\n")[:size]


def windows_path(host):
    """A host path as Wine shows it: on its drive Z:, the host's root."""
    return "Z:" + host.replace("/", "\\")


class Wine:
    """A Wine prefix for the Windows tool, with a server kept up while the loops run:
    each program then starts in a fraction of a second instead of several."""

    def __init__(self, prefix):
        self.prefix = os.path.abspath(prefix)
        # HOME inside the prefix: Wine links the user's Desktop and Documents to it.
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        HOME=os.path.join(self.prefix, "home"))
        self.own_server = False

    def command(self, *args):
        # Not to pipes: the server and Wine's services outlive the command and
        # would hold them open.
        return subprocess.run(list(args), env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=300)

    def start(self):
        os.makedirs(self.env["HOME"], exist_ok=True)
        # Prepared once, by one run at a time: Wine's registry is not safe to make
        # from two at once. A prefix scripts/wine-env.sh made has its own mark;
        # this one is not that one, which also stands for settings of its own.
        marks = [os.path.join(self.prefix, name) for name in (".corvane-faults-ready", ".corvane-ready")]
        with open(os.path.join(self.prefix, ".corvane-faults-lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            if not any(os.path.exists(mark) for mark in marks):
                self.command("wineboot", "-i")
                self.command("wineserver", "-w")
                put(marks[0], b"")
        # A server already up (scripts/wine-env.sh keeps one) is its owner's to stop.
        self.own_server = self.command("wineserver", "-p").returncode == 0
        # The first program of a server starts Wine's services, about a second.
        self.command("wine", "cmd", "/c", "exit")

    def stop(self):
        if self.own_server:
            self.command("wineserver", "-k")

    def server_pid(self):
        """The server of this prefix: its working folder is named by the prefix's
        device and inode."""
        info = os.stat(self.prefix)
        folder = "server-%x-%x" % (info.st_dev, info.st_ino)
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                if (os.path.basename(os.readlink("/proc/%s/exe" % pid)).startswith("wineserver")
                        and os.readlink("/proc/%s/cwd" % pid).endswith("/" + folder)):
                    return int(pid)
            except OSError:
                continue
        return None

    def private_copy(self, folder):
        """A prefix of its own, for a server in another mount namespace. The system
        files are linked, not copied (about 700 MB); the registry is copied; the
        record of the running server's socket is left behind, or the copy's
        programs would talk to this prefix's server."""
        os.makedirs(folder)
        subprocess.run(["cp", "-al", os.path.join(self.prefix, "drive_c"), folder], check=True)
        for name in ("dosdevices", "system.reg", "user.reg", "userdef.reg", ".update-timestamp",
                     ".corvane-faults-ready", ".corvane-ready"):
            if os.path.lexists(os.path.join(self.prefix, name)):
                subprocess.run(["cp", "-a", os.path.join(self.prefix, name), folder], check=True)
        return Wine(folder)

    def forget(self):
        """Removes the socket folder a Debian Wine names in the prefix."""
        try:
            socket_folder = read(os.path.join(self.prefix, "wineserver")).decode().strip()
        except OSError:
            return
        if socket_folder.startswith("wine-"):
            shutil.rmtree(os.path.join(tempfile.gettempdir(), socket_folder), ignore_errors=True)


def tool_command(tool=None):
    return (["wine"] if WINE else []) + [tool or TOOL]


class Drive:
    """A prefix whose drive D: is a fresh host folder: a link on Linux, an entry
    naming the folder on Windows."""

    def __init__(self, base):
        self.root = tempfile.mkdtemp(prefix="drive-", dir=base)
        self.host = os.path.join(self.root, "d")
        os.makedirs(os.path.join(self.root, "prefix", "dosdevices"))
        os.makedirs(os.path.join(self.host, "zips"))
        prefix = os.path.join(self.root, "prefix")
        if WINE:
            put(os.path.join(prefix, "dosdevices", "d"), (windows_path(self.host) + "\r\n").encode())
            self.env = dict(WINE.env, CORVANE_PREFIX=windows_path(prefix), LC_ALL="C.UTF-8")
        else:
            os.symlink(self.host, os.path.join(prefix, "dosdevices", "d:"))
            self.env = dict(os.environ, CORVANE_PREFIX=prefix, LC_ALL="C.UTF-8")

    def path(self, *parts):
        return os.path.join(self.host, *parts)

    def zips(self):
        return self.path("zips")

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def write_tree(folder, files, mtime=STOCK_TIME):
    for name, data in files.items():
        path = os.path.join(os.fsencode(folder), os.fsencode(name))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (mtime, mtime))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def put(path, data):
    with open(path, "wb") as f:
        f.write(data)


class Result:
    def __init__(self, rc, out, err):
        # strace's note on the paths it watches is no word of the tool's.
        err = "".join(line for line in err.splitlines(True)
                      if not line.startswith("strace: Requested path"))
        self.rc, self.out, self.err = rc, out, err

    def __repr__(self):
        return "exit %s, stderr %r" % (self.rc, self.err.strip()[-300:])


def run(command, env=None, timeout=300):
    try:
        done = subprocess.run(command, env=env, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return Result("timeout", "", "")
    return Result(done.returncode, done.stdout.decode(errors="replace"),
                  done.stderr.decode(errors="replace"))


def zip_args(zip_name="a.zip", source="src", extra=()):
    return [*tool_command(), "-u", "-p", "-r", *extra, "D:\\zips\\" + zip_name, "D:\\" + source + "\\*.*"]


def run_tool(drive, zip_name="a.zip", source="src", wrapper=(), extra=(), timeout=300):
    result = run([*wrapper, *zip_args(zip_name, source, extra)], env=drive.env, timeout=timeout)
    keep_archives(drive.zips())
    return result


def file_entries(path, password=None):
    with zipfile.ZipFile(path) as z:
        if password:
            z.setpassword(password)
        return {i.filename: z.read(i) for i in z.infolist() if not i.is_dir()}


def archive_problems(path, password=None):
    """What Python's zipfile and Info-ZIP's unzip find wrong with an archive."""
    problems = []
    try:
        with zipfile.ZipFile(path) as z:
            if password:
                z.setpassword(password)
            bad = z.testzip()
            if bad is not None:
                problems.append("zipfile: bad entry %r" % bad)
    except Exception as error:  # any failure to read is the finding
        problems.append("zipfile: %s" % error)
    command = ["unzip", "-tqq"] + (["-P", password.decode()] if password else []) + [path]
    checked = run(command)
    if checked.rc != 0:
        problems.append("unzip -t: exit %s %s" % (checked.rc, (checked.out + checked.err)[-200:]))
    return problems


# What a dead run of the tool may leave, and the next run removes: "." + the
# archive's name + ".corvane-tmp-" + digits.
TEMPORARY_NAME = re.compile(r"^\..+\.corvane-tmp-[0-9]+$")


def keep_archive(path):
    """With --save-archives, a copy of the archive file at path (the tool's, Info-ZIP's
    or one made broken on purpose), once for each distinct content: seeds for a fuzzer."""
    if not SAVE_DIR:
        return
    try:
        info = os.lstat(path)
    except OSError:
        return
    # Never a FIFO (opening it would wait for a writer) nor what a link leads to.
    if not stat.S_ISREG(info.st_mode):
        return
    data = read(path)
    # Nothing but archives in the folder (a fuzzer takes every file there as an
    # input): the loop that made one is in its name, beside its hash.
    digest = hashlib.sha256(data).hexdigest()[:24]
    if any(name.endswith("-" + digest + ".zip") for name in os.listdir(SAVE_DIR)):
        return
    put(os.path.join(SAVE_DIR, "%s-%s.zip" % (CURRENT_LOOP, digest)), data)


def keep_archives(folder):
    """Every archive in a zip folder: those named .zip and temporary archives left."""
    if not SAVE_DIR:
        return
    for name in os.listdir(folder):
        if name.endswith(".zip") or TEMPORARY_NAME.match(name):
            keep_archive(os.path.join(folder, name))


def info_zip(zip_path, arguments, **options):
    """Info-ZIP's zip, whose archive is kept like the tool's."""
    done = subprocess.run(arguments, capture_output=True, **options)
    keep_archive(zip_path)
    return done


def others(folder, keep):
    """Every name in the folder besides the archives: temporary or lock files left."""
    return sorted(set(os.listdir(folder)) - set(keep))


def left_beside(folder, keep=("a.zip",), when="left"):
    """A problem naming what was left in the zip folder besides `keep`, if anything."""
    leftover = others(folder, keep)
    return ["%s: %s" % (when, leftover)] if leftover else []


def central_directory(path):
    """The raw central directory records: name bytes, flags, method, extra, comment."""
    data = read(path)
    end = data.rfind(b"PK\x05\x06")
    count, size, offset = struct.unpack("<HII", data[end + 10:end + 20])
    comment_length = struct.unpack("<H", data[end + 20:end + 22])[0]
    records = []
    at = offset
    for _ in range(count):
        (_, _, _, flags, method, _, _, crc, csize, usize, nlen, xlen, clen, _, _, _,
         local) = struct.unpack("<IHHHHHHIIIHHHHHII", data[at:at + 46])
        name = data[at + 46:at + 46 + nlen]
        records.append({"name": name, "flags": flags, "method": method, "crc": crc,
                        "csize": csize, "usize": usize, "local": local,
                        "extra": data[at + 46 + nlen:at + 46 + nlen + xlen],
                        "comment": data[at + 46 + nlen + xlen:at + 46 + nlen + xlen + clen]})
        at += 46 + nlen + xlen + clen
    return records, data[end + 22:end + 22 + comment_length]


def stored_entries(path):
    """Each entry as it lies in the archive, by name, as an update must keep an entry
    it copies: its local header's fixed part and name, its local extra fields (each
    whole, in id order: libzip writes a copied entry's fields in an order of its
    own), its data as stored with any data descriptor, and its central record."""
    data = read(path)
    records, _ = central_directory(path)
    entries = {}
    for record in records:
        at = record["local"]
        nlen, xlen = struct.unpack("<HH", data[at + 26:at + 30])
        extra = data[at + 30 + nlen:at + 30 + nlen + xlen]
        fields = []
        field = 0
        while field + 4 <= len(extra):
            end = field + 4 + struct.unpack("<H", extra[field + 2:field + 4])[0]
            fields.append(extra[field:end])
            field = end
        start = at + 30 + nlen + xlen
        length = record["csize"]
        if record["flags"] & 0x8:
            # The descriptor: crc and both sizes, after a signature or without one.
            length += 16 if data[start + length:start + length + 4] == b"PK\x07\x08" else 12
        entries[record["name"]] = {
            "local header": data[at:at + 30 + nlen], "local extra fields": sorted(fields),
            "data": data[start:start + length],
            "central record": {key: record[key] for key in
                               ("flags", "method", "crc", "csize", "usize", "extra", "comment")}}
    return entries


def changed_entries(before, zip_path):
    """What of the entries `before` an update did not keep byte for byte."""
    after = stored_entries(zip_path)
    problems = []
    for name, was in before.items():
        if name not in after:
            problems.append("%r is gone" % name)
            continue
        problems += ["%r: its %s changed" % (name, part) for part in was if after[name][part] != was[part]]
    return problems


def win(name):
    return "D:\\src\\" + name.replace("/", "\\")


def skipped_line(err, windows_path):
    return any(line.startswith("corvane-zip: warning: skipped " + windows_path + ": ")
               for line in err.splitlines())


class Loop:
    def __init__(self, name):
        self.name = name
        self.passed = 0
        self.failures = []
        self.skipped = []

    def check(self, label, problems):
        if problems:
            self.failures.append("%s: %s" % (label, "; ".join(str(p) for p in problems)))
        else:
            self.passed += 1
        return not problems

    def skip(self, label, reason):
        self.skipped.append("%s: %s" % (label, reason))

    def total(self):
        return self.passed + len(self.failures)


def update_fixture():
    """Sources before and after a change, big enough for many write batches."""
    count = 4 if QUICK else 8
    before = {"photos/img%d.bin" % i: rand_bytes(900_000, i) for i in range(count)}
    before["docs/report.txt"] = text_bytes(3_000_000, 1)
    before["docs/notes.txt"] = text_bytes(4000, 2)
    before["tiny/a.txt"] = b"a"
    after = {"photos/img3.bin": rand_bytes(1_100_000, 103),
             "docs/report.txt": text_bytes(3_200_000, 101),
             "docs/notes.txt": text_bytes(5000, 102),
             "new/big.bin": rand_bytes(1_500_000, 104)}
    return before, after


class UpdateCase:
    """An archive of the sources before, and the sources changed after it."""

    def __init__(self, base):
        self.drive = Drive(base)
        self.before, changes = update_fixture()
        write_tree(self.drive.path("src"), self.before)
        made = run_tool(self.drive)
        if made.rc != 0:
            raise RuntimeError("the first archive could not be made: %r" % made)
        self.zip = self.drive.path("zips", "a.zip")
        self.old = read(self.zip)
        write_tree(self.drive.path("src"), changes, LATER_TIME)
        self.expected = dict(self.before, **changes)

    def restore(self, creating=False):
        """The old archive back, or none at all for a run that makes the archive."""
        if creating:
            if os.path.lexists(self.zip):
                os.unlink(self.zip)
        else:
            put(self.zip, self.old)

    def is_new_and_complete(self, path=None):
        path = path or self.zip
        try:
            return file_entries(path) == self.expected and not archive_problems(path)
        except Exception:
            return False


# ---------------------------------------------------------------- strace traces

TRACED = ("write,pwrite64,fsync,fdatasync,sync_file_range,rename,renameat,renameat2,openat,"
          "close,lseek,ftruncate,unlink,unlinkat,read,newfstatat,flock,fcntl,link,linkat")


def parse_trace(path):
    """The main thread's syscalls in order: (name, nth of that name in the thread, line)."""
    pending = {}
    calls = []
    main = None
    counts = {}
    for line in open(path, errors="replace"):
        parts = line.split(None, 1)
        if len(parts) < 2 or not parts[0].isdigit():
            continue
        pid, text = parts
        if main is None:
            main = pid
        if text.startswith("<..."):
            if pid in pending:
                index = pending.pop(pid)
                calls[index] = (calls[index][0], calls[index][1], calls[index][2], calls[index][3] + text)
            continue
        if text.startswith(("---", "+++")) or "(" not in text:
            continue
        name = text.split("(", 1)[0]
        key = (pid, name)
        counts[key] = counts.get(key, 0) + 1
        calls.append((pid, name, counts[key], text))
        if "<unfinished ...>" in text:
            pending[pid] = len(calls) - 1
    return [(name, nth, text) for pid, name, nth, text in calls if pid == main]


def making_temporary(name, text):
    """The open that makes the temporary archive: a nameless file (O_TMPFILE), or on a
    file system without them a hidden name of its own."""
    if name != "openat" or not ("O_WRONLY" in text or "O_RDWR" in text):
        return False
    return "O_TMPFILE" in text or (".corvane-tmp" in text and "O_CREAT" in text)


def is_link(name):
    return name in ("link", "linkat")


def is_rename(name):
    return name in ("rename", "renameat", "renameat2")


class Trace:
    """One untouched run under strace, from the main thread's first call on the zip
    folder: its calls, the writes of the temporary archive, the calls that end the
    writing or put the archive in place (each with whether the archive was already
    in place), and where the new archive gets a hidden name and loses it."""

    def __init__(self, case, base, creating=False):
        trace = os.path.join(base, "trace.txt")
        case.restore(creating)
        result = run_tool(case.drive, wrapper=["strace", "-f", "-qq", "-o", trace, "-e", "trace=" + TRACED])
        if result.rc != 0 or not case.is_new_and_complete():
            raise RuntimeError("an untouched %s under strace went wrong: %r" % (
                "first run" if creating else "update", result))
        calls = parse_trace(trace)
        os.unlink(trace)
        zips = case.drive.zips()
        first = next(i for i, c in enumerate(calls) if zips in c[2] or "/zips" in c[2])
        self.calls = calls[first:]
        temp_fd = None
        self.named_from = None  # where a file system without nameless files names it
        for index, (name, nth, text) in enumerate(self.calls):
            if making_temporary(name, text) and "= -1" not in text:
                temp_fd = text.rsplit("=", 1)[1].strip().split()[0]
                if "O_TMPFILE" not in text:
                    self.named_from = index
                break
        if temp_fd is None:
            raise RuntimeError("no open of the temporary archive in the trace")
        # Where the archive is in place: a rename of the hidden name, or for a new
        # archive on a file system with nameless files, its link.
        self.hidden_link = self.in_place = None
        for index, (name, nth, text) in enumerate(self.calls):
            if is_link(name) and ".corvane-tmp" in text and self.hidden_link is None:
                self.hidden_link = index
            if (is_rename(name) and ".corvane-tmp" in text) or (
                    is_link(name) and ".corvane-tmp" not in text and "/proc/self/fd/" in text):
                self.in_place = index
        if self.in_place is None:
            raise RuntimeError("the archive was never put in place in the trace")
        self.writes = []
        self.closing = []
        for index, (name, nth, text) in enumerate(self.calls):
            placed = index > self.in_place
            if name in ("write", "pwrite64") and text.startswith(name + "(" + temp_fd + ","):
                self.writes.append((name, nth, False))
            elif name in ("fsync", "fdatasync"):
                self.closing.append((name, nth, placed))
            # The open that makes the file, the close that ends the writing, the
            # link and the rename fail on some file systems too.
            elif making_temporary(name, text):
                self.closing.append((name, nth, False))
            elif name == "close" and self.writes and not placed and text.startswith("close(" + temp_fd + ")"):
                self.closing.append((name, nth, False))
            elif (is_link(name) or is_rename(name)) and ".corvane-tmp" in text or index == self.in_place:
                self.closing.append((name, nth, placed))

    def index(self, name, nth):
        return next(i for i, c in enumerate(self.calls) if c[:2] == (name, nth))

    def between_link_and_rename(self, name, nth):
        """Whether a kill on entering this call finds the complete new archive under
        a hidden name, not yet renamed over the old one."""
        if self.hidden_link is None or self.named_from is not None:
            return False
        return self.hidden_link < self.index(name, nth) <= self.in_place

    def named_while_written(self, name, nth):
        """Whether a kill on entering this call finds the archive being written under
        a hidden name: only where the file system has no nameless files."""
        return self.named_from is not None and self.named_from < self.index(name, nth) <= self.in_place


def spread(items, count):
    if len(items) <= count:
        return list(items)
    step = (len(items) - 1) / (count - 1)
    return [items[round(i * step)] for i in range(count)]


def strace_inject(name, action, nth):
    return ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + name,
            "-e", "inject=%s:%s:when=%d" % (name, action, nth)]


# ---------------------------------------------------------------- loops

KILL_KINDS = {"write", "pwrite64", "fsync", "fdatasync", "sync_file_range", "rename", "renameat",
              "renameat2", "close", "lseek", "ftruncate", "openat", "read", "unlink", "unlinkat",
              "newfstatat", "flock", "fcntl", "link", "linkat"}


def kill_points(traced, scale=1.0):
    """Every step that changes what lies on disk, then writes, then the rest, so
    that the many reads of the sources do not crowd out the writes."""
    calls = traced.calls
    candidates = [(name, nth) for name, nth, text in calls if name in KILL_KINDS]
    must = [(name, nth) for name, nth, text in calls
            if name in ("fsync", "fdatasync", "rename", "renameat", "renameat2", "flock",
                        "unlink", "unlinkat", "link", "linkat", "ftruncate")
            or making_temporary(name, text)]
    writes = [c for c in candidates if c[0] in ("write", "pwrite64")]
    reads = [c for c in candidates if c[0] == "read"]
    rest = [c for c in candidates if c not in writes and c not in reads and c not in must]
    count = lambda quick, full: max(2, round((quick if QUICK else full) * scale))
    points = set(must) | set(spread(writes, count(5, 14)))
    points |= set(spread(rest, count(3, 10))) | set(spread(reads, count(2, 6)))
    return sorted(points, key=candidates.index)


def after_kill(case, traced, name, nth, creating):
    """What a kill may leave in the zip folder before any other run: the old archive
    intact or the new one complete (for a first run, no archive or the new one), and
    the new archive complete under a hidden name if the kill fell between the link
    that gave it that name and the rename over the old one. Gives the problems and
    how many such hidden archives were left."""
    problems = []
    traces = 0
    zips = case.drive.zips()
    for left in others(zips, ["a.zip"]):
        path = os.path.join(zips, left)
        if TEMPORARY_NAME.match(left) and traced.between_link_and_rename(name, nth):
            if case.is_new_and_complete(path):
                traces += 1
            else:
                problems.append("left at once: %s, not the new archive complete" % left)
        elif TEMPORARY_NAME.match(left) and traced.named_while_written(name, nth):
            traces += 1  # the next run removes it
        else:
            problems.append("left at once: %s (%d bytes)" % (left, os.lstat(path).st_size))
    if not os.path.lexists(case.zip):
        if not creating:
            problems.append("the archive is gone")
    elif not creating and read(case.zip) == case.old:
        problems += ["old archive: " + p for p in archive_problems(case.zip)]
    elif not case.is_new_and_complete():
        problems.append("the archive is %s" % (
            "there, but not the new one complete" if creating else "neither the old one nor the new one complete"))
    return problems, traces


def loop_kill(base):
    loop = Loop("kill points")
    if not have("strace"):
        loop.skip("every point", "strace is not installed")
        return loop, "kill points: skipped, strace is not installed"
    case = UpdateCase(base)
    good = total = traces = repicked = 0
    # An update, whose new archive is linked to a hidden name and renamed over the
    # old one; a first run, whose archive is linked straight to its name.
    for run_kind, creating, scale in (("update", False, 1.0), ("first run", True, 0.5)):
        traced = Trace(case, base, creating)
        for name, traced_nth in kill_points(traced, scale):
            total += 1
            # How often the main thread makes some calls (reads of a pipe from the
            # workers, closes) varies from run to run: a point that did not come is
            # tried a call or two earlier, and counts only where a kill happened.
            for nth in range(traced_nth, max(0, traced_nth - 3), -1):
                case.restore(creating)
                killed = run_tool(case.drive, wrapper=strace_inject(name, "signal=KILL", nth))
                if killed.rc in (-9, 137):
                    break
            repicked += nth != traced_nth
            label = "%s, %s #%d%s" % (run_kind, name, nth,
                                      "" if nth == traced_nth else " (#%d never came)" % traced_nth)
            if killed.rc not in (-9, 137):
                loop.check(label, ["the run was not killed, the point never came: %r" % killed])
                continue
            problems, left = after_kill(case, traced, name, nth, creating)
            traces += left
            after = run_tool(case.drive)
            if after.rc != 0:
                problems.append("the next run: %r" % after)
            if not case.is_new_and_complete():
                problems.append("the next run's archive is not the new one complete")
            problems += left_beside(case.drive.zips(), when="left after the next run")
            if loop.check(label, problems):
                good += 1
    case.drive.remove()
    return loop, ("kill points: %d/%d killed updates and first runs leave the old archive intact "
                  "or the new one complete, and nothing else but at %d points the new archive "
                  "complete under a hidden name (killed between its link and rename); nothing "
                  "but the archive after the next run%s" % (
                      good, total, traces,
                      " (%d points came a call or two earlier than traced)" % repicked if repicked else ""))


def loop_error(base, errno_name, reason, others_errors=()):
    """That error on the temporary archive's open, on writes spread over it, on its
    flushes, close, link and rename; then each of `others_errors`, (errno, its
    words), on the first flush and on the rename that puts the archive in place."""
    title = "%s points" % errno_name
    loop = Loop(title)
    if not have("strace"):
        loop.skip("every point", "strace is not installed")
        return loop, "%s: skipped, strace is not installed" % title
    case = UpdateCase(base)
    traced = Trace(case, base)
    points = spread(traced.writes, 5 if QUICK else 16) + traced.closing
    if SANITIZED:
        # The sanitizer's runtime writes and closes on its own (it probes memory
        # through a pipe): numbered points on those calls land on its calls.
        points = [point for point in points if point[0] not in ("write", "pwrite64", "close")]
    rows = [(point, errno_name, reason) for point in points]
    first_flush = next(point for point in traced.closing if point[0] in ("fsync", "fdatasync"))
    in_place = next(point for point in traced.closing if is_rename(point[0]) and not point[2])
    rows += [(point, other, words) for other, words in others_errors for point in (first_flush, in_place)]
    good = 0
    for (name, nth, after_rename), error, words in rows:
        label = "%s%s #%d%s" % ("" if error == errno_name else error + " on ", name, nth,
                                " (the new archive in place)" if after_rename else "")
        case.restore()
        result = run_tool(case.drive, wrapper=strace_inject(name, "error=" + error, nth))
        problems = []
        old_kept = read(case.zip) == case.old
        if after_rename:
            # The new archive is already in place: the run says so, with a warning.
            if result.rc != 1 or not case.is_new_and_complete():
                problems.append("expected exit 1 and the new archive complete (exit %s, %s archive)" % (
                    result.rc, "old" if old_kept else "new or broken"))
            words = "is in place, but its folder could not be flushed: " + words
        else:
            if result.rc != 3:
                problems.append("expected exit 3: %r" % result)
            if not old_kept:
                problems.append("the old archive changed")
        if words not in result.err:
            problems.append("stderr does not give %r: %r" % (words, result.err.strip()[-200:]))
        if case.drive.zips() in result.err:
            problems.append("stderr names the host's path, not D:\\zips: %r" % result.err.strip()[-200:])
        problems += left_beside(case.drive.zips())
        if loop.check(label, problems):
            good += 1
    case.drive.remove()
    also = "".join(", %s on the first flush and the rename" % other for other, _ in others_errors)
    return loop, ("%s: %d/%d on the temporary archive's open, writes, flushes, close, link and "
                  "rename%s exit 3 with the old archive byte-identical (exit 1 once it is in "
                  "place), no temporary file, the system's words named" % (title, good, len(rows), also))


# What the tool says of a full disk: strerror's words, or Windows' message for
# ERROR_DISK_FULL, which Wine words differently.
DISK_FULL = {False: ("No space left on device",),
             True: ("There is not enough space on the disk", "Disk full")}


def full_disk_child(root, size, tool):
    """In a private mount namespace: the zip folder on a tmpfs of the given size."""
    zips = os.path.join(root, "d", "zips")
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % size, "tmpfs", zips], check=True)
    old = read(os.path.join(root, "old.zip"))
    put(os.path.join(zips, "a.zip"), old)
    if WINE:
        # Wine's server opens the files, so it has to see this namespace's tmpfs:
        # a server of the prefix copy's own, started here and stopped on the way out.
        WINE.start()
        env = dict(WINE.env, CORVANE_PREFIX=windows_path(os.path.join(root, "prefix")))
    else:
        env = dict(os.environ, CORVANE_PREFIX=os.path.join(root, "prefix"))
    try:
        full_disk_runs(zips, size, old, env, [*tool_command(tool), "-u", "-p", "-r", "D:\\zips\\a.zip",
                                        "D:\\src\\*.*"])
    finally:
        if WINE:
            WINE.stop()


def full_disk_runs(zips, size, old, env, args):
    first = run(args, env=env)
    keep_archives(zips)
    report = {"rc": first.rc, "err": first.err[-400:],
              "old_kept": read(os.path.join(zips, "a.zip")) == old,
              "left": others(zips, ["a.zip"])}
    subprocess.run(["mount", "-o", "remount,size=%d" % (size * 4 + (64 << 20)), zips], check=True)
    second = run(args, env=env)
    keep_archives(zips)
    report["then_rc"] = second.rc
    report["then_err"] = second.err[-400:]
    try:
        report["then_entries"] = sorted(file_entries(os.path.join(zips, "a.zip")).items())
        report["then_entries"] = [[k, len(v), hashlib.sha256(v).hexdigest()] for k, v in report["then_entries"]]
        report["then_problems"] = archive_problems(os.path.join(zips, "a.zip"))
    except Exception as error:
        report["then_problems"] = [str(error)]
    report["then_left"] = others(zips, ["a.zip"])
    print(json.dumps(report))


def file_size_limit(loop, case, new_size):
    """A file-size limit (RLIMIT_FSIZE) half the new archive's size fails its writes
    the way a full disk does, for root too and without a mount namespace."""
    label = "a file-size limit of half the new archive"
    if WINE:
        loop.skip(label, "a Linux process limit; under Wine the fills of a real disk stand for it")
        return 0
    if not have("prlimit"):
        loop.skip(label, "prlimit is not installed (util-linux)")
        return 0
    case.restore()
    result = run_tool(case.drive, wrapper=["prlimit", "--fsize=%d" % (new_size // 2)])
    problems = [] if result.rc == 3 else ["expected exit 3: %r" % result]
    if read(case.zip) != case.old:
        problems.append("the old archive changed")
    problems += left_beside(case.drive.zips())
    return 1 if loop.check(label, problems) else 0


def loop_full_disk(base):
    loop = Loop("full disk")
    case = UpdateCase(base)
    put(os.path.join(case.drive.root, "old.zip"), case.old)
    # The size of the new archive, from one untouched run.
    case.restore()
    if run_tool(case.drive).rc != 0:
        loop.check("an untouched update", ["failed"])
        return loop, "full disk: the untouched update failed"
    new_size = len(read(case.zip))
    limited = file_size_limit(loop, case, new_size)
    if not have("unshare") or not have("mount"):
        loop.skip("every fill", "unshare or mount is missing (util-linux, mount)")
        return loop, "full disk: %d/1 file-size limit; fills skipped, unshare or mount is missing" % limited
    probe = run(["unshare", "-m", "--propagation", "private", "true"])
    if probe.rc != 0:
        loop.skip("every fill", "cannot make a mount namespace: %s" % probe.err.strip())
        return loop, "full disk: %d/1 file-size limit; fills skipped, no mount namespace here (%s)" % (
            limited, probe.err.strip())
    expected = sorted([k, len(v), hashlib.sha256(v).hexdigest()] for k, v in case.expected.items())
    page = 4096
    # Under Wine each fill starts a Wine server of its own, about 1.5 s more.
    fills = (0.0, 0.5, 0.95) if QUICK or WINE else (0.0, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99)
    wine_copy = WINE.private_copy(os.path.join(base, "wine")) if WINE else None
    child_wine = [wine_copy.prefix] if wine_copy else []
    good = 0
    for fill in fills:
        size = (len(case.old) + int(fill * new_size) + page - 1) // page * page + page
        label = "room for %d%% of the new archive" % round(fill * 100)
        done = run(["unshare", "-m", "--propagation", "private", sys.executable, SCRIPT,
                    "--full-disk-child", case.drive.root, str(size), TOOL, *child_wine],
                   env=dict(os.environ, CORVANE_FAULTS_SAVE_ARCHIVES=SAVE_DIR or ""))
        problems = []
        try:
            report = json.loads(done.out.strip().splitlines()[-1])
        except Exception:
            loop.check(label, ["the namespace child failed: %r" % done])
            continue
        if report["rc"] != 3:
            problems.append("expected exit 3, got %s: %r" % (report["rc"], report["err"]))
        if not report["old_kept"]:
            problems.append("the old archive changed")
        if report["left"]:
            problems.append("left: %s" % report["left"])
        if not any(words in report["err"] for words in DISK_FULL[bool(WINE)]):
            problems.append("stderr does not give %r: %r" % (" or ".join(DISK_FULL[bool(WINE)]), report["err"]))
        if report["then_rc"] != 0 or report["then_entries"] != expected or report["then_problems"]:
            problems.append("with room made, the next run: exit %s %s %r" % (
                report["then_rc"], report["then_problems"], report["then_err"]))
        if report["then_left"]:
            problems.append("left after the next run: %s" % report["then_left"])
        if loop.check(label, problems):
            good += 1
    case.drive.remove()
    if wine_copy:
        wine_copy.forget()
    return loop, ("full disk: %d/%d fill points exit 3 with the old archive intact and no "
                  "temporary file, then complete once room is made; %d/%d file-size limit alike" % (
                      good, len(fills), limited, 0 if WINE else 1))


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
        pid = WINE.server_pid()
        if pid is None:
            raise RuntimeError("no Wine server runs for %s" % WINE.prefix)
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
        if WINE:
            with ServerTrace(server_trace, paths, *delayed_open):
                return watch_and_act(zip_args(), drive.env, [server_trace], first_open, act_on_file,
                                     timeout)
        return watch_and_act([*watch, *delayed_open, *zip_args()], drive.env, [trace], first_open,
                             act_on_file, timeout)
    # The tool may open the file more than once (to sample it, then to read
    # it): an untouched run tells how often, so the change comes after the last.
    if WINE:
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
    if WINE:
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
    targets = {"stored": ("data/target.bin", rand_bytes(2_000_000, 7)),
               "deflated": ("data/target.txt", text_bytes(2_000_000, 8))}
    rows = [(kind, "after the scan", action) for kind in targets
            for action in ("vanishes", "shrinks", "grows", "becomes a FIFO")]
    rows += [(kind, "while it is read", action) for kind in targets
             for action in ("shrinks", "grows", "is rewritten")]
    good = 0
    total = 0
    for kind, when, action in rows:
        label = "a %s file that %s %s" % (kind, action, when)
        if not have("strace"):
            loop.skip(label, "strace is not installed")
            continue
        if WINE and action == "becomes a FIFO":
            loop.skip(label, "no Windows meaning: a Windows folder holds no FIFO")
            continue
        total += 1
        drive = Drive(base)
        name, original = targets[kind]
        write_tree(drive.path("src"), dict(others_files, **{name: original}))
        host = drive.path("src", name)
        if WINE:
            # Wine's server opens the file through the Z: link of the Wine prefix.
            spelled = os.path.join(WINE.prefix, "dosdevices", "z:") + host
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
    if WINE:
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


def zip64_end_wrapping_around():
    """The three end records alone; offset 0x200 plus size 2^64 - 0x100 wraps to 0x100."""
    zip64_end = struct.pack("<IQHHIIQQQQ", 0x06064b50, 44, 45, 45, 0, 0, 1, 1,
                            0xFFFFFFFFFFFFFF00, 0x200)
    locator = struct.pack("<IIQI", 0x07064b50, 0, 0, 1)
    end = struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
    return zip64_end + locator + end


def loop_bad_archives(base):
    loop = Loop("bad archives")
    sources = {"letter.txt": text_bytes(60_000, 11), "photo.bin": rand_bytes(50_000, 12),
               "notes.txt": text_bytes(20_000, 13)}

    def valid_zip():
        drive = Drive(base)
        write_tree(drive.path("src"), sources)
        if run_tool(drive).rc != 0:
            raise RuntimeError("could not make an archive")
        return read(drive.path("zips", "a.zip"))

    good_zip = valid_zip()
    refused = [("a zero-length file", b""),
               ("a text file", b"Dear John,\nthis is no archive.\n"),
               ("the start of a local header alone", b"PK\x03\x04\x14\x00\x00\x00"),
               ("a zip cut in half", good_zip[:len(good_zip) // 2]),
               ("a zip without its last 10 bytes", good_zip[:-10]),
               ("a zip without its central directory", good_zip[:good_zip.rfind(b"PK\x01\x02")]),
               ("a Zip64 end whose directory's offset and size wrap around 2^64",
                zip64_end_wrapping_around()),
               # Opening a FIFO waits for a writer, unless it is opened without waiting.
               ("a FIFO at the zip path", None)]
    good = 0
    total = 0
    for label, content in refused:
        if content is None and WINE:
            loop.skip(label, "no Windows meaning: a Windows folder holds no FIFO")
            continue
        total += 1
        drive = Drive(base)
        write_tree(drive.path("src"), sources)
        zip_path = drive.path("zips", "a.zip")
        if content is None:
            os.mkfifo(zip_path)
        else:
            put(zip_path, content)
            keep_archive(zip_path)
        # A run that waits on the FIFO fails the row instead of the loop's time.
        result = run_tool(drive, timeout=30)
        problems = []
        if result.rc != 3:
            problems.append("expected exit 3: %r" % result)
        # Named as the user named it, and for a FIFO, why it is none.
        refusal = "D:\\zips\\a.zip is not a readable zip archive" + (" (not a file)" if content is None else "")
        if refusal not in result.err:
            problems.append("stderr does not say %r: %r" % (refusal, result.err))
        if content is None:
            if not stat.S_ISFIFO(os.lstat(zip_path).st_mode):
                problems.append("the FIFO is no longer there")
        elif read(zip_path) != content:
            problems.append("the file was changed")
        problems += left_beside(drive.zips())
        if loop.check(label, problems):
            good += 1
        drive.remove()

    return loop, "bad archives: %d/%d kinds (a FIFO at the zip path among them) refused as expected" % (
        good, total)


def loop_interop(base):
    loop = Loop("Info-ZIP interoperability")
    if not have("zip") or not have("unzip"):
        loop.skip("every case", "Info-ZIP zip and unzip are not installed")
        return loop, "Info-ZIP interoperability: skipped, zip or unzip is missing"
    sources = {"letter.txt": text_bytes(40_000, 21), "photo.bin": rand_bytes(80_000, 22),
               "sub/notes.txt": text_bytes(9_000, 23)}
    changes = {"letter.txt": text_bytes(45_000, 24), "sub/new.txt": b"new"}
    good = 0
    total = 0

    def case(label, build):
        nonlocal good, total
        total += 1
        drive = Drive(base)
        try:
            problems = build(drive)
        except Exception as error:
            problems = ["%s: %s" % (type(error).__name__, error)]
        if loop.check(label, problems):
            good += 1
        drive.remove()

    def ours_then_info_zip(drive):
        write_tree(drive.path("src"), sources)
        first = run_tool(drive)
        write_tree(drive.path("src"), changes, LATER_TIME)
        zip_path = drive.path("zips", "a.zip")
        done = info_zip(zip_path, ["zip", "-q", "-u", "-r", zip_path, "."], cwd=drive.path("src"))
        problems = [] if first.rc == 0 else ["our run: %r" % first]
        if done.returncode != 0:
            problems.append("zip -u: exit %d %s" % (done.returncode, done.stderr[-200:]))
        problems += archive_problems(zip_path)
        if file_entries(zip_path) != dict(sources, **changes):
            problems.append("the archive does not hold the sources")
        return problems

    def info_zip_then_ours(drive):
        write_tree(drive.path("src"), sources)
        zip_path = drive.path("zips", "a.zip")
        done = info_zip(zip_path, ["zip", "-q", "-r", zip_path, "."], cwd=drive.path("src"))
        problems = [] if done.returncode == 0 else ["zip: %s" % done.stderr[-200:]]
        write_tree(drive.path("src"), changes, LATER_TIME)
        result = run_tool(drive)
        if result.rc != 0:
            problems.append("our run: %r" % result)
        problems += archive_problems(zip_path)
        if file_entries(zip_path) != dict(sources, **changes):
            problems.append("the archive does not hold the sources")
        problems += left_beside(drive.zips())
        return problems

    def outside_entry(drive, zip_path, files, *zip_options, answers=b""):
        """Entries Info-ZIP adds from a folder that is no part of the source."""
        elsewhere = os.path.join(drive.root, "elsewhere")
        write_tree(elsewhere, files)
        done = info_zip(zip_path, ["zip", "-q", *zip_options, zip_path, *files], cwd=elsewhere,
                        input=answers, env=dict(os.environ, LC_ALL="C"))
        return [] if done.returncode == 0 else ["zip %s: %s" % (" ".join(zip_options), done.stderr[-200:])]

    def encrypted(drive):
        write_tree(drive.path("src"), sources)
        zip_path = drive.path("zips", "a.zip")
        problems = outside_entry(drive, zip_path, {"private.txt": text_bytes(5000, 25)}, "-P", "secret")
        before = stored_entries(zip_path)
        result = run_tool(drive)
        if result.rc != 0:
            problems.append("our run: %r" % result)
        problems += archive_problems(zip_path, password=b"secret")
        entries = file_entries(zip_path, password=b"secret")
        if entries.get("private.txt") != text_bytes(5000, 25):
            problems.append("private.txt does not decrypt to its text")
        if not before[b"private.txt"]["central record"]["flags"] & 1:
            problems.append("zip -P did not encrypt private.txt")
        problems += changed_entries(before, zip_path)
        if any(entries.get(k) != v for k, v in sources.items()):
            problems.append("the sources are not all exact")
        return problems

    def comments(drive):
        write_tree(drive.path("src"), sources)
        zip_path = drive.path("zips", "a.zip")
        problems = outside_entry(drive, zip_path, {"kept.txt": b"kept", "also.txt": b"also"}, "-c",
                                 answers=b"entry one\nentry two\n")
        commented = info_zip(zip_path, ["zip", "-q", "-z", zip_path], input=b"The archive's own comment\n")
        if commented.returncode != 0:
            problems.append("zip -z -c: %s" % commented.stderr[-200:])
        records, comment = central_directory(zip_path)
        if not comment or not all(r["comment"] for r in records):
            problems.append("could not give the comments (%r, %r)" % (comment, records))
        before = stored_entries(zip_path)
        result = run_tool(drive)
        if result.rc != 0:
            problems.append("our run: %r" % result)
        problems += archive_problems(zip_path)
        _, comment_after = central_directory(zip_path)
        if comment_after != comment:
            problems.append("archive comment %r became %r" % (comment, comment_after))
        return problems + changed_entries(before, zip_path)

    def non_utf8_from_info_zip(drive):
        write_tree(drive.path("src"), sources)
        zip_path = drive.path("zips", "a.zip")
        latin = b"caf\xe9 \xe9t\xe9.txt"
        elsewhere = os.path.join(drive.root, "elsewhere")
        os.makedirs(elsewhere)
        put(os.path.join(os.fsencode(elsewhere), latin), b"latin-1 name")
        done = info_zip(zip_path, [b"zip", b"-q", os.fsencode(zip_path), latin], cwd=elsewhere,
                        env=dict(os.environ, LC_ALL="C"))
        problems = [] if done.returncode == 0 else ["zip: %s" % done.stderr[-200:]]
        before = stored_entries(zip_path)
        if latin not in before:
            problems.append("zip did not name the entry %r: %r" % (latin, sorted(before)))
        result = run_tool(drive)
        if result.rc != 0:
            problems.append("our run: %r" % result)
        problems += archive_problems(zip_path)
        return problems + changed_entries(before, zip_path)

    def non_utf8_source(drive, odd):
        write_tree(drive.path("src"), sources)
        put(os.path.join(os.fsencode(drive.path("src")), odd), b"odd name")
        os.utime(os.path.join(os.fsencode(drive.path("src")), odd), (STOCK_TIME, STOCK_TIME))
        zip_path = drive.path("zips", "a.zip")
        problems = []
        for step, expected in (("first run", sources), ("update", dict(sources, **changes))):
            result = run_tool(drive)
            if result.rc != 0:
                problems.append("%s: %r" % (step, result))
            if not os.path.exists(zip_path):
                return problems + ["%s: no archive" % step]
            problems += ["%s: %s" % (step, p) for p in archive_problems(zip_path)]
            records, _ = central_directory(zip_path)
            found = [r for r in records if r["name"] == odd]
            if not found:
                problems.append("%s: no entry named %r in %r" % (step, odd, [r["name"] for r in records]))
            elif found[0]["flags"] & 0x800:
                problems.append("%s: %r carries the UTF-8 flag" % (step, odd))
            else:
                with zipfile.ZipFile(zip_path) as z:
                    info = next(i for i in z.infolist() if i.orig_filename.encode("cp437") == odd)
                    if z.read(info) != b"odd name":
                        problems.append("%s: %r does not hold its bytes" % (step, odd))
            if any(file_entries(zip_path).get(k) != v for k, v in expected.items()):
                problems.append("%s: the sources are not all exact" % step)
            write_tree(drive.path("src"), changes, LATER_TIME)
        return problems

    case("Info-ZIP's zip -u on our archive", ours_then_info_zip)
    case("our update of Info-ZIP's archive", info_zip_then_ours)
    case("an encrypted entry by zip -P", encrypted)
    case("archive and entry comments by zip -z -c", comments)
    case("a non-UTF-8 name written by Info-ZIP", non_utf8_from_info_zip)
    # Names no UTF-8 reader can read: bytes no UTF-8 text holds, and Latin-1 as
    # an old system wrote it.
    for odd in (b"\xff\xfe.txt", b"caf\xe9.txt"):
        label = "a source file named %r, bytes that are not UTF-8" % odd
        if WINE:
            # Windows names are UTF-16: a name of bytes that are no UTF-8 cannot be
            # made there, and Wine shows such a host name as one no call can open.
            loop.skip(label, "no Windows meaning: Windows file names are UTF-16")
        else:
            case(label, lambda drive, odd=odd: non_utf8_source(drive, odd))
    return loop, "Info-ZIP interoperability: %d/%d cases read by unzip -t and zipfile, everything kept" % (
        good, total)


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


def process_tree(pid):
    """A process and every process descended from it (the tool under strace, or
    under Wine)."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    # The name in parentheses may hold spaces: the parent follows its end.
                    parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
    tree = {pid}
    grown = True
    while grown:
        grown = False
        for child, parent in parents.items():
            if parent in tree and child not in tree:
                tree.add(child)
                grown = True
    return tree


def holds_flock(pids, paths):
    """Whether one of the processes has one of the paths open with a whole-file
    write lock (flock LOCK_EX): each open file's locks are the lock: lines of its fdinfo."""
    wanted = {os.path.realpath(path) for path in paths}
    for pid in pids:
        try:
            fds = os.listdir("/proc/%d/fd" % pid)
        except OSError:
            continue
        for fd in fds:
            try:
                if os.readlink("/proc/%d/fd/%s" % (pid, fd)) not in wanted:
                    continue
                with open("/proc/%d/fdinfo/%s" % (pid, fd)) as f:
                    locks = [line.split() for line in f if line.startswith("lock:")]
            except OSError:
                continue
            if any("FLOCK" in words and "WRITE" in words for words in locks):
                return True
    return False


def lock_held(folder, name, process, timeout=20):
    """Whether the run started as process takes the archive's lock in time: on Linux
    a flock on the archive, or on its folder while there is no archive yet; under
    Wine the Windows tool's lock file beside the archive."""
    deadline = time.time() + timeout
    while time.time() < deadline and process.poll() is None:
        if WINE:
            if os.path.lexists(os.path.join(folder, "." + name + ".corvane-lock")):
                return True
        elif holds_flock(process_tree(process.pid), [folder, os.path.join(folder, name)]):
            return True
        time.sleep(0.01)
    return False


def beside_the_archive(base, loop):
    """Files and links at the names the tool gives its own files beside the archive:
    a user's files there are kept byte for byte, and a link there never leads the
    tool to write, truncate or remove what it leads to. Gives how many rows passed."""
    good = ran = 0
    user_files = {".a.zip.corvane-tmp-notes.txt": b"my notes on the backup\n",
                  ".a.zip.corvane-lock": b"not the tool's\n"}
    victim_bytes = b"the victim's precious bytes\n" * 100
    rows = [("a user's files at .a.zip.corvane-tmp-notes.txt and .a.zip.corvane-lock", "files"),
            ("a link at .a.zip.corvane-lock to a file elsewhere", "lock link"),
            ("links at the hidden names .a.zip.corvane-tmp-<n> the update tries first", "temporary links")]
    for label, kind in rows:
        if kind == "temporary links" and WINE:
            loop.skip(label, "the number is the Windows process id, which Wine's server gives "
                             "and no name planted beforehand can foresee")
            continue
        if kind == "temporary links" and not have("unshare"):
            loop.skip(label, "unshare is not installed (util-linux): the tool's process id "
                             "cannot be known beforehand")
            continue
        ran += 1
        drive = Drive(base)
        write_tree(drive.path("src"), {"a.txt": text_bytes(30_000, 51), "b.bin": rand_bytes(200_000, 52)})
        zips = drive.zips()
        problems = []
        first = run_tool(drive)
        if first.rc != 0:
            problems.append("the first run: %r" % first)
        victim = os.path.join(drive.root, "victim.txt")
        put(victim, victim_bytes)
        planted = {}
        if kind == "files":
            for name, data in user_files.items():
                put(os.path.join(zips, name), data)
        elif kind == "lock link":
            planted[".a.zip.corvane-lock"] = victim
        else:
            # In a process id namespace of its own the tool is process 1: its hidden
            # names are -1, then -11, -12... Links at the first two make it go on to the third.
            planted[".a.zip.corvane-tmp-1"] = victim
            planted[".a.zip.corvane-tmp-11"] = victim
        for name, target in planted.items():
            os.symlink(target, os.path.join(zips, name))
        write_tree(drive.path("src"), {"a.txt": text_bytes(35_000, 53)}, LATER_TIME)
        wrapper = ["unshare", "--pid", "--fork"] if kind == "temporary links" else []
        trace = os.path.join(drive.root, "trace.txt")
        if wrapper and have("strace"):
            # Whether the tool met the links at all: else the row proves nothing.
            wrapper = ["strace", "-f", "-qq", "-o", trace, "-e", "trace=openat,link,linkat,rename,renameat2",
                       *wrapper]
        update = run_tool(drive, wrapper=wrapper, timeout=60)
        if os.path.exists(trace):
            met = read(trace).decode(errors="replace")
            if not any("/" + name + '"' in met for name in planted):
                problems.append("the tool never met a planted name: %s" % sorted(planted))
        if WINE:
            # The Windows tool makes its lock file with CREATE_NEW: a name already
            # taken may make it refuse the run, never write through a link there.
            if update.rc not in (0, 3):
                problems.append("the update: %r" % update)
        elif update.rc != 0:
            problems.append("the update: %r" % update)
        if update.rc == 0:
            try:
                if file_entries(drive.path("zips", "a.zip")).get("a.txt") != text_bytes(35_000, 53):
                    problems.append("the update is not in the archive")
            except Exception as error:
                problems.append("unreadable archive: %s" % error)
        if read(victim) != victim_bytes:
            problems.append("the file a link leads to changed (%d bytes now)" % len(read(victim)))
        for name, data in user_files.items() if kind == "files" else ():
            path = os.path.join(zips, name)
            if not os.path.lexists(path) or os.path.islink(path) or read(path) != data:
                problems.append("the user's %s was not kept byte for byte" % name)
        for name, target in planted.items():
            path = os.path.join(zips, name)
            if not os.path.islink(path) or os.readlink(path) != target:
                problems.append("the link %s was not left as it was" % name)
        problems += left_beside(zips, ["a.zip", *user_files, *planted])
        if loop.check(label, problems):
            good += 1
        drive.remove()
    return good, ran


def loop_two_runs(base):
    loop = Loop("two runs at once")
    good = 0
    total = 0
    first_files = {"one/a.txt": text_bytes(30_000, 41), "one/b.bin": rand_bytes(400_000, 42)}
    second_files = {"two/c.txt": text_bytes(20_000, 43)}
    earlier_files = {"zero/z.txt": text_bytes(10_000, 44)}
    # A first run that makes the archive holds a lock on the folder; one that
    # updates it, a lock on the archive.
    rows = [("%s, the second %s" % (start, "with --no-wait" if extra else "waits"), existing, extra)
            for start, existing in (("no archive yet", False), ("an archive already there", True))
            for extra in ([], ["--no-wait"])]
    for label, existing, extra in rows:
        if not have("strace"):
            loop.skip(label, "strace is not installed")
            continue
        total += 1
        drive = Drive(base)
        write_tree(drive.path("src0"), earlier_files)
        write_tree(drive.path("src1"), first_files)
        write_tree(drive.path("src2"), second_files)
        problems = []
        before = {}
        if existing:
            made = run_tool(drive, source="src0")
            if made.rc != 0:
                problems.append("the archive there before: %r" % made)
            before = earlier_files
        # The first run stops a while before it flushes, holding the lock.
        slow = ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync",
                "-e", "inject=fsync:delay_enter=3000000:when=1"]
        first = subprocess.Popen([*slow, *zip_args(source="src1")], env=drive.env,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if not lock_held(drive.zips(), "a.zip", first):
            problems.append("the first run was never seen holding its lock (%s)" % (
                "a lock file" if WINE else "a flock on the archive or its folder"))
        second = run([*zip_args(source="src2", extra=extra)], env=drive.env)
        try:
            first_out, first_err = first.communicate(timeout=120)
        except subprocess.TimeoutExpired:
            first.kill()
            first_out, first_err = first.communicate()
        keep_archives(drive.zips())
        if first.returncode != 0:
            problems.append("the first run: exit %s %r" % (first.returncode, first_err[-200:]))
        zip_path = drive.path("zips", "a.zip")
        entries = file_entries(zip_path) if os.path.exists(zip_path) else {}
        if extra:
            if second.rc != 3:
                problems.append("expected exit 3 from the second: %r" % second)
            if entries != dict(before, **first_files):
                problems.append("the archive does not hold just the first run's files: %s" % sorted(entries))
        else:
            if second.rc != 0:
                problems.append("the second run: %r" % second)
            if "a.zip" not in second.err:
                problems.append("the second run's stderr does not name the archive: %r" % second.err)
            if entries != dict(before, **first_files, **second_files):
                problems.append("the archive holds %s, not both runs' files" % sorted(entries))
        if os.path.exists(zip_path):
            problems += archive_problems(zip_path)
        problems += left_beside(drive.zips())
        if loop.check(label, problems):
            good += 1
        drive.remove()
    beside_good, beside_total = beside_the_archive(base, loop)
    return loop, ("two runs at once: %d/%d the second waits and both runs' files end up in the archive, "
                  "or --no-wait exits 3, with or without an archive there before; %d/%d files and "
                  "links at the tool's own names beside the archive left alone" % (
                      good, total, beside_good, beside_total))


LOOPS = {
    "bad-archives": loop_bad_archives,
    "interop": loop_interop,
    "long-names": loop_long_names,
    "changing": loop_changing,
    "two-runs": loop_two_runs,
    "kill": loop_kill,
    "enospc": lambda base: loop_error(base, "ENOSPC", "No space left on device"),
    "eio": lambda base: loop_error(base, "EIO", "Input/output error",
                                   (("EPERM", "Operation not permitted"),
                                    ("EXDEV", "Invalid cross-device link"))),
    "full-disk": loop_full_disk,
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
}


def main():
    global TOOL, QUICK, SANITIZED, WINE, SAVE_DIR, CURRENT_LOOP
    if len(sys.argv) > 1 and sys.argv[1] == "--full-disk-child":
        SAVE_DIR = os.environ.get("CORVANE_FAULTS_SAVE_ARCHIVES") or None
        CURRENT_LOOP = "full-disk"
        if len(sys.argv) > 5:
            WINE = Wine(sys.argv[5])
        full_disk_child(sys.argv[2], int(sys.argv[3]), sys.argv[4])
        return 0
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--quick", action="store_true", help="fewer points in each loop")
    parser.add_argument("--sanitized", action="store_true",
                        help="the tool runs under a sanitizer: no error points on its writes and closes")
    parser.add_argument("--wine", action="store_true",
                        help="the tool is the Windows build, run by Wine (WINEPREFIX, or a prefix beside it)")
    parser.add_argument("--save-archives", metavar="DIR",
                        help="copy every archive the loops make or are given (the tool's, Info-ZIP's, "
                             "the ones made broken on purpose) into DIR, once for each content")
    parser.add_argument("tool")
    parser.add_argument("loops", nargs="*", help=" ".join(LOOPS))
    args = parser.parse_args()
    QUICK = args.quick
    SANITIZED = args.sanitized
    if args.save_archives:
        SAVE_DIR = os.path.abspath(args.save_archives)
        os.makedirs(SAVE_DIR, exist_ok=True)
    unknown = [name for name in args.loops if name not in LOOPS]
    if unknown:
        parser.error("no loop named %s" % ", ".join(unknown))
    if args.wine and not have("wine"):
        print("faults: 0 passed, 0 failed, 1 skipped (Wine is not installed)")
        return 77
    # A private copy: the build may replace the binary while the loops run.
    scratch = tempfile.mkdtemp(prefix="corvane-faults-")
    TOOL = os.path.join(scratch, "corvane-zip.exe" if args.wine else "corvane-zip")
    shutil.copy2(args.tool, TOOL)
    names = args.loops or [name for name in LOOPS if not (args.wine and name in LINUX_ONLY)]
    passed = failed = skipped = 0
    try:
        if args.wine:
            WINE = Wine(os.environ.get("WINEPREFIX") or
                        os.path.join(os.path.dirname(os.path.abspath(args.tool)), "wine-faults"))
            WINE.start()
        for name in names:
            CURRENT_LOOP = name
            started = time.time()
            base = tempfile.mkdtemp(prefix=name + "-", dir=scratch)
            try:
                if WINE and name in LINUX_ONLY:
                    loop = Loop(name)
                    loop.skip("every point", "Linux only: " + LINUX_ONLY[name])
                    figure = "%s: skipped under Wine" % name
                else:
                    loop, figure = LOOPS[name](base)
            except Exception as error:
                loop, figure = Loop(name), "%s: could not run: %s: %s" % (name, type(error).__name__, error)
                loop.failures.append(figure)
            print("%s  [%.0f s]" % (figure, time.time() - started), flush=True)
            for failure in loop.failures:
                print("    FAILED " + failure, flush=True)
            for skip in loop.skipped:
                print("    SKIPPED " + skip, flush=True)
            passed += loop.passed
            failed += len(loop.failures)
            skipped += len(loop.skipped)
            shutil.rmtree(base, ignore_errors=True)
    finally:
        if WINE:
            WINE.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    print("faults: %d passed, %d failed, %d skipped" % (passed, failed, skipped))
    if failed:
        return 1
    # Nothing could run here: CTest shows the test as skipped, not passed.
    return 77 if skipped and not passed else 0


if __name__ == "__main__":
    sys.exit(main())
