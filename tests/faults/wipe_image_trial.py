#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a wipe leaves on the disk itself, read from the raw image of a
loop-mounted ext4 file system after it is unmounted.

A file of numbered marker lines is written and synced, then wiped:

  cancelled   wipe -p3, stopped with SIGINT as soon as its first pass has
              begun. The file goes, and the report says how far the wipe
              got ("cancelled during pass P of 3 at N %"). On the image, at
              most the markers that pass 1 had not reached may remain: every
              write the wipe made reached the disk before the file was
              truncated. (Truncating first threw the unsynced overwrite
              away and left every marker.)
  disk full   wipe -p1 of a file whose first half holds the markers and whose
              second half is a hole, on a file system filled up: overwriting
              the hole needs blocks that are not there. The wipe fails with
              ENOSPC and keeps the file under its name, and none of the
              first half's markers remain on the image.

Needs root (mount, losetup) and mkfs.ext4; runs in a mount namespace of its
own, so that nothing stays mounted whatever happens. Everything happens in
a fresh temporary folder.

  wipe_image_trial.py CLI [--trials N]

Exit status 0 when every trial kept its promise, 1 otherwise, 77 when the
machine cannot run it (no root, no loop devices).
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
MARKER = b"LOCKWREN-MARKER-%08d\n"
MARKER_PREFIX = b"LOCKWREN-MARKER-"
MIB = 1 << 20
IMAGE_MIB = 192
FILE_MIB = 128
REPORT = re.compile(r"cancelled during pass (\d+) of (\d+) at (\d+) %; the file was deleted")


def markers(count: int, start: int = 0) -> bytes:
    return b"".join(MARKER % i for i in range(start, start + count))


def write_markers(path: str, size: int, hole_after: int | None = None) -> int:
    """Marker lines up to size (or up to hole_after, the rest a hole); their number."""
    line = len(MARKER % 0)
    written = hole_after if hole_after is not None else size
    count = written // line
    with open(path, "wb") as out:
        chunk = MIB // line
        for start in range(0, count, chunk):
            out.write(markers(min(chunk, count - start), start))
        out.truncate(size)
        out.flush()
        os.fsync(out.fileno())
    return count


def count_markers(image: str) -> int:
    found = 0
    tail = b""
    with open(image, "rb") as raw:
        while block := raw.read(16 * MIB):
            data = tail + block
            found += data.count(MARKER_PREFIX)
            # A marker cut by the block boundary is counted once, with the next block.
            keep = len(MARKER_PREFIX) - 1
            tail = data[-keep:]
            found -= tail.count(MARKER_PREFIX)
    return found


class Image:
    """A fresh ext4 image mounted in folder; unmounted to be read."""

    def __init__(self, work: str):
        self.path = os.path.join(work, "disk.img")
        self.folder = os.path.join(work, "mnt")
        os.mkdir(self.folder)
        with open(self.path, "wb") as image:
            image.truncate(IMAGE_MIB * MIB)
        subprocess.run(["mkfs.ext4", "-q", "-F", "-m", "0", "-E", "nodiscard", self.path],
                       check=True)
        subprocess.run(["mount", "-o", "loop", self.path, self.folder], check=True)

    def unmount(self) -> None:
        subprocess.run(["umount", self.folder], check=True)


def zero_at(path: str, offset: int) -> bool:
    try:
        with open(path, "rb") as source:
            source.seek(offset)
            return source.read(4096) == bytes(4096)
    except OSError:
        return False


def cancelled_trial(cli: str, work: str) -> tuple[str, str]:
    """("ok" | "failed" | "not cancelled", what was seen)."""
    image = Image(work)
    target = os.path.join(image.folder, "markers.txt")
    total = write_markers(target, FILE_MIB * MIB)
    wipe = subprocess.Popen([cli, "wipe", "-p3", target], stderr=subprocess.PIPE)
    # A quarter into the first pass: far enough for the markers it took to count.
    while wipe.poll() is None and not zero_at(target, FILE_MIB * MIB // 4):
        time.sleep(0.0005)
    if wipe.poll() is None:
        wipe.send_signal(signal.SIGINT)
    err = wipe.communicate()[1].decode(errors="replace")
    gone = not os.path.exists(target)
    image.unmount()
    left = count_markers(image.path)
    if wipe.returncode == 0:
        return ("not cancelled" if left == 0 else "failed",
                f"the wipe finished first; {left} markers left")
    report = REPORT.search(err)
    if wipe.returncode != 130 or not report or not gone:
        return "failed", (f"exit {wipe.returncode}, the file {'gone' if gone else 'kept'}, "
                          f"{left} of {total} markers left; stderr {err!r}")
    wiped_pass, percent = int(report.group(1)), int(report.group(3))
    # What pass 1 had written (at least percent of the file) is on the disk.
    allowed = 0 if wiped_pass > 1 else total * (100 - percent) // 100 + 1
    seen = (f"cancelled during pass {wiped_pass} at {percent} %: {left} of {total} markers "
            f"left (at most {allowed} allowed)")
    if left > allowed:
        return "failed", seen
    return ("ok" if wiped_pass > 1 or percent >= 10 else "not cancelled"), seen


def disk_full_trial(cli: str, work: str) -> tuple[str, str]:
    image = Image(work)
    target = os.path.join(image.folder, "half.txt")
    total = write_markers(target, 64 * MIB, hole_after=32 * MIB)
    with open(os.path.join(image.folder, "filler"), "wb") as filler:
        try:
            while True:
                filler.write(bytes(MIB))
        except OSError:
            pass  # full
        try:
            os.fsync(filler.fileno())
        except OSError:
            pass
    wipe = subprocess.run([cli, "wipe", "-p1", target], stderr=subprocess.PIPE)
    err = wipe.stderr.decode(errors="replace")
    kept = os.path.exists(target) and os.path.getsize(target) == 64 * MIB
    image.unmount()
    left = count_markers(image.path)
    seen = (f"exit {wipe.returncode}, the file {'kept' if kept else 'gone'}, {left} of {total} "
            f"markers of the overwritten half left")
    if wipe.returncode != 1 or "No space left on device; the file was kept" not in err:
        return "failed", f"{seen}; stderr {err!r}"
    return ("ok" if kept and left == 0 else "failed"), seen


def run_trials(cli: str, trials: int) -> int:
    outcomes = []
    for name, trial in [("cancelled", cancelled_trial)] * trials + [("disk full", disk_full_trial)]:
        work = tempfile.mkdtemp(prefix="lockwren-wipe-image-")
        try:
            outcome, seen = trial(cli, work)
        finally:
            subprocess.run(["umount", "-q", os.path.join(work, "mnt")], stderr=subprocess.DEVNULL)
            shutil.rmtree(work, ignore_errors=True)
        print(f"{name}: {outcome}: {seen}")
        outcomes.append((name, outcome))
    failed = any(outcome == "failed" for _, outcome in outcomes)
    cancelled = any(name == "cancelled" and outcome == "ok" for name, outcome in outcomes)
    if not cancelled:
        print("FAILED: no wipe could be cancelled while it ran")
    return 0 if cancelled and not failed else 1


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("cli", help="lockwren-cli")
    parser.add_argument("--trials", type=int, default=2, help="cancelled trials")
    parser.add_argument("--in-namespace", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if not args.in_namespace:
        if os.geteuid() != 0 or not shutil.which("mkfs.ext4") or not shutil.which("unshare"):
            print("skipped: needs root, mkfs.ext4 and unshare")
            return SKIP
        probe = subprocess.run(["unshare", "-m", "true"], stderr=subprocess.DEVNULL)
        if probe.returncode != 0 or not os.path.exists("/dev/loop-control"):
            print("skipped: no private mount namespace or no loop devices here")
            return SKIP
        # Mounts made in a namespace of its own go with the process.
        return subprocess.run(["unshare", "-m", "--propagation", "private", sys.executable,
                               os.path.abspath(__file__), "--in-namespace", "--trials",
                               str(args.trials), os.path.abspath(args.cli)]).returncode
    return run_trials(args.cli, args.trials)


if __name__ == "__main__":
    sys.exit(main())
