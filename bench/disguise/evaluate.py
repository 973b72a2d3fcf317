#!/usr/bin/env python3
"""Scores krov on a corpus of generate.py: for each setting, per disguise
level, the recall (copies paired with their original at all), the false
positives (pairs of honest programs that krov pairs at all) and the ROC AUC
of the similarity score (copy-original pairs against honest pairs; a pair
krov does not list scores 0).

usage: evaluate.py KROV CORPUS [--markdown] [SETTING...]

A SETTING is the options of one run, as one word: "-4 --ignore-identifiers".
Every run adds --submissions (each program is one), --pairs, -r and the
JSON format; each task and language is searched on its own.
"""
import argparse
import csv
import json
import os
import subprocess
import sys

DEFAULT_SETTINGS = [
    "",
    "-4",
    "-i -20",
    "--ignore-identifiers",
    "--ignore-identifiers -4",
    "--ignore-identifiers --ignore-literals",
    "--ignore-identifiers --ignore-literals -6",
    "--ignore-identifiers --ignore-literals -4",
    "-i -20 --ignore-identifiers --ignore-literals",
    "-i -12 --ignore-identifiers --ignore-literals",
]

LEVELS = {1: "layout", 2: "+rename", 3: "+literals", 4: "+reorder", 5: "+edit"}


def auc(positives, negatives):
    """Probability that a random positive outscores a random negative (ties half)."""
    if not positives or not negatives:
        return float("nan")
    ordered = sorted([(s, 1) for s in positives] + [(s, 0) for s in negatives])
    # Mann-Whitney U from average ranks.
    rank_sum = 0.0
    i = 0
    while i < len(ordered):
        j = i
        while j < len(ordered) and ordered[j][0] == ordered[i][0]:
            j += 1
        average = (i + 1 + j) / 2.0
        rank_sum += average * sum(1 for k in range(i, j) if ordered[k][1] == 1)
        i = j
    n1, n0 = len(positives), len(negatives)
    return (rank_sum - n1 * (n1 + 1) / 2.0) / (n1 * n0)


def similarities(krov, folder, setting):
    args = [krov] + setting.split() + ["--submissions", "--pairs=1000000", "--format=json", "-r", "-+",
                                       folder + "/"]
    out = subprocess.run(args, capture_output=True, check=True).stdout
    report = json.loads(out)
    scores = {}
    for pair in report.get("pairs", []):
        a = os.path.basename(pair["a"].rstrip("/"))
        b = os.path.basename(pair["b"].rstrip("/"))
        scores[frozenset((a, b))] = pair["similarity"]
    return scores


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("krov")
    ap.add_argument("corpus")
    ap.add_argument("--markdown", action="store_true")
    ap.add_argument("settings", nargs="*")
    args = ap.parse_args()
    settings = args.settings or DEFAULT_SETTINGS

    groups = {}
    with open(os.path.join(args.corpus, "labels.csv")) as f:
        for row in csv.DictReader(f):
            groups.setdefault((row["lang"], row["task"]), []).append(row)

    header = ["setting"] + ["recall %s" % LEVELS[l] for l in LEVELS] + ["FP honest", "AUC all"] + \
             ["AUC %s" % LEVELS[l] for l in (2, 5)]
    rows = []
    for setting in settings:
        positives = {l: [] for l in LEVELS}
        negatives = []
        for (lang, task), files in sorted(groups.items()):
            scores = similarities(args.krov, os.path.join(args.corpus, lang, task), setting)
            honest = [r["file"] for r in files if r["kind"] == "honest"]
            for r in files:
                if r["kind"] == "copy":
                    positives[int(r["level"])].append(scores.get(frozenset((r["file"], r["original"])), 0.0))
            for i, a in enumerate(honest):
                for b in honest[i + 1:]:
                    negatives.append(scores.get(frozenset((a, b)), 0.0))
        every = [s for l in LEVELS for s in positives[l]]
        row = [setting or "(default)"]
        row += ["%.2f" % (sum(1 for s in positives[l] if s > 0) / len(positives[l])) for l in LEVELS]
        row += ["%.3f" % (sum(1 for s in negatives if s > 0) / len(negatives))]
        row += ["%.3f" % auc(every, negatives)]
        row += ["%.3f" % auc(positives[l], negatives) for l in (2, 5)]
        rows.append(row)
        print(" ".join(row), file=sys.stderr)

    if args.markdown:
        print("| " + " | ".join(header) + " |")
        print("|" + "---|" * len(header))
        for row in rows:
            print("| " + " | ".join("`%s`" % c if i == 0 else c for i, c in enumerate(row)) + " |")
    else:
        w = csv.writer(sys.stdout)
        w.writerow(header)
        w.writerows(rows)


if __name__ == "__main__":
    main()
