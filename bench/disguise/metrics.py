"""Ranking figures shared by the evaluations: ROC AUC and recall at a fixed
rate of false positives, from the scores of copy pairs (positives) and of
honest pairs (negatives); and the pair scores krov gives a folder of
submissions."""

import csv
import json
import os
import subprocess
import sys


def similarities(krov, folder, setting, field="similarity"):
    """Every pair of submissions of the folder with krov's score for it
    (`field` of the JSON pairs), keyed by the pair of submission names."""
    args = [krov] + setting.split() + ["--submissions", "--pairs=1000000", "--format=json", "-r", "-+",
                                       folder + "/"]
    report = json.loads(subprocess.run(args, capture_output=True, check=True).stdout)
    scores = {}
    for pair in report.get("pairs", []):
        a = os.path.basename(pair["a"].rstrip("/"))
        b = os.path.basename(pair["b"].rstrip("/"))
        scores[frozenset((a, b))] = pair[field]
    return scores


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


def recall_at_fpr(positives, negatives, rate):
    """Share of positives a reader finds going down the ranking until the
    honest pairs passed exceed `rate` of all honest pairs: a positive counts
    when it scores above the (floor(rate * negatives) + 1)-th best honest
    pair, and above 0 (a pair never listed is never found)."""
    if not positives or not negatives:
        return float("nan")
    ranked = sorted(negatives, reverse=True)
    allowed = int(rate * len(ranked))
    bar = max(ranked[allowed] if allowed < len(ranked) else 0.0, 0.0)
    return sum(1 for s in positives if s > bar) / len(positives)


def figures(positives, negatives):
    """(AUC, recall at 1 % FPR, recall at 5 % FPR)."""
    return (auc(positives, negatives), recall_at_fpr(positives, negatives, 0.01),
            recall_at_fpr(positives, negatives, 0.05))


def print_table(header, rows, markdown):
    """The figures as a Markdown table (settings in code quotes) or as CSV."""
    if markdown:
        print("| " + " | ".join(header) + " |")
        print("|" + "---|" * len(header))
        for row in rows:
            print("| " + " | ".join("`%s`" % c if i == 0 else c for i, c in enumerate(row)) + " |")
    else:
        w = csv.writer(sys.stdout)
        w.writerow(header)
        w.writerows(rows)
