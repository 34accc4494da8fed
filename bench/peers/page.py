#!/usr/bin/env python3
"""The Results tables of docs/performance.md, as Markdown, from the JSON that t2k_peers writes.

    python3 bench/peers/page.py docs/performance.json

Prints the Goals, Every slot, Peers and Time against the work drawn sections in the page's own
form, so the tables on the page come from the same run as its figures and its chart.
"""
import json
import sys


def figure(ns):
    return f"{ns:,.0f}" if ns >= 100 else (f"{ns:.2f}" if ns < 10 else f"{ns:.1f}")


def times(text):
    return text.replace(" x ", " × ")


def plural(count, unit):
    return f"{count:,} {unit}" + ("" if count == 1 else "s")


def goals(data):
    print("### Goals\n")
    print(f"Ratios within the run; memset of the 32,000 bytes took {data['memset_ns']:.0f} ns.\n")
    print("| Goal | limit | measured | |")
    print("|---|---|---|---|")
    for goal in data["goals"]:
        unit = "ns" if goal["unit"] == "ns" else "×"
        measured = figure(goal["measured"]) if unit == "ns" else f"{goal['measured']:.2f}"
        verdict = "met" if goal["measured"] <= goal["limit"] else "missed"
        print(f"| {times(goal['goal'])} | ≤ {goal['limit']:g} {unit} | {measured} {unit} | {verdict} |")


def slots(data):
    zoom = data["slot_zoom"]
    print("\n### Every slot\n")
    print(f"ns per call; the zoomed columns at divisor {zoom}, with positions and sizes {zoom} times"
          " as large.\n")
    print(f"| Slot | Call | zoom 1, OR | zoom 1, XOR | zoom {zoom}, OR | zoom {zoom}, XOR |"
          " zoom 1, OR / memset |")
    print("|---|---|---|---|---|---|---|")
    for row in data["slots"]:
        cells = " | ".join(figure(row[c]) for c in ("z1_or", "z1_xor", "zoom_or", "zoom_xor"))
        print(f"| {row['slot']} | {times(row['label'])} | {cells} |"
              f" {row['z1_or'] / data['memset_ns']:.2f} |")


def peers(data):
    print("\n### Peers\n")
    print("| Work | t2kdrv | cairo | pixman | memset | cairo / t2kdrv | pixman / t2kdrv |"
          " t2kdrv / memset |")
    print("|---|---|---|---|---|---|---|---|")
    for row in data["work"]:
        ours = row["t2kdrv"]
        cells = [figure(row[e]) if e in row else "" for e in ("t2kdrv", "cairo", "pixman", "memset")]
        cells += [f"{row[e] / ours:.1f} ×" if e in row else "" for e in ("cairo", "pixman")]
        cells.append(f"{ours / row['memset']:.2f} ×" if "memset" in row else "")
        print(f"| {times(row['label'])} | " + " | ".join(cells) + " |")


def scaling(data):
    fits = {fit["family"]: fit for fit in data["fits"]}
    print("\n### Time against the work drawn\n")
    print("| Family | Size | Units drawn | ns | ns per unit, own |")
    print("|---|---|---|---|---|")
    for row in data["scaling"]:
        own = (row["ns"] - fits[row["family"]]["overhead_ns"]) / row["units"]
        print(f"| {row['family']} | {times(row['size'])} | {plural(row['units'], row['unit'])} |"
              f" {figure(row['ns'])} | {own:.3f} |")
    units = {row["family"]: row["unit"] for row in data["scaling"]}
    print("\n| Family | overhead | per unit |")
    print("|---|---|---|")
    for fit in data["fits"]:
        print(f"| {fit['family']} | {fit['overhead_ns']:.0f} ns |"
              f" {fit['ns_per_unit']:.3f} ns per {units[fit['family']]} |")


def main(path):
    with open(path) as f:
        data = json.load(f)
    goals(data)
    slots(data)
    peers(data)
    scaling(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: page.py FIGURES.json")
    main(sys.argv[1])
