#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Known-answer vectors of the encrypted format, made with an independent
implementation (Python's `cryptography`) written from the format's
description alone:

    ciphertext | noncePrefix (4) | finalTag (16) | firstTag (16, only when P > 65536)

Block 0 (the first 65536 bytes) is one AES-256-GCM message under nonce
prefix || 0 (64-bit little-endian index); blocks 1 to n-1 are one GCM message
under prefix || 1. The key is SHA-256 of the password's UTF-16LE bytes. An
empty file is the trailer alone (20 bytes): the tag is that of the empty
message under prefix || 0. Files of 65557 to 65572 bytes are never made
(one block carries one tag, two blocks need 65573 bytes) and are refused.

    make_vectors.py write    writes the vectors beside this script
    make_vectors.py check    checks the vectors there against this implementation

A vector is a text file of "key: value" lines. Plain texts come from a seed:
SHA-256(seed || counter as 4 bytes little-endian) for counter 0, 1, ...,
concatenated and cut to the length. A failing vector names a base vector and
the changes that break it.
"""

import hashlib
import pathlib
import sys

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

from vector_files import plain_text, write_or_check

BLOCK = 65536
HERE = pathlib.Path(__file__).resolve().parent


def key_of(password: str) -> bytes:
    return hashlib.sha256(password.encode("utf-16-le")).digest()


def nonce(prefix: bytes, index: int) -> bytes:
    return prefix + index.to_bytes(8, "little")


def seal(password: str, prefix: bytes, plain: bytes) -> bytes:
    gcm = AESGCM(key_of(password))
    if len(plain) <= BLOCK:
        sealed = gcm.encrypt(nonce(prefix, 0), plain, None)
        return sealed[:-16] + prefix + sealed[-16:]
    head = gcm.encrypt(nonce(prefix, 0), plain[:BLOCK], None)
    rest = gcm.encrypt(nonce(prefix, 1), plain[BLOCK:], None)
    return head[:-16] + rest[:-16] + prefix + rest[-16:] + head[-16:]


def open_file(password: str, data: bytes) -> bytes:
    """The plain text; raises InvalidTag or ValueError when the file does not open."""
    gcm = AESGCM(key_of(password))
    multi = len(data) > BLOCK + 20
    trailer = 36 if multi else 20
    if len(data) < 20:
        raise ValueError("too short")
    if BLOCK + 20 < len(data) < BLOCK + 37:
        raise ValueError("no writer makes this size")
    size = len(data) - trailer
    prefix, final_tag = data[size:size + 4], data[size + 4:size + 20]
    if size <= BLOCK:
        return gcm.decrypt(nonce(prefix, 0), data[:size] + final_tag, None)
    first_tag = data[size + 20:size + 36]
    head = gcm.decrypt(nonce(prefix, 0), data[:BLOCK] + first_tag, None)
    return head + gcm.decrypt(nonce(prefix, 1), data[BLOCK:size] + final_tag, None)


PASSWORD = "correct horse battery staple"

# name, comment, password, nonce prefix, plain seed, plain length
GOOD = [
    ("empty", "An empty file: the trailer alone, 20 bytes.",
     PASSWORD, "e0e1e2e3", "lockwren vector empty", 0),
    ("one-byte", "The smallest file: 1 byte of plain text, 21 bytes in all.",
     PASSWORD, "01020304", "lockwren vector one-byte", 1),
    ("block-minus-one", "One block, one byte short of full.",
     PASSWORD, "a0a1a2a3", "lockwren vector block-minus-one", 65535),
    ("one-block", "The largest single-block file: one tag, 65556 bytes in all.",
     PASSWORD, "ffeeddcc", "lockwren vector one-block", 65536),
    ("block-plus-one", "Two blocks, the second of 1 byte: two tags.",
     PASSWORD, "10203040", "lockwren vector block-plus-one", 65537),
    ("three-blocks-last-byte", "Three blocks, the last one of 1 byte.",
     PASSWORD, "deadbeef", "lockwren vector three-blocks", 2 * BLOCK + 1),
    ("five-blocks", "Five blocks: three calls chain between the first and the last.",
     PASSWORD, "5eed5eed", "lockwren vector five-blocks", 300000),
    ("unicode-password", "A password outside the Basic Multilingual Plane: UTF-16 surrogates.",
     "p\u00e4ssw\u00f6rd \U0001F511", "c0ffee00", "lockwren vector unicode", 100),
]

# name, comment, base, changes, expected outcome, password (None: the base's)
BAD = [
    ("flip-single-ciphertext", "A flipped bit in the ciphertext of a single block.",
     "block-minus-one", ["flip 30000"], "tag mismatch", None),
    ("flip-single-prefix", "A flipped bit in the nonce prefix of a single block.",
     "block-minus-one", ["flip -20"], "tag mismatch", None),
    ("flip-single-tag", "A flipped bit in the only tag.",
     "block-minus-one", ["flip -1"], "tag mismatch", None),
    ("flip-block-zero", "A flipped bit in block 0.",
     "five-blocks", ["flip 0"], "tag mismatch", None),
    ("flip-middle-block", "A flipped bit in a block between the first and the last.",
     "five-blocks", ["flip 150000"], "tag mismatch", None),
    ("flip-last-block", "A flipped bit in the last block.",
     "five-blocks", ["flip 299999"], "tag mismatch", None),
    ("flip-prefix", "A flipped bit in the nonce prefix of a multi-block file.",
     "five-blocks", ["flip -36"], "tag mismatch", None),
    ("flip-final-tag", "A flipped bit in finalTag.",
     "five-blocks", ["flip -32"], "tag mismatch", None),
    ("flip-first-tag", "A flipped bit in firstTag.",
     "five-blocks", ["flip -1"], "tag mismatch", None),
    ("missing-trailer-byte", "The file's last byte is missing.",
     "five-blocks", ["cut 1"], "tag mismatch", None),
    ("blocks-swapped", "Blocks 1 and 2 trade places.",
     "five-blocks", ["swap-blocks 1 2"], "tag mismatch", None),
    ("second-block-dropped", "Block 1 is taken out of a three-block file.",
     "three-blocks-last-byte", ["drop-block 1"], "tag mismatch", None),
    ("wrong-password", "Another password.",
     "five-blocks", [], "tag mismatch", "correct horse battery stapl"),
    ("too-short", "Nineteen bytes cannot hold a trailer.",
     "one-byte", ["cut 2"], "not a file", None),
    ("one-byte-cut-to-twenty", "Twenty bytes open only as an empty file, whose tag must match.",
     "one-byte", ["cut 1"], "tag mismatch", None),
    ("empty-flip-prefix", "A flipped bit in the nonce prefix of an empty file.",
     "empty", ["flip 0"], "tag mismatch", None),
    ("empty-flip-tag", "A flipped bit in the tag of an empty file.",
     "empty", ["flip -1"], "tag mismatch", None),
    ("empty-wrong-password", "An empty file under another password.",
     "empty", [], "tag mismatch", "correct horse battery stapl"),
    ("one-block-plus-one", "A byte after a one-block file's trailer: 65557 bytes, never made.",
     "one-block", ["append 1"], "not a file", None),
    ("one-block-plus-sixteen", "Sixteen bytes after a one-block file's trailer: 65572 bytes, "
     "never made; read as a second tag they would go unchecked.",
     "one-block", ["append 16"], "not a file", None),
    # Not a fault of these files but a limit of the format: block 0 is a
    # complete message with a tag of its own, so a multi-block file cut to
    # it opens, as its first 64 KiB, without the password.
    ("cut-to-block-zero", "Known limit: a multi-block file cut down to block 0 opens.",
     "five-blocks", ["keep-block-zero"], "success", None),
]


def apply(data: bytes, change: str) -> bytes:
    word, *args = change.split()
    data = bytearray(data)
    size = len(data) - (36 if len(data) > BLOCK + 20 else 20)
    if word == "flip":
        at = int(args[0]) % len(data)
        data[at] ^= 0x01
    elif word == "cut":
        del data[-int(args[0]):]
    elif word == "append":
        data += bytes(range(0xA0, 0xA0 + int(args[0])))
    elif word == "swap-blocks":
        a, b = (int(x) for x in args)
        block = lambda i: bytes(data[i * BLOCK:(i + 1) * BLOCK])
        first, second = block(a), block(b)
        data[a * BLOCK:(a + 1) * BLOCK] = second
        data[b * BLOCK:(b + 1) * BLOCK] = first
    elif word == "drop-block":
        i = int(args[0])
        del data[i * BLOCK:(i + 1) * BLOCK]
    elif word == "keep-block-zero":
        prefix, first_tag = data[size:size + 4], data[size + 20:size + 36]
        data = bytearray(data[:BLOCK] + prefix + first_tag)
    else:
        raise ValueError(f"unknown change {change!r}")
    return bytes(data)


def render() -> dict[str, str]:
    files = {}
    sealed = {}
    for name, comment, password, prefix, seed, length in GOOD:
        plain = plain_text(seed, length)
        data = seal(password, bytes.fromhex(prefix), plain)
        assert open_file(password, data) == plain
        sealed[name] = (password, data, seed)
        files[name] = "\n".join([
            f"# {comment}", f"name: {name}", "expect: success", f"password: {password}",
            f"nonce prefix: {prefix}", f"plain seed: {seed}", f"plain length: {length}",
            f"file length: {len(data)}", f"file sha256: {hashlib.sha256(data).hexdigest()}", ""])
    for name, comment, base, changes, expect, password in BAD:
        base_password, data, seed = sealed[base]
        for change in changes:
            data = apply(data, change)
        password = password or base_password
        try:
            plain = open_file(password, data)
            outcome = "success"
        except InvalidTag:
            outcome = "tag mismatch"
        except ValueError:
            outcome = "not a file"
        assert outcome == expect, (name, outcome)
        lines = [f"# {comment}", f"name: {name}", f"base: {base}"]
        lines += [f"change: {change}" for change in changes]
        lines += [f"expect: {expect}", f"password: {password}",
                  f"file length: {len(data)}", f"file sha256: {hashlib.sha256(data).hexdigest()}"]
        if outcome == "success":
            lines += [f"plain seed: {seed}", f"plain length: {len(plain)}"]
        files[name] = "\n".join(lines + [""])
    return {f"{name}.txt": text for name, text in files.items()}


def main() -> int:
    mode = sys.argv[1] if len(sys.argv) > 1 else "check"
    return write_or_check(HERE, render(), mode)


if __name__ == "__main__":
    sys.exit(main())
