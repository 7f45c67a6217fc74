#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when an #include crosses the layers the wrong way.

Each folder may include its own headers and those of the layers below it:
    platform < engine < settings < panes < operations < app
    resources sits beside engine; cli uses engine and platform only.
Only platform/ may include POSIX, Linux, OpenSSL, libargon2 or zxcvbn headers, and nothing in
platform/, engine/ or cli/ may include Qt.

Usage: check_layers.py [ROOT]        check the tree at ROOT (default: here)
       check_layers.py --self-test   show that an upward include is caught
"""

import pathlib
import re
import sys
import tempfile

ALLOWED = {
    "platform": {"platform"},
    "engine": {"engine", "platform"},
    "cli": {"cli", "engine", "platform"},
    "resources": {"resources"},
    "settings": {"settings", "resources", "platform"},
    "panes": {"panes", "settings", "resources", "engine", "platform"},
    "operations": {"operations", "panes", "settings", "resources", "engine", "platform"},
    "app": {"app", "operations", "panes", "settings", "resources", "engine", "platform"},
}
QT_FREE = {"platform", "engine", "cli"}
SYSTEM_HEADER = re.compile(
    r"^(unistd|fcntl|dirent|termios|signal|pthread|poll|pwd|grp|syslog|argon2|zxcvbn)\.h$"
    r"|^(sys|linux|openssl|arpa|netinet)/")
QT_HEADER = re.compile(r"^Q[A-Za-z]+$|^Qt[A-Za-z]*/")
# Headers a layer may not include although their layer is allowed: the
# lists hand paths to the operations and never see a worker's record.
FORBIDDEN_HEADERS = {"panes": {"engine/operation.h"}}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def check(root: pathlib.Path) -> list[str]:
    problems = []
    for layer, allowed in ALLOWED.items():
        for source in sorted((root / layer).rglob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quote, header = match.groups()
                where = f"{source.relative_to(root)}:{number}: {header}"
                if quote == '"':
                    target = header.split("/")[0]
                    if "/" in header and target in ALLOWED and target not in allowed:
                        problems.append(f"{where}: {layer}/ may not include {target}/")
                    elif header in FORBIDDEN_HEADERS.get(layer, set()):
                        problems.append(f"{where}: {layer}/ may not include {header}")
                elif SYSTEM_HEADER.search(header) and layer != "platform":
                    problems.append(f"{where}: only platform/ touches the system and OpenSSL")
                elif QT_HEADER.search(header) and layer in QT_FREE:
                    problems.append(f"{where}: {layer}/ does not use Qt")
    return problems


def self_test() -> int:
    """Copies a small tree with one upward include in each rule's way, and
    expects the check to name exactly those."""
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for layer in ALLOWED:
            (root / layer).mkdir()
        (root / "engine" / "good.cpp").write_text('#include "platform/files.h"\n#include <vector>\n')
        (root / "engine" / "up.cpp").write_text('#include "operations/launcher.h"\n')
        (root / "engine" / "qt.cpp").write_text("#include <QString>\n")
        (root / "panes" / "posix.cpp").write_text("#include <sys/stat.h>\n")
        (root / "cli" / "gui.cpp").write_text('#include "panes/shell_list_view.h"\n')
        (root / "panes" / "record.h").write_text('#include "engine/operation.h"\n')
        found = check(root)
        expected = ["engine/qt.cpp", "engine/up.cpp", "cli/gui.cpp", "panes/posix.cpp",
                    "panes/record.h"]
        caught = all(any(problem.startswith(name) for problem in found) for name in expected)
        if not caught or len(found) != len(expected):
            print("check_layers self-test FAILED:", *found, sep="\n  ")
            return 1
    print("check_layers self-test: every planted upward include was caught")
    return 0


def main() -> int:
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check_layers: {len(problems)} include(s) cross the layers")
        return 1
    print("check_layers: every include keeps to its layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
