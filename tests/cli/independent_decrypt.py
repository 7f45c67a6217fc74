#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Decrypts files made by lockwren-cli with another GCM implementation
(python3-cryptography), reading the layout from its description alone:
ciphertext, 4-byte nonce prefix, final tag, and for files over one 64 KiB
block the tag of block 0 last; an empty file is the prefix and the tag of
the empty message alone. Nonces are the prefix and the block index as
a 64-bit little-endian number; the key is SHA-256 of the UTF-16LE password."""

import hashlib
import os
import subprocess
import sys
import tempfile

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

BLOCK = 65536


def decrypt(data: bytes, password: str) -> bytes:
    key = hashlib.sha256(password.encode("utf-16-le")).digest()
    gcm = AESGCM(key)
    multi = len(data) > BLOCK + 20
    size = len(data) - (36 if multi else 20)
    prefix, final_tag = data[size:size + 4], data[size + 4:size + 20]
    nonce = lambda index: prefix + index.to_bytes(8, "little")
    if not multi:
        return gcm.decrypt(nonce(0), data[:size] + final_tag, None)
    first_tag = data[size + 20:size + 36]
    head = gcm.decrypt(nonce(0), data[:BLOCK] + first_tag, None)
    return head + gcm.decrypt(nonce(1), data[BLOCK:size] + final_tag, None)


def main() -> int:
    cli = sys.argv[1]
    password = "Zwölf Boxkämpfer"
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        sizes = (0, 1, 1000, 65536, 65537, 131072)
        for size in sizes:
            plain = os.urandom(size)
            source = os.path.join(folder, f"file{size}.bin")
            with open(source, "wb") as out:
                out.write(plain)
            subprocess.run([cli, "encrypt", "--password-stdin", source],
                           input=(password + "\n").encode(), check=True)
            with open(os.path.join(folder, f"file{size}_bin.lwx"), "rb") as encrypted:
                ok = decrypt(encrypted.read(), password) == plain
            print(f"{'ok' if ok else 'MISMATCH'}: {size} bytes")
            failures += not ok
    print(f"{len(sizes) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
