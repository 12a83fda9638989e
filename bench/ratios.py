#!/usr/bin/env python3
"""Turns the JSON of a benchmark run into the ratio tables of the README.

  build/bench/bench/quillmarsh_bench --benchmark_repetitions=5 \\
      --benchmark_report_aggregates_only=true --benchmark_out=run.json --benchmark_out_format=json
  python3 bench/ratios.py run.json [before.json]

With a second run, made by the same benchmark sources against an earlier library, every table also
gives the earlier figures and the ratio of the two ("after / before" of the times, so below 1 is
faster). Uses the medians when a run has repetitions, the single figures otherwise.
"""
import json
import sys

CLASSES = [("unit", "[0, 1)"), ("thousand", "[0, 1000)"), ("million", "within ±1e6"),
           ("eighths128", "multiples of 1/128"), ("large", "1e7 to 3e38")]
SHAPES = [("one_trigger", "one trigger"), ("landblocks", "landblock records"),
          ("large", "4096 triggers of each kind"), ("long_numbers", "long numbers"),
          ("long_names", "long names")]


def load(path):
    runs = json.load(open(path))["benchmarks"]
    has_median = any(r.get("aggregate_name") == "median" for r in runs)
    out = {}
    for r in runs:
        if has_median and r.get("aggregate_name") != "median":
            continue
        out[r["run_name"]] = r
    return out


def ns(r):
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[r["time_unit"]]
    return r["real_time"] * scale


def fmt_time(t):
    return f"{t:.0f} ns" if t < 1e3 else f"{t / 1e3:.2f} µs" if t < 1e6 else f"{t / 1e6:.3g} ms"


class Tables:
    def __init__(self, after, before):
        self.after = after
        self.before = before

    def pair(self, name, value):
        """The value of one benchmark in the run and in the earlier run (None where absent)."""
        a = value(self.after[name]) if name in self.after else None
        b = value(self.before[name]) if self.before and name in self.before else None
        return a, b

    def head(self, columns, before_columns):
        columns = columns + (before_columns if self.before else [])
        print("| " + " | ".join(columns) + " |")
        print("|" + "---|" * len(columns))

    def row(self, cells, before_cells):
        cells = cells + (before_cells if self.before else [])
        print("| " + " | ".join(cells) + " |")


def ratio(a, b, digits=2):
    return f"{a / b:.{digits}f}" if a is not None and b else "–"


def number_table(t):
    t.head(["floats", "fmt_f32", "std::to_chars fixed 6", "snprintf %.6f", "fmt_f32 / to_chars",
            "fmt_f32 / snprintf"], ["fmt_f32 before", "after / before"])
    for key, label in CLASSES:
        f, fb = t.pair(f"BM_fmt_f32/{key}", ns)
        c, _ = t.pair(f"BM_to_chars_fixed6/{key}", ns)
        s, _ = t.pair(f"BM_snprintf_6f/{key}", ns)
        t.row([label, f"{f:.1f} ns", f"{c:.1f} ns", f"{s:.1f} ns", ratio(f, c), ratio(f, s, 3)],
              [f"{fb:.1f} ns" if fb else "–", ratio(f, fb)])
    print()


def record_table(t):
    t.head(["record", "output", "to_jsonl_bytes", "memcpy, reused buffer", "ratio",
            "memcpy, new buffer", "ratio"], ["to_jsonl_bytes before", "after / before (time)"])
    for name, r in t.after.items():
        if not name.startswith("BM_to_jsonl_bytes_large_record/"):
            continue
        arg = name.rsplit("/", 1)[1]
        w, wb = t.pair(name, lambda x: x["bytes_per_second"])
        m, _ = t.pair(f"BM_memcpy_same_bytes/{arg}", lambda x: x["bytes_per_second"])
        n, _ = t.pair(f"BM_memcpy_into_new_buffer/{arg}", lambda x: x["bytes_per_second"])
        t.row([f"{arg} triggers of each kind", f"{r['output_bytes'] / 1e6:.1f} MB",
               f"{w / 1e9:.2f} GB/s", f"{m / 1e9:.2f} GB/s", ratio(w, m), f"{n / 1e9:.2f} GB/s",
               ratio(w, n)],
              [f"{wb / 1e9:.2f} GB/s" if wb else "–", ratio(wb, w)])
    print()


def shape_table(t):
    t.head(["writer, per record", "output", "time", "throughput", "capacity per byte",
            "peak heap per byte"],
           ["time before", "after / before", "capacity per byte before", "peak heap per byte before"])
    for key, label in SHAPES:
        name = f"BM_to_jsonl_bytes_shape/{key}"
        if name not in t.after:
            continue
        r = t.after[name]
        b = t.before.get(name) if t.before else None
        t.row([label, f"{r['output_bytes'] / 1e3:.1f} kB", fmt_time(ns(r)),
               f"{r['bytes_per_second'] / 1e9:.2f} GB/s", f"{r['capacity_per_byte']:.3f}",
               f"{r['peak_heap_per_byte']:.2f}"],
              [fmt_time(ns(b)) if b else "–", ratio(ns(r), ns(b) if b else None),
               f"{b['capacity_per_byte']:.2f}" if b else "–",
               f"{b['peak_heap_per_byte']:.2f}" if b else "–"])
    print()


def world_table(t):
    t.head(["whole world, 65,536 records kept", "per landblock", "bytes held per byte written",
            "peak resident per byte written"], ["per landblock before", "after / before",
                                                 "bytes held per byte before",
                                                 "peak resident per byte before"])
    for name, label in [("BM_world_bake_and_write_kept", "baked and written"),
                        ("BM_world_write_kept", "written (baked beforehand)"),
                        ("BM_world_copy_kept", "the same bytes copied into new buffers")]:
        if name not in t.after:
            continue
        per, per_b = t.pair(name, lambda x: 1e9 / x["items_per_second"])
        r = t.after[name]
        b = t.before.get(name) if t.before else None
        resident = r.get("peak_resident_per_byte")
        resident_b = b.get("peak_resident_per_byte") if b else None
        t.row([label, fmt_time(per), f"{r['held_per_byte']:.3f}",
               f"{resident:.2f}" if resident else "–"],
              [fmt_time(per_b) if per_b else "–", ratio(per, per_b),
               f"{b['held_per_byte']:.2f}" if b else "–",
               f"{resident_b:.2f}" if resident_b else "–"])
    w, wb = t.pair("BM_world_write_kept", ns)
    c, cb = t.pair("BM_world_copy_kept", ns)
    if w and c:
        print()
        print(f"Writer / copy of the same bytes: {w / c:.2f}" +
              (f" (before: {wb / cb:.2f})" if wb and cb else ""))
    print()


def operation_table(t):
    t.head(["operation", "median time"], ["before", "after / before"])
    lib, lib_b = t.pair("BM_bake_ambient_manifest_per_landblock", ns)
    base, base_b = t.pair("BM_ambient_map_baseline_per_landblock", ns)
    for name, label in [("BM_bake_ambient_manifest_per_landblock",
                         "bake_ambient_manifest, per landblock"),
                        ("BM_ambient_map_baseline_per_landblock",
                         "std::map baseline of the ambient grouping, per landblock"),
                        ("BM_bake_anim_sound_manifest/500",
                         "bake_anim_sound_manifest, 500-entry motion table"),
                        ("BM_whole_world_ambient_and_write",
                         "whole world (65,536 landblocks) baked and written, one thread"),
                        ("BM_whole_world_ambient_and_write_all_threads/real_time",
                         "the same, all hardware threads")]:
        a, b = t.pair(name, ns)
        if a is None:
            continue
        t.row([label, fmt_time(a)], [fmt_time(b) if b else "–", ratio(a, b)])
    if lib and base:
        print()
        print(f"std::map baseline / bake_ambient_manifest: {base / lib:.2f}" +
              (f" (before: {base_b / lib_b:.2f})" if lib_b and base_b else ""))


def main():
    after = load(sys.argv[1])
    before = load(sys.argv[2]) if len(sys.argv) > 2 else None
    t = Tables(after, before)

    if "BM_fmt_f32/unit" in after:
        number_table(t)
    if "BM_to_jsonl_bytes_large_record/4096" in after:
        record_table(t)
    if "BM_to_jsonl_bytes_shape/landblocks" in after:
        shape_table(t)
    if "BM_world_bake_and_write_kept" in after:
        world_table(t)
    if "BM_bake_ambient_manifest_per_landblock" in after:
        operation_table(t)


if __name__ == "__main__":
    main()
