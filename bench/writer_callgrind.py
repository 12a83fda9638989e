#!/usr/bin/env python3
"""Instructions per byte of output inside to_jsonl_bytes, counted by callgrind.

  python3 bench/writer_callgrind.py LABEL=BUILD_DIR [LABEL=BUILD_DIR ...]

Each BUILD_DIR is a build folder configured with QUILLMARSH_BUILD_BENCH=ON in which the target
writer_instructions is built (bench/writer_instructions.cpp). Every program is run under callgrind
with collection on only while to_jsonl_bytes runs, the functions it calls included, and one table
row per build gives its instructions over the bytes written. The counts do not depend on the
machine's load, so builds measured in one run compare directly (for example -O2 and -O3, or the same
sources against an earlier library).
"""
import os
import re
import subprocess
import sys
import tempfile

COLLECT = "quillmarsh_event_bake::landblock::to_jsonl_bytes*"


def measure(build_dir):
    program = os.path.join(build_dir, "bench", "writer_instructions")
    if not os.path.exists(program):
        program = os.path.join(build_dir, "writer_instructions")
    with tempfile.TemporaryDirectory() as scratch:
        out_file = os.path.join(scratch, "callgrind.out")
        run = subprocess.run(
            ["valgrind", "--tool=callgrind", f"--toggle-collect={COLLECT}",
             f"--callgrind-out-file={out_file}", program],
            capture_output=True, text=True, check=True)
        written = re.search(r"records (\d+) bytes (\d+)", run.stdout)
        if written is None:
            sys.exit(f"{program}: no byte count in its output:\n{run.stdout}{run.stderr}")
        with open(out_file) as f:
            text = f.read()
        totals = re.search(r"^totals:\s*(\d+)", text, re.M) or re.search(
            r"^summary:\s*(\d+)", text, re.M)
        if totals is None:
            sys.exit(f"{out_file}: no totals")
    return int(written.group(1)), int(written.group(2)), int(totals.group(1))


def main(args):
    if not args:
        sys.exit(__doc__)
    rows = []
    for arg in args:
        label, _, build_dir = arg.rpartition("=")
        records, written, instructions = measure(build_dir)
        rows.append((label or build_dir, records, written, instructions))
    print("| build | records | bytes written | instructions in to_jsonl_bytes | per byte |")
    print("|---|---|---|---|---|")
    for label, records, written, instructions in rows:
        print(f"| {label} | {records} | {written} | {instructions} | {instructions / written:.2f} |")


if __name__ == "__main__":
    main(sys.argv[1:])
