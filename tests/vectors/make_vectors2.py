#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Known-answer vectors of format 2, made with an independent implementation
(python3-cryptography and python3-argon2) written from docs/format.md alone:

    header (90) | sealed record (L + 16) | chunks

header = magic "\\x89LWX\\r\\n\\x1a\\n", version 2, KDF id 1, memory KiB, passes,
lanes (u32 little-endian each), salt (16), file nonce (16), record length L
(u32), then HMAC-SHA-256 of those 58 bytes under the header key.
ikm = Argon2id v1.3 (password as UTF-8, salt, passes, memory, lanes, 32 bytes);
each key = HKDF-SHA-256(ikm, salt = file nonce, info "lockwren 2 payload" /
"lockwren 2 header" / "lockwren 2 metadata"). The record = mtime seconds
(i64), nanoseconds (u32), mode (u32), name length (u16), name; sealed with
AES-256-GCM under the metadata key and twelve zero bytes of nonce. Chunk i
of 64 KiB of plain text is sealed under the payload key with nonce = i as
11 big-endian bytes | 1 for the last chunk, else 0.

    make_vectors2.py write    writes the vectors into format2/ beside this script
    make_vectors2.py check    checks the vectors there against this implementation

A vector is a text file of "key: value" lines, as make_vectors.py writes
them. Plain texts come from a seed: SHA-256(seed || counter as 4 bytes
little-endian) for counter 0, 1, ..., concatenated and cut to the length. A
failing vector names a base vector and the changes that break it.
"""

import hashlib
import hmac
import pathlib
import struct
import sys

from argon2.low_level import Type, hash_secret_raw
from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

from vector_files import plain_text, write_or_check

MAGIC = b"\x89LWX\r\n\x1a\n"
CHUNK = 65536
SEALED_CHUNK = CHUNK + 16
HEADER = 90
MOST_MEMORY, MOST_PASSES, MOST_LANES = 4 << 20, 64, 16
HERE = pathlib.Path(__file__).resolve().parent / "format2"


class Refused(Exception):
    """The file does not open; the argument says why."""


def ikm_of(password: str, salt: bytes, memory: int, passes: int, lanes: int) -> bytes:
    return hash_secret_raw(password.encode("utf-8"), salt, time_cost=passes, memory_cost=memory,
                           parallelism=lanes, hash_len=32, type=Type.ID, version=19)


def key_of(ikm: bytes, nonce: bytes, what: str) -> bytes:
    return HKDF(algorithm=hashes.SHA256(), length=32, salt=nonce,
                info=f"lockwren 2 {what}".encode()).derive(ikm)


def chunk_nonce(index: int, last: bool) -> bytes:
    return index.to_bytes(11, "big") + bytes([1 if last else 0])


def record_of(name: bytes, seconds: int, nanoseconds: int, mode: int) -> bytes:
    return struct.pack("<qIIH", seconds, nanoseconds, mode, len(name)) + name


def seal(password, cost, salt, nonce, record, plain, last_flags=None) -> bytes:
    """The file; last_flags (one per chunk) may move the last flag, as no writer would."""
    memory, passes, lanes = cost
    ikm = ikm_of(password, salt, memory, passes, lanes)
    body = MAGIC + bytes([2, 1]) + struct.pack("<III", memory, passes, lanes) + salt + nonce
    body += struct.pack("<I", len(record))
    out = bytearray(body + hmac.new(key_of(ikm, nonce, "header"), body, "sha256").digest())
    out += AESGCM(key_of(ikm, nonce, "metadata")).encrypt(bytes(12), record, None)
    chunks = [plain[i:i + CHUNK] for i in range(0, len(plain), CHUNK)] or [b""]
    flags = last_flags or [i == len(chunks) - 1 for i in range(len(chunks))]
    payload = AESGCM(key_of(ikm, nonce, "payload"))
    for index, chunk in enumerate(chunks):
        out += payload.encrypt(chunk_nonce(index, flags[index]), chunk, None)
    return bytes(out)


def open_file(password: str, data: bytes):
    """(plain, name, seconds, nanoseconds, mode); raises Refused."""
    if data[:8] != MAGIC:
        raise Refused("not format 2")
    if len(data) < HEADER:
        raise Refused("damaged")
    if data[8] != 2 or data[9] != 1:
        raise Refused("unknown format")
    memory, passes, lanes = struct.unpack_from("<III", data, 10)
    if memory > MOST_MEMORY or passes > MOST_PASSES or lanes > MOST_LANES:
        raise Refused("cost refused")
    if passes < 1 or lanes < 1 or memory < 8 * lanes:
        raise Refused("damaged")
    salt, nonce = data[22:38], data[38:54]
    (length,) = struct.unpack_from("<I", data, 54)
    if not 18 <= length <= 18 + 255:
        raise Refused("damaged")
    ikm = ikm_of(password, salt, memory, passes, lanes)
    mac = hmac.new(key_of(ikm, nonce, "header"), data[:58], "sha256").digest()
    if not hmac.compare_digest(mac, data[58:90]):
        raise Refused("wrong password or changed header")
    start = HEADER + length + 16
    if len(data) < start:
        raise Refused("damaged")
    try:
        record = AESGCM(key_of(ikm, nonce, "metadata")).decrypt(bytes(12), data[HEADER:start], None)
    except InvalidTag:
        raise Refused("damaged")
    seconds, nanoseconds, mode, name_length = struct.unpack_from("<qIIH", record)
    name = record[18:]
    if (len(name) != name_length or nanoseconds >= 10**9 or b"/" in name or b"\0" in name
            or name in (b".", b"..")):
        raise Refused("damaged")
    payload = data[start:]
    full, rest = divmod(len(payload), SEALED_CHUNK)
    if rest == 0 and full > 0:
        sizes = [SEALED_CHUNK] * full
    elif rest < 16 or (rest == 16 and full > 0):
        raise Refused("damaged")
    else:
        sizes = [SEALED_CHUNK] * full + [rest]
    gcm = AESGCM(key_of(ikm, nonce, "payload"))
    plain = bytearray()
    offset = 0
    for index, size in enumerate(sizes):
        try:
            plain += gcm.decrypt(chunk_nonce(index, index == len(sizes) - 1),
                                 payload[offset:offset + size], None)
        except InvalidTag:
            raise Refused("damaged")
        offset += size
    return bytes(plain), name, seconds, nanoseconds, mode


PASSWORD = "correct horse battery staple"
SMALL = (256, 2, 1)  # memory KiB, passes, lanes: cheap, for vectors only
MTIME = (1700000000, 123456789)

# name, comment, password, cost, salt, nonce, stored name, mtime, mode, plain seed, length
GOOD = [
    ("empty", "An empty file: one empty last chunk.",
     PASSWORD, SMALL, "00" * 16, "01" * 16, "empty.txt", MTIME, 0o644, "lockwren 2 empty", 0),
    ("one-byte", "One byte of plain text.",
     PASSWORD, SMALL, "10" * 16, "11" * 16, "one.txt", MTIME, 0o600, "lockwren 2 one", 1),
    ("chunk-minus-one", "One chunk, one byte short of full; a name with an underscore and no dot.",
     PASSWORD, SMALL, "20" * 16, "21" * 16, "id_ed25519", MTIME, 0o600,
     "lockwren 2 chunk-minus-one", CHUNK - 1),
    ("one-chunk", "Exactly one full chunk, which is the last.",
     PASSWORD, SMALL, "30" * 16, "31" * 16, "known_hosts", MTIME, 0o644,
     "lockwren 2 one-chunk", CHUNK),
    ("chunk-plus-one", "Two chunks, the second of one byte.",
     PASSWORD, SMALL, "40" * 16, "41" * 16, "my_notes", MTIME, 0o640,
     "lockwren 2 chunk-plus-one", CHUNK + 1),
    ("three-chunks", "Three chunks, the last one full.",
     PASSWORD, SMALL, "50" * 16, "51" * 16, "report.pdf", (-86400 * 365, 5), 0o755,
     "lockwren 2 three-chunks", 3 * CHUNK),
    ("nine-chunks", "Nine chunks: more than two batches of four for the two threads.",
     PASSWORD, (1024, 3, 4), "60" * 16, "61" * 16, "Übersicht 2024.ods", MTIME, 0o644,
     "lockwren 2 nine-chunks", 9 * CHUNK - 100),
    ("no-name", "No stored name, as from a pipe.",
     PASSWORD, SMALL, "70" * 16, "71" * 16, "", (0, 0), 0o600, "lockwren 2 no-name", 100),
    ("unicode-password", "A password outside the Basic Multilingual Plane, as UTF-8.",
     "p\u00e4ssw\u00f6rd \U0001F511", SMALL, "80" * 16, "81" * 16, "a", MTIME, 0o644,
     "lockwren 2 unicode", 100),
]

# name, comment, base, changes, expected outcome, password (None: the base's)
BAD = [
    ("wrong-password", "Another password.",
     "three-chunks", [], "wrong password or changed header", "correct horse battery stapl"),
    ("flip-magic", "A flipped bit in the magic: the file is no format 2 file.",
     "one-byte", ["flip 0"], "not format 2", None),
    ("version-3", "Version 3, which this reader does not know.",
     "one-byte", ["set 8 03"], "unknown format", None),
    ("kdf-id-2", "A key derivation this reader does not know.",
     "one-byte", ["set 9 02"], "unknown format", None),
    ("flip-memory", "A flipped bit in the memory cost.",
     "one-byte", ["flip 10"], "wrong password or changed header", None),
    ("flip-passes", "A flipped bit in the passes.",
     "one-byte", ["flip 14"], "wrong password or changed header", None),
    ("other-lanes", "Two lanes instead of one.",
     "one-byte", ["set 18 02000000"], "wrong password or changed header", None),
    ("flip-salt", "A flipped bit in the salt.",
     "one-byte", ["flip 30"], "wrong password or changed header", None),
    ("flip-file-nonce", "A flipped bit in the file nonce.",
     "one-byte", ["flip 45"], "wrong password or changed header", None),
    ("flip-record-length", "A flipped bit in the record length.",
     "one-byte", ["flip 54"], "wrong password or changed header", None),
    ("flip-header-mac", "A flipped bit in the header's MAC.",
     "one-byte", ["flip 89"], "wrong password or changed header", None),
    ("memory-1-tib", "A header asking for 1 TiB of memory.",
     "one-byte", ["set 10 00000040"], "cost refused", None),
    ("passes-65", "A header asking for 65 passes.",
     "one-byte", ["set 14 41000000"], "cost refused", None),
    ("lanes-17", "A header asking for 17 lanes.",
     "one-byte", ["set 18 11000000"], "cost refused", None),
    ("zero-passes", "A header with no passes.",
     "one-byte", ["set 14 00000000"], "damaged", None),
    ("flip-record", "A flipped bit in the sealed record.",
     "one-byte", ["flip 95"], "damaged", None),
    ("flip-first-chunk", "A flipped bit in chunk 0's ciphertext.",
     "three-chunks", ["flip-chunk 0 100"], "damaged", None),
    ("flip-middle-tag", "A flipped bit in chunk 1's tag.",
     "three-chunks", ["flip-chunk 1 65540"], "damaged", None),
    ("flip-last-chunk", "A flipped bit in the last chunk.",
     "three-chunks", ["flip -1"], "damaged", None),
    ("last-chunk-dropped", "Cut at a chunk boundary: the last chunk is gone.",
     "three-chunks", ["drop-chunk 2"], "damaged", None),
    ("middle-chunk-dropped", "Chunk 1 is taken out.",
     "three-chunks", ["drop-chunk 1"], "damaged", None),
    ("chunks-swapped", "Chunks 0 and 1 trade places.",
     "three-chunks", ["swap-chunks 0 1"], "damaged", None),
    ("chunk-repeated", "Chunk 0 comes twice.",
     "three-chunks", ["repeat-chunk 0"], "damaged", None),
    ("cut-one-byte", "The file's last byte is missing.",
     "chunk-plus-one", ["cut 1"], "damaged", None),
    ("cut-into-tag", "The last chunk is shorter than its tag.",
     "chunk-plus-one", ["cut 10"], "damaged", None),
    ("cut-into-record", "Cut inside the sealed record.",
     "one-byte", ["keep 100"], "damaged", None),
    ("cut-into-header", "Cut inside the header.",
     "one-byte", ["keep 60"], "damaged", None),
    ("empty-chunk-appended", "An empty chunk after a full last one.",
     "one-chunk", ["append 16"], "damaged", None),
]

# Files sealed with the key, as only someone holding the password could make
# them: a reader still refuses each. name, comment, cost, stored name,
# length, last flags (None: as a writer sets them), expected outcome
FORGED = [
    ("last-flag-early", "Chunk 1 of three carries the last flag, chunk 2 does not.",
     "ok.txt", 3 * CHUNK, [False, True, False], "damaged"),
    ("last-flag-missing", "No chunk carries the last flag: a file cut at a chunk boundary.",
     "ok.txt", 2 * CHUNK, [False, False], "damaged"),
    ("name-with-slash", "A stored name that is a path.",
     "../etc/passwd", 10, None, "damaged"),
    ("name-dot-dot", "A stored name of \"..\".",
     "..", 10, None, "damaged"),
    ("name-with-nul", "A stored name with a NUL byte.",
     "a\0b", 10, None, "damaged"),
]


def apply(data: bytes, change: str) -> bytes:
    word, *args = change.split()
    data = bytearray(data)
    (length,) = struct.unpack_from("<I", data, 54)
    start = HEADER + length + 16
    chunk = lambda i: bytes(data[start + i * SEALED_CHUNK:start + (i + 1) * SEALED_CHUNK])
    if word == "flip":
        data[int(args[0]) % len(data)] ^= 0x01
    elif word == "flip-chunk":
        data[start + int(args[0]) * SEALED_CHUNK + int(args[1])] ^= 0x01
    elif word == "set":
        at, value = int(args[0]), bytes.fromhex(args[1])
        data[at:at + len(value)] = value
    elif word == "cut":
        del data[-int(args[0]):]
    elif word == "keep":
        del data[int(args[0]):]
    elif word == "append":
        data += bytes(int(args[0]))
    elif word == "drop-chunk":
        i = int(args[0])
        del data[start + i * SEALED_CHUNK:start + (i + 1) * SEALED_CHUNK]
    elif word == "swap-chunks":
        a, b = (int(x) for x in args)
        first, second = chunk(a), chunk(b)
        data[start + a * SEALED_CHUNK:start + (a + 1) * SEALED_CHUNK] = second
        data[start + b * SEALED_CHUNK:start + (b + 1) * SEALED_CHUNK] = first
    elif word == "repeat-chunk":
        i = int(args[0])
        data[start + (i + 1) * SEALED_CHUNK:start + (i + 1) * SEALED_CHUNK] = chunk(i)
    else:
        raise ValueError(f"unknown change {change!r}")
    return bytes(data)


def outcome(password: str, data: bytes):
    try:
        return "success", open_file(password, data)
    except Refused as refused:
        return refused.args[0], None


def describe(data: bytes) -> list[str]:
    return [f"file length: {len(data)}", f"file sha256: {hashlib.sha256(data).hexdigest()}"]


def render() -> dict[str, str]:
    files = {}
    sealed = {}
    for name, comment, password, cost, salt, nonce, stored, mtime, mode, seed, length in GOOD:
        plain = plain_text(seed, length)
        record = record_of(stored.encode(), mtime[0], mtime[1], mode)
        data = seal(password, cost, bytes.fromhex(salt), bytes.fromhex(nonce), record, plain)
        result, opened = outcome(password, data)
        assert result == "success" and opened == (plain, stored.encode(), *mtime, mode), name
        sealed[name] = (password, data, seed)
        files[name] = "\n".join([
            f"# {comment}", f"name: {name}", "expect: success", f"password: {password}",
            f"memory: {cost[0]}", f"passes: {cost[1]}", f"lanes: {cost[2]}",
            f"salt: {salt}", f"file nonce: {nonce}", f"stored name: {stored}",
            f"mtime seconds: {mtime[0]}", f"mtime nanoseconds: {mtime[1]}", f"mode: {mode:o}",
            f"plain seed: {seed}", f"plain length: {length}"] + describe(data) + [""])
    for name, comment, base, changes, expect, password in BAD:
        base_password, data, _ = sealed[base]
        for change in changes:
            data = apply(data, change)
        password = password or base_password
        result, _ = outcome(password, data)
        assert result == expect, (name, result)
        lines = [f"# {comment}", f"name: {name}", f"base: {base}"]
        lines += [f"change: {change}" for change in changes]
        files[name] = "\n".join(lines + [f"expect: {expect}", f"password: {password}"]
                                + describe(data) + [""])
    for index, (name, comment, stored, length, flags, expect) in enumerate(FORGED):
        salt, nonce = bytes([0x90 + index]) * 16, bytes([0xA0 + index]) * 16
        seed = f"lockwren 2 {name}"
        record = record_of(stored.encode(), MTIME[0], MTIME[1], 0o644)
        data = seal(PASSWORD, SMALL, salt, nonce, record, plain_text(seed, length), flags)
        result, _ = outcome(PASSWORD, data)
        assert result == expect, (name, result)
        files[name] = "\n".join([
            f"# {comment}", f"name: {name}", f"expect: {expect}", f"password: {PASSWORD}",
            f"memory: {SMALL[0]}", f"passes: {SMALL[1]}", f"lanes: {SMALL[2]}",
            f"salt: {salt.hex()}", f"file nonce: {nonce.hex()}",
            f"stored name hex: {stored.encode().hex()}",
            f"mtime seconds: {MTIME[0]}", f"mtime nanoseconds: {MTIME[1]}", "mode: 644",
            f"plain seed: {seed}", f"plain length: {length}",
            "last flags: " + "".join("1" if f else "0" for f in (flags or [True]))]
            + describe(data) + [""])
    return {f"{name}.txt": text for name, text in files.items()}


def main() -> int:
    mode = sys.argv[1] if len(sys.argv) > 1 else "check"
    return write_or_check(HERE, render(), mode)


if __name__ == "__main__":
    sys.exit(main())
