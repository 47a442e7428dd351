# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""The interop loop: Info-ZIP's archives updated and kept byte for byte, ours read
by Info-ZIP and zipfile, and names that are no UTF-8."""

import os
import zipfile

import suite
from suite import (Drive, LATER_TIME, Loop, STOCK_TIME, archive_problems, central_directory,
                   changed_entries, file_entries, have, info_zip, left_beside, put, rand_bytes,
                   run_tool, stored_entries, text_bytes, write_tree)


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
        if suite.WINE:
            # Windows names are UTF-16: a name of bytes that are no UTF-8 cannot be
            # made there, and Wine shows such a host name as one no call can open.
            loop.skip(label, "no Windows meaning: Windows file names are UTF-16")
        else:
            case(label, lambda drive, odd=odd: non_utf8_source(drive, odd))
    return loop, "Info-ZIP interoperability: %d/%d cases read by unzip -t and zipfile, everything kept" % (
        good, total)
