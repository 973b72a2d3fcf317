#!/usr/bin/env python3
"""Writes a deterministic tree of C and Java files with planted copies.

usage: generate_tree.py OUT_DIR [FILES [LINES]]

About FILES files (default 20,000) and LINES lines in all (default 5,000,000),
in folders of 100 files. Every 10th file takes blocks of 10 to 60 lines from
earlier files, re-indented and with other comments, so the search finds
thousands of shared fragments; the rest is random but plausible code.
"""
import os
import random
import sys

WORDS = ("count index value total buffer result node item size length offset "
         "left right next prev head tail key data sum max min flag state").split()
TYPES = ("int", "long", "double", "char*", "size_t", "bool")


def statement(rng):
    a, b, c = rng.choice(WORDS), rng.choice(WORDS), rng.choice(WORDS)
    n = rng.randrange(1000)
    kind = rng.randrange(8)
    if kind == 0:
        return f"{rng.choice(TYPES)} {a}{n} = {b} + {c} * {n};"
    if kind == 1:
        return f"if ({a}{n} > {b}) {{ {c} = {a}{n} - {n}; }}"
    if kind == 2:
        return f"for (int i = 0; i < {a}; ++i) {b}[i] += {c}{n};"
    if kind == 3:
        return f"{a}_{b}({c}, {n}, \"{a} {n}\");"
    if kind == 4:
        return f"// {a} {b} {c} {n}"
    if kind == 5:
        return f"while ({a}{n} != {b}) {a}{n} = {c}[{a}{n}];"
    if kind == 6:
        return ""
    return f"return {a}{n} % {n + 1};"


def main():
    out = sys.argv[1]
    files = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    lines_total = int(sys.argv[3]) if len(sys.argv) > 3 else 5000000
    per_file = max(1, lines_total // files)
    rng = random.Random(20261216)
    kept = []  # bodies of earlier files to copy from
    for f in range(files):
        folder = os.path.join(out, f"d{f // 100:04d}")
        os.makedirs(folder, exist_ok=True)
        java = f % 3 == 2
        name = os.path.join(folder, f"f{f:06d}.{'java' if java else 'c'}")
        body = []
        target = rng.randrange(per_file // 2, per_file * 3 // 2 + 1)
        while len(body) < target:
            if f % 10 == 9 and kept and rng.randrange(4) == 0:
                source = rng.choice(kept)
                start = rng.randrange(max(1, len(source) - 10))
                block = source[start:start + rng.randrange(10, 61)]
                body.append("/* borrowed */")
                body.extend("    " + line.strip() for line in block)
            else:
                body.append("    " * rng.randrange(3) + statement(rng))
        if f % 50 == 0:
            kept.append(body)
        with open(name, "w") as handle:
            handle.write("\n".join(body) + "\n")


if __name__ == "__main__":
    main()
