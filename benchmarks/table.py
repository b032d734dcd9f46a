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


def row(name, figure, unit, peer_name="", peer=None, bound=None, limit=None):
    """bound: the most the ratio to the peer may be; limit: the most the figure itself may be."""
    ratio = figure / peer if peer else None
    verdict = ""
    if bound is not None:
        verdict = "pass" if ratio is not None and ratio <= bound else "FAIL"
    elif limit is not None:
        verdict = "pass" if figure <= limit else "FAIL"
    shown = ("<= %g" % bound) if bound is not None else ("figure <= %g" % limit) if limit is not None else "-"
    table.append((name, figure, unit, peer_name, peer, ratio, shown, verdict))


def skip(name, why):
    table.append((name, None, "", why, None, None, "-", "skipped"))


def one(name, key):
    rows = load(name)
    return rows.get(key) if rows else None


growth = one("memo_growth", "BM_LogGrowth")
if growth:
    row("log: a line in blocks of 134, painted, at 90k-100k lines", growth["s_per_line_90k_100k"] * 1e6,
        "us/line", "same panel at 0-10k lines", growth["s_per_line_0_10k"] * 1e6, 1.2)
else:
    skip("log panel growth", "memo_bench did not run")

panel_memory = one("memo_memory_panel", "BM_MemoLineMemory")
peer_memory = one("memo_memory_peer", "BM_PlainTextLineMemory")
if panel_memory and peer_memory:
    # Both hold the same document; 1% is the spread of these figures from run to run.
    row("log: memory per line, heap delta (own process)", panel_memory["heap_bytes_per_line"],
        "bytes", "QPlainTextEdit (own process)", peer_memory["heap_bytes_per_line"], 1.01)
    row("log: memory per line, RSS delta (own process)", panel_memory["rss_bytes_per_line"],
        "bytes", "QPlainTextEdit (own process)", peer_memory["rss_bytes_per_line"], 1.01)
else:
    skip("log panel memory", "memo_bench did not run")

console = load("console_bench")
if console:
    row("tracking tick, virtual bench", micros(console["BM_TrackingTick"]), "us",
        "CwGetStatusChange alone", micros(console["BM_TrackingTickLibraryCall"]))
    whole = micros(console["BM_CpuCardExchange"])
    card = micros(console["BM_CpuCardTransmit"])
    row("CPU card APDU, 256-byte response, painted (median)", whole, "us", "CwTransmit alone (card)", card)
    row("CPU card APDU, console's own (card excluded)", whole - card, "us")
    for key, label, call in (
            ("BM_SLE4428ReadWithProtect", "SLE4428 read 1024 B with protect bits", "CwSLE4428ReadWithProtect alone"),
            ("BM_SLE4442ReadMain", "SLE4442 read 256 B", None)):
        b = console[key]
        lines = int(b.get("log_lines", 0))
        row("log: %s (%d lines), page painted (median)" % (label, lines), b["panel_s"] * 1e6, "us",
            "QPlainTextEdit, lines in one call, painted", b["peer_s"] * 1e6, 1.3)
        if call:
            row("%s, page painted (median)" % label, b["panel_s"] * 1e6, "us", call,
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
    if not os.path.exists(path):
        return None, 0
    with open(path) as f:
        values = [int(v) for v in f.read().split()]
    return (statistics.median(values) / 1000.0, len(values)) if values else (None, 0)


for tag, where, bound in (("offscreen", "offscreen", None), ("offscreen-bench", "offscreen, bench window", None),
                          ("xvfb", "Xvfb", 1.5), ("xvfb-bench", "Xvfb, bench window", 1.7)):
    mine, n1 = median_ms("startup-%s-cardbench.txt" % tag)
    bare, n2 = median_ms("startup-%s-bare.txt" % tag)
    name = "start-up to main window fully painted, %s (median of %d)" % (where, n1)
    if mine and bare:
        row(name, mine, "ms", "bare Qt window (median of %d)" % n2, bare, bound)
        # No bound: it shows how much of the distance to the bare window any text costs.
        label, n3 = median_ms("startup-%s-label.txt" % tag)
        if label:
            row("  the same, against a window with one line of text", mine, "ms",
                "bare Qt window with one label (median of %d)" % n3, label)
    elif tag.startswith("offscreen") or os.path.exists(os.path.join(out, "startup-%s-bare.txt" % tag)):
        skip(name, "a program did not reach its painted window (see startup.log)")

for tag, label in (("bench", "virtual bench"), ("pcsc", "pcscd + vpcd, pcscd's share included")):
    path = os.path.join(out, "idle-%s.json" % tag)
    if os.path.exists(path):
        with open(path) as f:
            d = json.load(f)
        # Nanoseconds on a CPU of every thread (schedstat), over the wall time of the window.
        share = 100.0 * d["cpu_ns"] / d["wall_ns"]
        row("idle CPU tracking a card, %s, over %.0f s" % (label, d["wall_ns"] / 1e9), share,
            "% of a core", limit=0.2)


def fmt(v, digits=3):
    if v is None:
        return "-"
    if abs(v) >= 100:
        return "%.1f" % v
    return "%.*g" % (digits, v)


header = ("name", "figure", "unit", "peer", "peer figure", "ratio", "bound", "result")
lines = [header] + [
    (r[0], fmt(r[1]), r[2], r[3], fmt(r[4]), fmt(r[5]), r[6], r[7] or "-")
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
