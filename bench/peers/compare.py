#!/usr/bin/env python3
"""The before-and-after table of two builds of t2k_peers, from their JSON figures.

    compare.py --before A.json [B.json ...] --after C.json [D.json ...]

Each side may have several runs (run in turn, interleaved with the other side's, so both meet the
same load); each cell is the minimum over that side's runs. Prints, as Markdown, every work row and
every slot row with "before → after" per column and the range of after / before over its columns,
then the rows whose after / before exceeds --slower (default 1.05) in any column.
"""
import argparse
import json


def load(paths):
    runs = [json.load(open(p)) for p in paths]
    work, slots = {}, {}
    for run in runs:
        for row in run["work"]:
            cell = work.setdefault(row["id"], {"label": row["label"], "ns": row["t2kdrv"]})
            cell["ns"] = min(cell["ns"], row["t2kdrv"])
        for row in run["slots"]:
            cell = slots.setdefault(row["id"], dict(row))
            for column in COLUMNS:
                cell[column] = min(cell[column], row[column])
    return work, slots


COLUMNS = ("z1_or", "z1_xor", "zoom_or", "zoom_xor")


def figure(ns):
    return f"{ns:,.0f}" if ns >= 100 else (f"{ns:.2f}" if ns < 10 else f"{ns:.1f}")


def times(text):
    return text.replace(" x ", " × ")


def ratios(before, after):
    return [a / b for b, a in zip(before, after) if b > 0]


def span(values):
    low, high = min(values), max(values)
    return f"{low:.2f}" if f"{low:.2f}" == f"{high:.2f}" else f"{low:.2f}–{high:.2f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--before", nargs="+", required=True)
    parser.add_argument("--after", nargs="+", required=True)
    parser.add_argument("--slower", type=float, default=1.05)
    args = parser.parse_args()
    work_before, slots_before = load(args.before)
    work_after, slots_after = load(args.after)
    slower = []

    print("| Work | before → after | after / before |")
    print("|---|---|---|")
    for key, after in work_after.items():
        if key not in work_before:
            continue
        b, a = work_before[key]["ns"], after["ns"]
        print(f"| {times(after['label'])} | {figure(b)} → {figure(a)} | {a / b:.2f} |")
        if a / b > args.slower:
            slower.append(times(after["label"]))

    print()
    print("| Slot | Call | zoom 1, OR | zoom 1, XOR | zoom 2, OR | zoom 2, XOR | after / before |")
    print("|---|---|---|---|---|---|---|")
    for key, after in slots_after.items():
        if key not in slots_before:
            continue
        before = slots_before[key]
        b = [before[c] for c in COLUMNS]
        a = [after[c] for c in COLUMNS]
        cells = " | ".join(f"{figure(x)} → {figure(y)}" for x, y in zip(b, a))
        r = ratios(b, a)
        print(f"| {after['slot']} | {times(after['label'])} | {cells} | {span(r)} |")
        if max(r) > args.slower:
            slower.append(f"{after['slot']} {times(after['label'])}")

    print()
    print(f"Rows with a column over {args.slower:.2f} × before: " + ("; ".join(slower) or "none"))


if __name__ == "__main__":
    main()
