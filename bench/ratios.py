#!/usr/bin/env python3
"""Turns the JSON of one benchmark run into the ratio tables of the README.

  build/bench/bench/quillmarsh_bench --benchmark_repetitions=5 \
      --benchmark_report_aggregates_only=true --benchmark_format=json > run.json
  python3 bench/ratios.py run.json

Uses the medians when the run has repetitions, the single figures otherwise.
"""
import json
import sys

CLASSES = [("unit", "[0, 1)"), ("thousand", "[0, 1000)"), ("million", "within ±1e6"),
           ("eighths128", "multiples of 1/128"), ("large", "1e7 to 3e38 (not a target)")]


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


def main():
    runs = load(sys.argv[1])
    print("| floats | fmt_f32 | std::to_chars fixed 6 | snprintf %.6f | fmt_f32 / to_chars | fmt_f32 / snprintf |")
    print("|---|---|---|---|---|---|")
    for key, label in CLASSES:
        f, t, s = (ns(runs[f"{b}/{key}"]) for b in ("BM_fmt_f32", "BM_to_chars_fixed6", "BM_snprintf_6f"))
        print(f"| {label} | {f:.1f} ns | {t:.1f} ns | {s:.1f} ns | {f / t:.2f} | {f / s:.3f} |")
    print()
    print("| record | output | to_jsonl_bytes | memcpy of as many bytes | ratio "
          "| memcpy into a new buffer | ratio |")
    print("|---|---|---|---|---|---|---|")
    for name, r in runs.items():
        if not name.startswith("BM_to_jsonl_bytes_large_record/"):
            continue
        arg = name.rsplit("/", 1)[1]
        w_bw = r["bytes_per_second"]
        m_bw = runs[f"BM_memcpy_same_bytes/{arg}"]["bytes_per_second"]
        n_bw = runs[f"BM_memcpy_into_new_buffer/{arg}"]["bytes_per_second"]
        print(f"| {arg} triggers of each kind | {r['output_bytes'] / 1e6:.1f} MB | {w_bw / 1e9:.2f} GB/s "
              f"| {m_bw / 1e9:.2f} GB/s | {w_bw / m_bw:.2f} | {n_bw / 1e9:.2f} GB/s | {w_bw / n_bw:.2f} |")
    print()
    print("| operation | median time |")
    print("|---|---|")
    for name, label in [("BM_bake_ambient_manifest_per_landblock", "bake_ambient_manifest, per landblock"),
                        ("BM_bake_anim_sound_manifest/500", "bake_anim_sound_manifest, 500-entry motion table"),
                        ("BM_whole_world_ambient_and_write", "whole world (65,536 landblocks), one thread"),
                        ("BM_whole_world_ambient_and_write_all_threads/real_time",
                         "whole world, all hardware threads")]:
        t = ns(runs[name])
        text = f"{t:.0f} ns" if t < 1e3 else f"{t / 1e3:.2f} µs" if t < 1e6 else f"{t / 1e6:.3g} ms"
        print(f"| {label} | {text} |")


if __name__ == "__main__":
    main()
