#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Format 2 both ways between lockwren-cli and the independent implementation
of tests/vectors/make_vectors2.py (python3-cryptography, python3-argon2):
files the CLI encrypts open there, with their names, times and modes, and
files sealed there decrypt with the CLI to their exact names, times and
modes, beside a renamed one that takes the name of its .lwx instead."""

import os
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "vectors"))
import make_vectors2 as v2  # noqa: E402

PASSWORD = "Zwölf Boxkämpfer jagen Viktor quer über den Sylter Deich"
SIZES = (0, 1, 65535, 65536, 65537, 4 * 65536, 9 * 65536 + 7)


def run(cli: str, *arguments: str) -> None:
    subprocess.run([cli, *arguments], input=(PASSWORD + "\n").encode(), check=True)


def main() -> int:
    cli = sys.argv[1]
    failures = 0
    checks = 0

    def check(ok: bool, what: str) -> None:
        nonlocal failures, checks
        checks += 1
        failures += not ok
        print(f"{'ok' if ok else 'MISMATCH'}: {what}")

    with tempfile.TemporaryDirectory() as folder:
        os.umask(0o022)
        for size in SIZES:
            name = f"id_ed25519-{size}"
            source = os.path.join(folder, name)
            plain = os.urandom(size)
            with open(source, "wb") as out:
                out.write(plain)
            os.chmod(source, 0o640)
            os.utime(source, ns=(0, 1234567890123456789))
            run(cli, "encrypt", "-q", "--format=2", "--kdf-memory=1", "--kdf-passes=1", "-s", source)
            with open(source + ".lwx", "rb") as sealed:
                opened, stored, seconds, nanoseconds, mode = v2.open_file(PASSWORD, sealed.read())
            check(opened == plain and stored == name.encode() and mode == 0o640
                  and seconds * 10**9 + nanoseconds == 1234567890123456789,
                  f"the CLI's {size} bytes open in Python")

        for size in SIZES:
            name = f"my_notes-{size}"
            plain = os.urandom(size)
            record = v2.record_of(name.encode(), 1500000000, 987654321, 0o604)
            data = v2.seal(PASSWORD, (64, 1, 2), os.urandom(16), os.urandom(16), record, plain)
            lwx = os.path.join(folder, f"{name}.lwx")
            with open(lwx, "wb") as out:
                out.write(data)
            run(cli, "decrypt", "-q", "-s", lwx)
            target = os.path.join(folder, name)
            info = os.stat(target)
            with open(target, "rb") as restored:
                check(restored.read() == plain and info.st_mtime_ns == 1500000000987654321
                      and info.st_mode & 0o777 == 0o604,
                      f"Python's {size} bytes decrypt with the CLI to {name}")
            os.rename(lwx, os.path.join(folder, "renamed_txt.lwx"))
            run(cli, "decrypt", "-q", "-s", os.path.join(folder, "renamed_txt.lwx"))
            renamed = os.path.join(folder, "renamed.txt")
            with open(renamed, "rb") as restored:
                check(restored.read() == plain, f"renamed, {size} bytes come back as renamed.txt")
            os.remove(renamed)
            os.remove(os.path.join(folder, "renamed_txt.lwx"))
    print(f"{checks - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
