#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window's translation catalogues (resources/translations/lockwren_*.ts).

  translations.py update   refresh every catalogue from the window's sources
                           (new texts come in unfinished, texts no longer
                           used go out)
  translations.py check    fail when a catalogue is not what the sources
                           ask for: a text missing (lupdate would add it),
                           one no longer used, one not translated, or a
                           translation that loses a placeholder, a line
                           break or the access key of a menu item

Both run lupdate the same way, so a catalogue that `update` wrote passes
`check` until a source text changes.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CATALOGUES = ROOT / "resources" / "translations"
# The folders whose texts the window shows; engine/ and cli/ have no Qt and
# stay English.
SOURCE_FOLDERS = ["app", "operations", "panes", "resources", "settings"]

# printf-style fields ("%d", "%s", "%X", "%zu", "%%") and Qt's numbered ones
# ("%1" to "%99"): a translation must keep them all, in the same order for
# the printf ones, since they are filled in by position.
PRINTF_FIELD = re.compile(r"%(?:%|[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z|j|t|L)?[diouxXeEfgGcsp])")
QT_FIELD = re.compile(r"%(\d{1,2})")
# An access key: "&" before a character that is not another "&".
ACCESS_KEY = re.compile(r"(?<!&)&(?!&)(?=\S)")


def lupdate_binary() -> str:
    found = shutil.which("lupdate")
    if found and "qt5" not in os.path.realpath(found):
        return found
    try:
        bins = subprocess.run(["qtpaths6", "--query", "QT_HOST_BINS"], capture_output=True,
                              text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        bins = "/usr/lib/qt6/bin"
    candidate = Path(bins) / "lupdate"
    if not candidate.exists():
        sys.exit("translations: lupdate not found (Debian package qt6-l10n-tools)")
    return str(candidate)


def catalogues() -> list[Path]:
    found = sorted(CATALOGUES.glob("lockwren_*.ts"))
    if not found:
        sys.exit(f"translations: no catalogue in {CATALOGUES}")
    return found


def run_lupdate(ts: Path, keep_vanished: bool) -> str:
    language = ts.stem.split("_", 1)[1]
    command = [lupdate_binary(), "-I", str(ROOT), "-locations", "none", "-extensions", "cpp,h",
               "-target-language", language]
    if not keep_vanished:
        command.append("-no-obsolete")
    command += [str(ROOT / folder) for folder in SOURCE_FOLDERS] + ["-ts", str(ts)]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"translations: lupdate failed for {ts.name}:\n{result.stdout}{result.stderr}")
    return result.stdout + result.stderr


def text_of(element) -> str:
    return "".join(element.itertext()) if element is not None else ""


def problems_in(ts: Path) -> list[str]:
    """What is wrong with the entries of one catalogue, one line each."""
    problems = []
    root = ET.parse(ts).getroot()
    for context in root.iter("context"):
        context_name = text_of(context.find("name"))
        for message in context.iter("message"):
            source = text_of(message.find("source"))
            translation = message.find("translation")
            where = f"{ts.name}: [{context_name}] {source!r}"
            kind = translation.get("type") if translation is not None else "missing"
            if kind in ("vanished", "obsolete"):
                problems.append(f"{where}: no longer used by the sources")
                continue
            if kind == "unfinished" or not text_of(translation):
                problems.append(f"{where}: not translated")
                continue
            target = text_of(translation)
            if PRINTF_FIELD.findall(source) != PRINTF_FIELD.findall(target):
                problems.append(f"{where}: fields {PRINTF_FIELD.findall(source)} became "
                                f"{PRINTF_FIELD.findall(target)}")
            if sorted(QT_FIELD.findall(source)) != sorted(QT_FIELD.findall(target)):
                problems.append(f"{where}: fields %{QT_FIELD.findall(source)} became "
                                f"%{QT_FIELD.findall(target)}")
            if source.count("\n") != target.count("\n"):
                problems.append(f"{where}: its parts (one a line) are not kept")
            if source.count("\t") != target.count("\t"):
                problems.append(f"{where}: the key shown after the tab is lost")
            if len(ACCESS_KEY.findall(source)) != len(ACCESS_KEY.findall(target)):
                problems.append(f"{where}: the access key (&) is lost or doubled")
    return problems


def check() -> int:
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        for ts in catalogues():
            copy = Path(scratch) / ts.name
            shutil.copyfile(ts, copy)
            run_lupdate(copy, keep_vanished=True)
            if copy.read_bytes() != ts.read_bytes():
                failures.append(f"{ts.name}: out of date with the sources; run "
                                "scripts/translations.py update and translate what it adds")
                # The problems lupdate's view shows: new texts come in unfinished.
                failures += [p.replace(copy.name, ts.name) for p in problems_in(copy)]
            else:
                failures += problems_in(ts)
    for failure in failures:
        print(failure)
    if failures:
        print(f"translations: {len(failures)} problem(s)")
        return 1
    print(f"translations: {len(catalogues())} catalogues complete and up to date")
    return 0


def update() -> int:
    for ts in catalogues():
        print(run_lupdate(ts, keep_vanished=False).strip().splitlines()[-1])
    return 0


def main(arguments: list[str]) -> int:
    if arguments == ["update"]:
        return update()
    if arguments in ([], ["check"]):
        return check()
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
