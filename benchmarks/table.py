#!/usr/bin/env python3
"""Prints benchmarks/run's table from the results directory it wrote."""
import json
import os
import statistics
import sys

out = sys.argv[1]


def load(name):
    path = os.path.join(out, name + ".json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        data = json.load(f)
    rows = {}
    for b in data.get("benchmarks", []):
        # A benchmark run with repetitions counts by its median.
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        key = b["run_name"] if b.get("run_type") == "aggregate" else b["name"]
        if b.get("run_type") != "aggregate" and key in rows and rows[key].get("run_type") == "aggregate":
            continue
        rows[key.split("/")[0]] = b
    return rows


def micros(b):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


table = []


def row(name, figure, unit, peer_name="", peer=None, bound=None):
    ratio = figure / peer if peer else None
    verdict = ""
    if bound is not None:
        verdict = "pass" if ratio is not None and ratio <= bound else "FAIL"
    table.append((name, figure, unit, peer_name, peer, ratio, bound, verdict))


def skip(name, why):
    table.append((name, None, "", why, None, None, None, "skipped"))


memo = load("memo_bench")
if memo and "BM_MemoAppend" in memo:
    m, q = memo["BM_MemoAppend"], memo["BM_PlainTextAppend"]
    row("log: append a line at 0-10k lines", m["s_per_line_0_10k"] * 1e6, "us/line",
        "QPlainTextEdit::appendPlainText", q["s_per_line_0_10k"] * 1e6)
    row("log: append a line at 90k-100k lines", m["s_per_line_90k_100k"] * 1e6, "us/line",
        "same panel at 0-10k lines", m["s_per_line_0_10k"] * 1e6, 1.2)
    row("log: memory per line (RSS delta)", memo["BM_MemoLineMemory"]["rss_bytes_per_line"],
        "bytes", "QPlainTextEdit", memo["BM_PlainTextLineMemory"]["rss_bytes_per_line"])
    row("log: memory per line (heap delta)", memo["BM_MemoLineMemory"]["heap_bytes_per_line"],
        "bytes", "QPlainTextEdit", memo["BM_PlainTextLineMemory"]["heap_bytes_per_line"])
else:
    skip("log panel", "memo_bench did not run")

console = load("console_bench")
if console:
    row("tracking tick, virtual bench", micros(console["BM_TrackingTick"]), "us",
        "CwGetStatusChange alone", micros(console["BM_TrackingTickLibraryCall"]))
    whole = micros(console["BM_CpuCardExchange"])
    card = micros(console["BM_CpuCardTransmit"])
    row("CPU card APDU, 256-byte response, whole", whole, "us", "CwTransmit alone (card)", card)
    row("CPU card APDU, console's own (card excluded)", whole - card, "us")
    sle = console["BM_SLE4428ReadWithProtect"]
    row("SLE4428 read 1024 B with protect bits (%d log lines)" % sle.get("log_lines", 0),
        micros(sle), "us", "CwSLE4428ReadWithProtect alone",
        micros(console["BM_SLE4428ReadWithProtectLibraryCall"]))
else:
    skip("console on the virtual bench", "console_bench did not run")

pcsc = load("pcsc_bench")
if pcsc:
    row("tracking tick, pcscd + vpcd", micros(pcsc["BM_PcscTrackingTick"]), "us",
        "CwGetStatusChange alone", micros(pcsc["BM_PcscTrackingTickLibraryCall"]))
    t = pcsc["BM_PcscTransmitAlternated"]
    row("CwTransmit on pcscd + vpcd (alternated)", t["cwtransmit_s"] * 1e6, "us",
        "SCardTransmit direct", t["scardtransmit_s"] * 1e6, 1.05)
else:
    skip("pcscd rows", "pcscd not available (see notes)")

drivers = load("drivers_bench")
if drivers:
    row("ZorTransmitToSAM round trip", micros(drivers["BM_ZorTransmitToSAM"]), "us",
        "DeviceIoControl transmit direct", micros(drivers["BM_SamTransmitRequest"]))
    row("ZorWaitForMSR poll, no swipe", micros(drivers["BM_ZorWaitForMSR"]), "us",
        "DeviceIoControl wait direct", micros(drivers["BM_MsrWaitRequest"]))
    row("ZorWaitForMSR poll bringing a swipe", micros(drivers["BM_ZorWaitForMSRSwipe"]), "us")
else:
    skip("SAM and stripe libraries", "drivers_bench did not run")


def median_ms(name):
    path = os.path.join(out, name)
    with open(path) as f:
        values = [int(v) for v in f.read().split()]
    return (statistics.median(values) / 1000.0, len(values)) if values else (None, 0)


mine, n1 = median_ms("startup-cardbench.txt")
bare, n2 = median_ms("startup-bare.txt")
if mine and bare:
    row("start-up to main window painted (median of %d)" % n1, mine, "ms",
        "bare Qt window (median of %d)" % n2, bare)
else:
    skip("start-up", "a program did not reach its window")

for tag, label in (("bench", "virtual bench"), ("pcsc", "pcscd + vpcd")):
    path = os.path.join(out, "idle-%s.json" % tag)
    if os.path.exists(path):
        with open(path) as f:
            d = json.load(f)
        # /proc counts in clock ticks (10 ms): 0 means under one tick in the whole window.
        row("idle CPU (user+sys) tracking a card, %s, over %d s" % (label, d["seconds"]),
            1000.0 * d["ticks"] / d["hz"], "ms (tick %g ms)" % (1000.0 / d["hz"]))


def fmt(v, digits=3):
    if v is None:
        return "-"
    if abs(v) >= 100:
        return "%.1f" % v
    return "%.*g" % (digits, v)


header = ("name", "figure", "unit", "peer", "peer figure", "ratio", "bound", "result")
lines = [header] + [
    (r[0], fmt(r[1]), r[2], r[3], fmt(r[4]), fmt(r[5]), ("<= %g" % r[6]) if r[6] else "-", r[7] or "-")
    for r in table
]
widths = [max(len(str(l[i])) for l in lines) for i in range(len(header))]
for i, l in enumerate(lines):
    print("  ".join(str(c).ljust(w) for c, w in zip(l, widths)).rstrip())
    if i == 0:
        print("  ".join("-" * w for w in widths))

notes_path = os.path.join(out, "notes.txt")
if os.path.exists(notes_path):
    with open(notes_path) as f:
        notes = [n for n in f.read().splitlines() if n.strip()]
    for n in notes:
        print("note: " + n)
failed = [r for r in table if r[7] == "FAIL"]
sys.exit(1 if failed else 0)
