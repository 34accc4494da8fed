#!/usr/bin/python3
"""Draws the JSON that t2k_peers writes as a chart: ns per operation of every workload for each
engine on a log scale (left), and the driver's scaling rows as cost per unit against size (right).

    /usr/bin/python3 bench/peers/chart.py docs/performance.json docs/performance.png
"""
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

ENGINES = [("t2kdrv", "#1f5fa8"), ("pixman", "#d98b1f"), ("cairo", "#8a8a8a"), ("memset", "#3c9a4a")]


def main(source, target):
    with open(source) as f:
        data = json.load(f)
    work = data["work"]
    fig, (left, right) = plt.subplots(1, 2, figsize=(15, 6.5), gridspec_kw={"width_ratios": [3, 2]})

    height = 0.2
    for i, (engine, colour) in enumerate(ENGINES):
        ys, xs = [], []
        for row, w in enumerate(work):
            if engine in w:
                ys.append(row + (i - 1.5) * height)
                xs.append(w[engine])
        left.barh(ys, xs, height=height, color=colour, label=engine)
    left.set_yticks(range(len(work)))
    left.set_yticklabels([w["label"] for w in work], fontsize=8)
    left.invert_yaxis()
    left.set_xscale("log")
    left.set_xlabel("ns per operation (log scale, lower is better)")
    left.set_title(f"Minimum of {data['rounds']} interleaved rounds, one process")
    left.legend(loc="lower right", fontsize=8)
    left.grid(axis="x", which="both", alpha=0.3)

    fits = {f["family"]: f for f in data["fits"]}
    families = []
    for s in data["scaling"]:
        if s["family"] not in families:
            families.append(s["family"])
    for family in families:
        rows = [s for s in data["scaling"] if s["family"] == family]
        fit = fits[family]
        units = [s["units"] for s in rows]
        ns = [s["ns"] for s in rows]
        right.plot(units, ns, marker="o",
                   label=f"{family}: {fit['overhead_ns']:.0f} ns + {fit['ns_per_unit']:.3g} ns/{rows[0]['unit']}")
    right.set_xscale("log")
    right.set_yscale("log")
    right.set_xlabel("units drawn per operation (pixels, bytes, characters, source bytes)")
    right.set_ylabel("ns per operation")
    right.set_title("t2kdrv: time against the work drawn")
    right.legend(fontsize=8)
    right.grid(which="both", alpha=0.3)

    fig.tight_layout()
    fig.savefig(target, dpi=110)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: chart.py PEERS.json OUT.png")
    main(sys.argv[1], sys.argv[2])
