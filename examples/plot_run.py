#!/usr/bin/env python3
"""Plots what a run or a merged result wrote: S(k) and R2(k) on log-log axes,
the local exponents d_s(k) and d_w(k), and the histogram of the spanning
concentrations, into one PNG; prints the threshold and the exponents it read.

    python3 examples/plot_run.py RUN_DIR [--out results.png]

As a module (with examples/ on sys.path):

    from plot_run import read_run
    run = read_run("RUN_DIR")
    run["stats"].plot(x="k", y="S_mean", loglog=True)

The columns of every file are described in docs/data.md. Needs pandas and
matplotlib (Debian: python3-pandas, python3-matplotlib).
"""

import argparse
import json
from pathlib import Path

import numpy as np
import pandas as pd


def read_csv(path):
    # round_trip: every number reads back as exactly the double the run wrote.
    return pd.read_csv(path, float_precision="round_trip")


def read_run(directory, clusters=False):
    """The files of a run or merged result directory, as a dict:
    summary (summary.json as a dict), stats (Sdim_stats.csv), slopes
    (Sdim_slopes.csv), and, where the directory has them, averages
    (Sdim_av.dat), attempts (attempts.csv) and, with clusters=True,
    clusters (Sdim_clusters.csv, one row per cluster, statistic and step:
    large for long walks). A file the directory lacks is None."""
    d = Path(directory)
    run = {
        "summary": json.loads((d / "summary.json").read_text(encoding="utf-8")),
        "stats": read_csv(d / "Sdim_stats.csv"),
        "slopes": read_csv(d / "Sdim_slopes.csv"),
        "averages": None,
        "attempts": None,
        "clusters": read_csv(d / "Sdim_clusters.csv") if clusters else None,
    }
    if (d / "Sdim_av.dat").exists():  # a merge writes none
        run["averages"] = pd.read_csv(d / "Sdim_av.dat", sep=r"\s+", header=None,
                                      names=["k", "S_av", "R2_av"])
    if (d / "attempts.csv").exists():  # only when the run was asked for it here
        run["attempts"] = read_csv(d / "attempts.csv")
    return run


def log_slope(k, y, weight):
    """The weighted least-squares slope of log y on log k; steps without a
    positive value have no logarithm and are left out. None below two steps."""
    ok = y > 0
    if ok.sum() < 2:
        return None
    return np.polyfit(np.log(k[ok]), np.log(y[ok]), 1, w=np.sqrt(weight[ok]))[0]


def refit(stats, k_from, k_to):
    """d_s = 2 slope of log S and d_w = 2 / slope of log R2 over k_from..k_to,
    as summary.json fits them: each recorded step weighs the steps it stands
    for, half the way to its neighbours (1 when every step is recorded)."""
    if k_from is None or k_to is None or stats.empty:
        return None, None
    k = stats.k.to_numpy(dtype=float)
    weight = (np.append(k[1:], k[-1] + 1) - np.insert(k[:-1], 0, k[0] - 1)) / 2
    w = ((stats.k >= k_from) & (stats.k <= k_to)).to_numpy()
    slope_S = log_slope(k[w], stats.S_mean.to_numpy()[w], weight[w])
    slope_R2 = log_slope(k[w], stats.R2_mean.to_numpy()[w], weight[w])
    return (None if slope_S is None else 2 * slope_S,
            None if slope_R2 is None else 2 / slope_R2)


def numbers(run):
    """The threshold and the exponents as summary.json gives them, and the
    exponents fitted again from Sdim_stats.csv."""
    t, e = run["summary"]["threshold"], run["summary"]["exponents"]
    d_s, d_w = refit(run["stats"], e["fit_from_used"], e["fit_to_used"])
    return {
        "threshold_n": t["n"], "threshold_mean": t["mean"], "threshold_se": t["se"],
        "d_s": e["d_s"], "d_s_se": e["d_s_se"], "d_w": e["d_w"], "d_w_se": e["d_w_se"],
        "fit_from_used": e["fit_from_used"], "fit_to_used": e["fit_to_used"],
        "d_s_refit": d_s, "d_w_refit": d_w,
    }


def plot(run, out):
    import matplotlib.pyplot as plt

    stats, slopes, s = run["stats"], run["slopes"], run["summary"]
    e = s["exponents"]
    fig, ax = plt.subplots(2, 2, figsize=(11, 8.5))
    for a, y, label in ((ax[0, 0], "S", "S(k), distinct cells visited"),
                        (ax[0, 1], "R2", "R2(k), squared distance (spacings²)")):
        a.set(xlabel="k (steps)", title=label)
        mean, se = stats[y + "_mean"], stats[y + "_se"].fillna(0)
        if mean.isna().all():  # no cluster walked
            continue
        a.loglog(stats.k, mean, color="navy")
        a.fill_between(stats.k, mean - se, mean + se, color="navy", alpha=0.25)
        a.set_ylim(mean[mean > 0].min() / 2, mean.max() * 2)  # a band reaching 0 stays in view
        if e["fit_from_used"] is not None:
            a.axvspan(e["fit_from_used"], e["fit_to_used"], color="grey", alpha=0.15)
    a = ax[1, 0]
    for y, color in (("d_s", "navy"), ("d_w", "brown")):
        if slopes[y].isna().all():
            continue
        a.errorbar(slopes.k, slopes[y], yerr=slopes[y + "_se"].fillna(0), color=color,
                   marker="o", ms=3, capsize=2, label=f"{y}(k)")
        if e[y] is not None:
            a.axhline(e[y], color=color, ls="--", lw=0.8, label=f"{y} = {e[y]:.4g} (fit)")
    a.set(xscale="log", xlabel="k (steps)", title="local exponents")
    if a.lines:
        a.legend(fontsize="small")
    # The spanning concentrations are in summary.json, for a run and a merge
    # alike (an attempts file has them too: its rows with percolated 1).
    a = ax[1, 1]
    t = s["threshold"]
    if t["concentrations"]:
        a.hist(t["concentrations"], bins="auto", color="grey")
        a.axvline(t["mean"], color="navy", label=f"mean {t['mean']:.5f}")
        a.legend(fontsize="small")
    a.set(xlabel="spanning concentration", ylabel="attempts",
          title=f"threshold, {t['n']} spanning attempts")
    fig.suptitle(f"{s['outcome']} run {s['run_id']}" if "merged_from" not in s
                 else f"merged result of {len(s['merged_from'])} runs")
    fig.tight_layout()
    fig.savefig(out, dpi=100)
    plt.close(fig)


def main():
    import matplotlib
    matplotlib.use("Agg")  # a file is written, no window shown: no display needed

    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("directory", help="a run's or a merged result's directory")
    p.add_argument("--out", default="results.png", help="the PNG to write (results.png)")
    args = p.parse_args()
    run = read_run(args.directory)
    plot(run, args.out)
    for name, value in numbers(run).items():
        print(name, "none" if value is None else value if isinstance(value, int)
              else repr(float(value)))


if __name__ == "__main__":
    main()
