# SPDX-License-Identifier: GPL-3.0-or-later
"""What both vector generators share: the plain text a vector names by its
seed, and writing the vectors or checking them against the files kept."""

import hashlib
import pathlib


def plain_text(seed: str, length: int) -> bytes:
    """SHA-256 in counter mode over the seed: any length, the same every time."""
    out = bytearray()
    counter = 0
    while len(out) < length:
        out += hashlib.sha256(seed.encode() + counter.to_bytes(4, "little")).digest()
        counter += 1
    return bytes(out[:length])


def write_or_check(folder: pathlib.Path, vectors: dict[str, str], mode: str) -> int:
    """"write" stores the vectors; anything else compares them with what is
    stored, including files no vector makes any more. Returns the exit status."""
    if mode == "write":
        folder.mkdir(exist_ok=True)
        for name, text in vectors.items():
            (folder / name).write_text(text)
        print(f"wrote {len(vectors)} vectors")
        return 0
    failures = [name for name, text in vectors.items()
                if not (folder / name).exists() or (folder / name).read_text() != text]
    stray = sorted(p.name for p in folder.glob("*.txt") if p.name not in vectors)
    for name in failures + stray:
        print(f"MISMATCH: {name}")
    print(f"{len(vectors) - len(failures)} passed, {len(failures) + len(stray)} failed")
    return 1 if failures or stray else 0
