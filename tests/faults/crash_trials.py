#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Kills lockwren-cli at random moments and checks that nothing was lost.

Each trial encrypts, decrypts or wipes one file of 1 KiB to 256 MiB (sizes
spread evenly on a log scale) in a folder, and sends the tool SIGKILL (most
often), SIGTERM, SIGHUP or SIGINT after a random delay within the time the
run is expected to take. Afterwards it checks that

  - the source is intact: its SHA-256 is what it was (a wipe's file may be
    half overwritten, but is still there with its size, or gone);
  - nothing exists under the target's name unless it is complete and
    correct: an encrypted file is decrypted here with Python's
    `cryptography`, independently of Lockwren, and compared with the plain
    text; a decrypted file is compared with the original;
  - a run that exited 0 left its result (or, wiping, no file);
  - no temporary file is visible. On the hidden-file path a SIGKILL cannot
    be handled, so the hidden part it leaves is allowed only until the next
    operation in the folder, which this script then runs and checks.

Configurations: each --folder runs lockwren-cli as it is (a folder on a FUSE
mount takes the hidden-file path by itself); each --fallback-folder runs
lockwren-cli-faults with unnamed files switched off, which plays that path
on any file system.

  crash_trials.py --cli build/cli/lockwren-cli \\
      --faults-cli build/tests/faults/lockwren-cli-faults \\
      --folder /work/trials --folder /dev/shm/trials --fallback-folder /work/trials-fb \\
      --trials 500

--trials counts per configuration. Exit status 0 when every trial kept
everything, 1 otherwise.
"""

import argparse
import hashlib
import math
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

BLOCK = 65536
PASSWORD = "crash trial ✓"
KIB, MIB = 1 << 10, 1 << 20
CHUNK = MIB
SIGNALS = [(signal.SIGKILL, 0.7), (signal.SIGTERM, 0.1), (signal.SIGHUP, 0.1), (signal.SIGINT, 0.1)]
OPERATIONS = ("encrypt", "decrypt", "wipe")
CALIBRATION_SIZE = 64 * MIB


def independent_decrypt(data: bytes) -> bytes | None:
    """The plain text of a .lwx file, or None when a tag does not match."""
    key = hashlib.sha256(PASSWORD.encode("utf-16-le")).digest()
    gcm = AESGCM(key)
    multi = len(data) > BLOCK + 20
    trailer = 36 if multi else 20
    if len(data) <= trailer:
        return None
    size = len(data) - trailer
    prefix, final_tag = data[size:size + 4], data[size + 4:size + 20]
    nonce = lambda index: prefix + index.to_bytes(8, "little")
    try:
        if not multi:
            return gcm.decrypt(nonce(0), data[:size] + final_tag, None)
        first_tag = data[size + 20:size + 36]
        head = gcm.decrypt(nonce(0), data[:BLOCK] + first_tag, None)
        return head + gcm.decrypt(nonce(1), data[BLOCK:size] + final_tag, None)
    except InvalidTag:
        return None


def sha256_of(path: str) -> str:
    digest = hashlib.sha256()
    with open(path, "rb") as source:
        while chunk := source.read(CHUNK):
            digest.update(chunk)
    return digest.hexdigest()


def write_random_file(path: str, size: int, rng: random.Random) -> None:
    """Random content; large files repeat a random MiB, each copy marked with its index."""
    block = rng.randbytes(min(size, CHUNK))
    with open(path, "wb") as out:
        written = 0
        while written < size:
            piece = (written // CHUNK).to_bytes(8, "little") + block[8:]
            piece = piece[:min(CHUNK, size - written)]
            out.write(piece)
            written += len(piece)


def hidden_parts(folder: str) -> list[str]:
    return sorted(name for name in os.listdir(folder)
                  if name.startswith(".lockwren-") and name.endswith(".part"))


def supports_unnamed_files(folder: str) -> bool:
    try:
        os.close(os.open(folder, os.O_TMPFILE | os.O_RDWR, 0o600))
        return True
    except OSError:
        return False


class Configuration:
    def __init__(self, name: str, folder: str, cli: str, fallback: bool):
        self.name, self.folder, self.cli, self.fallback = name, folder, cli, fallback
        self.env = dict(os.environ)
        if fallback:
            self.env["LOCKWREN_FAULTS"] = "unnamed-file:EOPNOTSUPP"
        # Hidden files beside the target: played, or a file system that
        # cannot make unnamed files (FUSE mounts, for one).
        self.hidden_files = fallback or not supports_unnamed_files(folder)
        self.seconds_per_byte = {operation: 2e-9 for operation in OPERATIONS}
        self.scale = {operation: 1.0 for operation in OPERATIONS}
        self.startup = 0.01

    def run(self, arguments: list[str]) -> subprocess.CompletedProcess:
        return subprocess.run([self.cli, *arguments], input=(PASSWORD + "\n").encode(),
                              capture_output=True, env=self.env, cwd=self.folder)

    def start(self, arguments: list[str]) -> subprocess.Popen:
        process = subprocess.Popen([self.cli, *arguments], stdin=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   env=self.env, cwd=self.folder, start_new_session=True)
        try:
            process.stdin.write((PASSWORD + "\n").encode())
            process.stdin.close()
        except BrokenPipeError:
            pass  # a wipe reads no password, and may be over already
        return process

    def calibrate(self, rng: random.Random) -> None:
        """Times each operation (best of two), unkilled, so that kills land within the runs."""
        def timed(arguments: list[str]) -> float:
            began = time.monotonic()
            done = self.run(arguments)
            if done.returncode != 0:
                raise RuntimeError(f"calibrating {arguments[0]} failed: {done.stderr.decode()}")
            return time.monotonic() - began

        small, large = os.path.join(self.folder, "c.bin"), os.path.join(self.folder, "l.bin")
        write_random_file(small, KIB, rng)
        write_random_file(large, CALIBRATION_SIZE, rng)
        # The better of two runs: the first may pay for a cold cache.
        startups, seconds = [], {operation: [] for operation in OPERATIONS}
        for _ in range(2):
            startups.append(timed(["encrypt", "--password-stdin", "--quiet", "c.bin"]))
            os.unlink(os.path.join(self.folder, "c_bin.lwx"))
            seconds["encrypt"].append(timed(["encrypt", "--password-stdin", "--quiet", "l.bin"]))
            os.rename(large, large + ".kept")
            seconds["decrypt"].append(timed(["decrypt", "--password-stdin", "--quiet",
                                             "l_bin.lwx"]))
            os.unlink(os.path.join(self.folder, "l_bin.lwx"))
            seconds["wipe"].append(timed(["wipe", "--passes", "1", "--quiet", "l.bin"]))
            os.rename(large + ".kept", large)
        self.startup = min(startups)
        seconds = {operation: min(taken) for operation, taken in seconds.items()}
        for operation, taken in seconds.items():
            self.seconds_per_byte[operation] = max(taken - self.startup, 0.0) / CALIBRATION_SIZE
        for name in os.listdir(self.folder):
            os.unlink(os.path.join(self.folder, name))

    def expected_seconds(self, operation: str, size: int, passes: int) -> float:
        return (self.startup + size * self.seconds_per_byte[operation] * passes) * \
            self.scale[operation]

    def learn(self, operation: str, finished_first: bool) -> None:
        """Keeps about one run in five finishing before its kill as the machine's load changes."""
        factor = 0.85 if finished_first else 1.04
        self.scale[operation] = min(max(self.scale[operation] * factor, 0.05), 4.0)


class Tally:
    def __init__(self):
        self.trials = self.failures = self.killed = self.finished = self.cancelled = 0
        self.swept = 0
        self.by_operation = {operation: 0 for operation in OPERATIONS}
        self.by_signal = {}
        self.problems = []


def run_trial(config: Configuration, number: int, rng: random.Random, tally: Tally,
              max_size: int) -> None:
    folder = config.folder
    operation = rng.choice(OPERATIONS)
    size = int(math.exp(rng.uniform(math.log(KIB), math.log(max_size))))
    sig = rng.choices([s for s, _ in SIGNALS], [w for _, w in SIGNALS])[0]
    passes = 1
    plain_name = f"t{number}.bin"
    plain = os.path.join(folder, plain_name)
    encrypted = os.path.join(folder, f"t{number}_bin.lwx")
    write_random_file(plain, size, rng)
    plain_hash = sha256_of(plain)

    if operation == "decrypt":
        made = config.run(["encrypt", "--password-stdin", "--quiet", plain_name])
        if made.returncode != 0:
            raise RuntimeError(f"preparing a trial failed: {made.stderr.decode()}")
        os.unlink(plain)
        source, target = encrypted, plain
        arguments = ["decrypt", "--password-stdin", "--quiet", os.path.basename(encrypted)]
    elif operation == "encrypt":
        source, target = plain, encrypted
        arguments = ["encrypt", "--password-stdin", "--quiet", plain_name]
    else:
        source, target = plain, None
        passes = rng.choice((1, 3))
        arguments = ["wipe", "--passes", str(passes), "--quiet", plain_name]
    source_hash = sha256_of(source)
    before = sorted(os.listdir(folder))

    delay = rng.uniform(0.0, 1.1 * config.expected_seconds(operation, size, passes))
    process = config.start(arguments)
    time.sleep(delay)
    process.send_signal(sig)
    messages = process.stderr.read().decode(errors="replace")
    status = process.wait()
    config.learn(operation, status == 0)
    if status == 0:
        tally.finished += 1
    elif status == 130:
        tally.cancelled += 1
    elif status == -sig:
        tally.killed += 1

    problems = []
    label = f"{config.name} #{number} {operation} {size} B, {signal.Signals(sig).name} " \
            f"after {delay * 1000:.1f} ms, exit {status}"
    if status not in (0, 130, -sig):
        problems.append(f"unexpected exit status; stderr: {messages.strip()}")

    # The source.
    if operation == "wipe":
        if os.path.exists(source):
            if status == 0:
                problems.append("wiped with exit 0, yet the file is still there")
            elif os.path.getsize(source) not in (size, 0):
                problems.append(f"the file being wiped has size {os.path.getsize(source)}")
    elif not os.path.exists(source) or sha256_of(source) != source_hash:
        problems.append("the source changed or vanished")

    # The target: complete and correct, or absent.
    if target is not None:
        if os.path.exists(target):
            if operation == "encrypt":
                with open(target, "rb") as file:
                    opened = independent_decrypt(file.read())
                if opened is None or hashlib.sha256(opened).hexdigest() != plain_hash:
                    problems.append("an encrypted file that does not decrypt to the source")
            elif sha256_of(target) != plain_hash:
                problems.append("a decrypted file that differs from the original")
        elif status == 0:
            problems.append("exit 0 without the target")

    # Temporary files, and anything else new.
    parts = hidden_parts(folder)
    if parts:
        if config.hidden_files and sig == signal.SIGKILL and status == -sig and len(parts) == 1:
            # What a kill leaves goes with the next operation in the folder.
            probe = os.path.join(folder, "sweep.txt")
            with open(probe, "w") as out:
                out.write("sweep")
            swept = config.run(["encrypt", "--password-stdin", "--quiet", "sweep.txt"])
            if swept.returncode != 0 or hidden_parts(folder):
                problems.append(f"a killed run's part was not removed by the next operation: "
                                f"{hidden_parts(folder)}")
            else:
                tally.swept += 1
            for name in ("sweep.txt", "sweep_txt.lwx"):
                if os.path.exists(os.path.join(folder, name)):
                    os.unlink(os.path.join(folder, name))
        else:
            problems.append(f"temporary files left: {parts}")
    expected = set(before) | ({os.path.basename(target)} if target else set())
    strays = sorted(set(os.listdir(folder)) - expected - set(hidden_parts(folder)))
    if strays:
        problems.append(f"unexpected files: {strays}")

    tally.trials += 1
    tally.by_operation[operation] += 1
    tally.by_signal[signal.Signals(sig).name] = tally.by_signal.get(signal.Signals(sig).name, 0) + 1
    if problems:
        tally.failures += 1
        tally.problems.append(label + ": " + "; ".join(problems))
        print("FAIL " + tally.problems[-1], flush=True)

    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path) or os.path.islink(path):
            os.unlink(path)


def parse_size(text: str) -> int:
    units = {"K": KIB, "M": MIB, "G": 1 << 30}
    text = text.strip().upper().rstrip("IB")
    return int(float(text[:-1]) * units[text[-1]]) if text[-1] in units else int(text)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cli", required=True, help="lockwren-cli")
    parser.add_argument("--faults-cli", help="lockwren-cli-faults, for --fallback-folder")
    parser.add_argument("--folder", action="append", default=[],
                        help="a folder to run trials in (a fresh subfolder is made)")
    parser.add_argument("--fallback-folder", action="append", default=[],
                        help="a folder to run trials in without unnamed files")
    parser.add_argument("--trials", type=int, default=30, help="trials per folder")
    parser.add_argument("--max-size", type=parse_size, default=256 * MIB)
    parser.add_argument("--seed", type=int, default=None)
    options = parser.parse_args()
    if options.fallback_folder and not options.faults_cli:
        parser.error("--fallback-folder needs --faults-cli")
    seed = options.seed if options.seed is not None else random.randrange(1 << 32)
    print(f"crash trials: seed {seed}, {options.trials} per folder, up to {options.max_size} B",
          flush=True)

    configurations = []
    for index, parent in enumerate(options.folder + options.fallback_folder):
        fallback = index >= len(options.folder)
        os.makedirs(parent, exist_ok=True)
        folder = tempfile.mkdtemp(prefix="lockwren-trials-", dir=parent)
        cli = os.path.abspath(options.faults_cli if fallback else options.cli)
        config = Configuration(parent, folder, cli, fallback)
        if config.hidden_files:
            config.name += " (no O_TMPFILE" + (", played)" if fallback else ")")
        configurations.append(config)

    failed = False
    rng = random.Random(seed)
    for config in configurations:
        tally = Tally()
        began = time.monotonic()
        try:
            config.calibrate(rng)
            for number in range(options.trials):
                run_trial(config, number, rng, tally, options.max_size)
        finally:
            shutil.rmtree(config.folder, ignore_errors=True)
        print(f"{config.name}: {tally.trials} trials in {time.monotonic() - began:.0f} s "
              f"({', '.join(f'{k} {v}' for k, v in tally.by_operation.items())}; "
              f"{', '.join(f'{k} {v}' for k, v in sorted(tally.by_signal.items()))}): "
              f"{tally.killed} killed mid-run, {tally.cancelled} cancelled, "
              f"{tally.finished} finished first; {tally.swept} parts of killed runs removed by "
              f"the next operation; {tally.failures} lost or exposed anything", flush=True)
        failed |= tally.failures > 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
