#!/usr/bin/env python3
"""Scores krov on ConPlag, labelled pairs of Java contest solutions that
nobody here wrote, as a teacher uses krov: one run per task over all of
that task's submissions with --submissions, each labelled pair scored by
its similarity in the pair figures (JSON --pairs); a pair krov does not
list scores 0. Prints ROC AUC and recall at 1 % and 5 % false positives for
the train, validation and test splits apart (tune on the first two only).

usage: conplag.py KROV [--data DIR] [--splits LIST] [--markdown] [-- SETTING...]

A SETTING is the options of one run, as one word: "-i -20 --ignore-identifiers".

ConPlag names no task. Every labelled pair is two solutions of one
problem, so a connected component of the graph of a split's labelled pairs
is one problem's submissions, and one run (grouping looks at which pairs
exist, never at their labels). With --grouping=all the components are those
of all splits' pairs together: fewer, larger runs, each scoring the pairs of
every split. Each program is written to WORK/<split>/<task>/<its
name>/Main.java; the programs stay outside the project.
"""
import argparse
import csv
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from metrics import figures, print_table, similarities  # noqa: E402

SPLITS = ("train", "validation", "test")
DEFAULT_SETTINGS = [
    "--ignore-identifiers --ignore-literals -6",
    "--ignore-identifiers --ignore-literals -i -20",
]
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DATA = os.path.normpath(os.path.join(HERE, "..", "..", "..", "shared", "datasets", "conplag"))


def load(data):
    """(programs by name, labelled pairs as (split, a, b, label)). A name
    seen with two texts (they differ by a byte or two) keeps its first."""
    csv.field_size_limit(1 << 30)
    programs = {}
    pairs = []
    for split in SPLITS:
        with open(os.path.join(data, split + ".csv"), newline="") as f:
            for row in csv.DictReader(f):
                a, b = row["filename_1"], row["filename_2"]
                programs.setdefault(a, row["code_1"])
                programs.setdefault(b, row["code_2"])
                pairs.append((split, a, b, int(row["labels"])))
    return programs, pairs


def tasks(programs, pairs):
    """Connected components of the pair graph: lists of program names."""
    names = {a for _, a, _, _ in pairs} | {b for _, _, b, _ in pairs}
    parent = {name: name for name in names}

    def root(x):
        while parent[x] != x:
            parent[x] = parent[parent[x]]
            x = parent[x]
        return x

    for _, a, b, _ in pairs:
        parent[root(a)] = root(b)
    groups = {}
    for name in sorted(names):
        groups.setdefault(root(name), []).append(name)
    return sorted(groups.values(), key=lambda g: (-len(g), g[0]))


def write_tasks(work, programs, groups):
    """Writes every task's programs; returns {task folder: names}."""
    folders = {}
    for k, names in enumerate(groups):
        folder = os.path.join(work, "t%03d" % k)
        for name in names:
            os.makedirs(os.path.join(folder, name), exist_ok=True)
            path = os.path.join(folder, name, "Main.java")
            if not os.path.exists(path):
                with open(path, "w") as f:
                    f.write(programs[name])
        folders[folder] = names
    return folders


def evaluate(score_of, pairs, splits):
    """score_of(a, b) -> score; returns {split: (AUC, R@1%, R@5%)}."""
    out = {}
    for split in splits:
        pos = [score_of(a, b) for s, a, b, label in pairs if s == split and label == 1]
        neg = [score_of(a, b) for s, a, b, label in pairs if s == split and label == 0]
        out[split] = figures(pos, neg)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("krov")
    ap.add_argument("--data", default=DEFAULT_DATA)
    ap.add_argument("--work", help="where the programs are written (default: a temporary folder)")
    ap.add_argument("--splits", default=",".join(SPLITS), help="comma-separated; tune on train,validation")
    ap.add_argument("--score", default="similarity", help="the pair figure that ranks (JSON field)")
    ap.add_argument("--grouping", choices=("split", "all"), default="split",
                    help="tasks from each split's pairs (default) or from the pairs of all splits")
    ap.add_argument("--markdown", action="store_true")
    argv = sys.argv[1:]
    cut = argv.index("--") if "--" in argv else len(argv)
    args = ap.parse_args(argv[:cut])
    args.settings = argv[cut + 1:]
    splits = [s for s in args.splits.split(",") if s]
    settings = args.settings or DEFAULT_SETTINGS
    programs, pairs = load(args.data)
    if args.grouping == "all":
        runs = [(split, tasks(programs, pairs)) for split in ["all"]]
    else:
        runs = [(split, tasks(programs, [p for p in pairs if p[0] == split])) for split in splits]
    with tempfile.TemporaryDirectory() as temp:
        work = args.work or temp
        folders = {}  # task folder -> (split it scores, or "all"; its programs)
        for split, groups in runs:
            for folder, names in write_tasks(os.path.join(work, split), programs, groups).items():
                folders[folder] = (split, names)
            print("%s: %d programs in %d tasks (largest %d)" %
                  (split, sum(len(g) for g in groups), len(groups), len(groups[0])), file=sys.stderr)
        header = ["setting"] + ["%s %s" % (s, f) for s in splits for f in ("AUC", "R@1%", "R@5%")]
        rows = []
        for setting in settings:
            scores = {}
            for folder, (split, _) in folders.items():
                for key, score in similarities(args.krov, folder, setting, args.score).items():
                    scores[(split, key)] = score
            result = {}
            for split in splits:
                run = "all" if args.grouping == "all" else split
                result.update(evaluate(lambda a, b: scores.get((run, frozenset((a, b))), 0.0), pairs, [split]))
            row = [setting] + ["%.3f" % v for s in splits for v in result[s]]
            rows.append(row)
            print(" ".join(row), file=sys.stderr)
    print_table(header, rows, args.markdown)


if __name__ == "__main__":
    main()
