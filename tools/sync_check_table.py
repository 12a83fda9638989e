#!/usr/bin/env python3
"""Rewrites the line and column of every row of the self-check table in src/main.cpp to where its
check function's name stands in its module source, and sorts the rows by name in byte order.

Run it after editing a module's checks; the check-table test fails until the table is true again.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CRATE = ROOT / "crates" / "quillmarsh-event-bake"
MAIN = CRATE / "src" / "main.cpp"
ROW = re.compile(r'^(\s*)unit_check\("(\w+)::tests::(\w+)", (k\w+), \d+, \d+, (.*)$')


def position(module: str, name: str) -> tuple[int, int]:
    source = (CRATE / "src" / f"{module}.cpp").read_text().splitlines()
    needle = f"void {name}() {{"
    for number, line in enumerate(source, start=1):
        col = line.find(needle)
        if col >= 0:
            return number, col + len("void ") + 1
    sys.exit(f"{module}.cpp defines no check {name}")


def main() -> None:
    lines = MAIN.read_text().split("\n")
    rows = [(i, m) for i, line in enumerate(lines) if (m := ROW.match(line))]
    rendered = []
    for _, m in rows:
        indent, module, name, file_const, rest = m.groups()
        line, col = position(module, name)
        key = f"{module}::tests::{name}".encode()
        text = f'{indent}unit_check("{module}::tests::{name}", {file_const}, {line}, {col}, {rest}'
        rendered.append((key, text))
    rendered.sort()
    for (index, _), (_, text) in zip(rows, rendered):
        lines[index] = text
    MAIN.write_text("\n".join(lines))
    print(f"{len(rows)} rows synced")


if __name__ == "__main__":
    main()
