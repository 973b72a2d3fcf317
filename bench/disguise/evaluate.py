#!/usr/bin/env python3
"""Scores krov on a corpus of generate.py: for each setting, the ROC AUC of
the similarity score (copy-original pairs against pairs of honest programs;
a pair krov does not list scores 0), the recall at 1 % and 5 % false
positives (copies ranked above all but that share of the honest pairs), and
the AUC of each disguise level.

usage: evaluate.py KROV CORPUS [--markdown] [--score FIELD] [-- SETTING...]

A SETTING is the options of one run, as one word: "-4 --ignore-identifiers".
Every run adds --submissions (each program is one), --pairs, -r and the
JSON format; each task and language is searched on its own.
"""
import argparse
import csv
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from metrics import auc, print_table, recall_at_fpr, similarities  # noqa: E402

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

LEVELS = {1: "layout", 2: "+rename", 3: "+literals", 4: "+reorder", 5: "+insert", 6: "+refactor"}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("krov")
    ap.add_argument("corpus")
    ap.add_argument("--markdown", action="store_true")
    ap.add_argument("--score", default="similarity", help="the pair figure that ranks (JSON field)")
    argv = sys.argv[1:]
    cut = argv.index("--") if "--" in argv else len(argv)
    args = ap.parse_args(argv[:cut])
    settings = argv[cut + 1:] or DEFAULT_SETTINGS

    groups = {}
    with open(os.path.join(args.corpus, "labels.csv")) as f:
        for row in csv.DictReader(f):
            groups.setdefault((row["lang"], row["task"]), []).append(row)
    levels = sorted({int(r["level"]) for rows in groups.values() for r in rows if r["kind"] == "copy"})

    header = ["setting", "AUC", "R@1%", "R@5%"] + ["AUC %s" % LEVELS[l] for l in levels]
    rows = []
    for setting in settings:
        positives = {l: [] for l in levels}
        negatives = []
        for (lang, task), files in sorted(groups.items()):
            scores = similarities(args.krov, os.path.join(args.corpus, lang, task), setting, args.score)
            honest = [r["file"] for r in files if r["kind"] == "honest"]
            for r in files:
                if r["kind"] == "copy":
                    positives[int(r["level"])].append(scores.get(frozenset((r["file"], r["original"])), 0.0))
            for i, a in enumerate(honest):
                for b in honest[i + 1:]:
                    negatives.append(scores.get(frozenset((a, b)), 0.0))
        every = [s for l in levels for s in positives[l]]
        row = [setting or "(default)", "%.3f" % auc(every, negatives)]
        row += ["%.3f" % recall_at_fpr(every, negatives, rate) for rate in (0.01, 0.05)]
        row += ["%.3f" % auc(positives[l], negatives) for l in levels]
        rows.append(row)
        print(" ".join(row), file=sys.stderr)

    print_table(header, rows, args.markdown)


if __name__ == "__main__":
    main()
