#!/usr/bin/env python3
"""The largest data sets of a krov JSON report, one line each: rank, places,
files, characters in all, what their text is, and its first line as written.

usage: top_data_sets.py REPORT.json [COUNT]

What the text is, read from the representative place's own lines:
  imports    most of its code lines only bring in other code (#include,
             import, package, using, uses, Imports)
  generated  its file says it was generated (a parser, a lexer, a table)
  data       most of its code lines are literal data: strings, numbers,
             character tables, resource bundles
  code       anything else
The class is a first reading for a person to check, not a verdict.
"""
import json
import re
import sys

IMPORT_LINE = re.compile(
    r"^\s*(#\s*(include|include_next|import)\b|import\b|package\b|using\b|global\s+using\b|"
    r"uses\b|imports\b|namespace\b[^{]*$)", re.IGNORECASE)
GENERATED = re.compile(rb"generated|DO NOT EDIT|A Bison parser|lex\.yy\.c|flex", re.IGNORECASE)
DATA_LINE = re.compile(r"""^\s*[{(]?\s*(("([^"\\]|\\.)*"|'[^']*'|-?(0x)?[0-9a-fA-F]+[uUlL]*|null|true|false)\s*[,+;})]*\s*)+(/[*/].*)?$""")
# Lines that carry no code of their own: blank, braces, comment text.
NO_CODE = re.compile(r"^\s*([{}();]*|//.*|/?\*.*|.*\*/)\s*$")


def place_text(place):
    try:
        with open(place["path"], "rb") as f:
            raw = f.read()
    except OSError:
        return b"", []
    lines = raw.decode("utf-8", "replace").split("\n")
    head = b"\n".join(raw.split(b"\n")[:30])
    return head, lines[place["line"] - 1:place["endLine"]]


def classify(head, lines):
    code = [l for l in lines if not NO_CODE.match(l)]
    if not code:
        return "code", ""
    first = code[0].strip()
    if sum(1 for l in code if IMPORT_LINE.match(l)) * 2 >= len(code):
        return "imports", first
    if GENERATED.search(head):
        return "generated", first
    if sum(1 for l in code if DATA_LINE.match(l)) * 2 >= len(code):
        return "data", first
    return "code", first


def main():
    report = json.load(open(sys.argv[1], "rb"))
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    summary = report["summary"]
    print(f"data sets {summary['dataSetsFound']}, left out as widespread "
          f"{summary.get('dataSetsLeftOutWidespread', '-')}")
    print(f"{'#':>3} {'places':>6} {'files':>5} {'chars':>8} {'class':8} first line")
    kinds = {}
    for rank, data_set in enumerate(report["dataSets"][:count], 1):
        places = data_set["places"]
        files = len({p["path"] for p in places})
        biggest = max(places, key=lambda p: p["chars"])
        kind, first = classify(*place_text(biggest))
        kinds[kind] = kinds.get(kind, 0) + 1
        print(f"{rank:>3} {len(places):>6} {files:>5} {data_set['totalChars']:>8} {kind:8} {first[:60]}")
    print("classes: " + ", ".join(f"{k} {v}" for k, v in sorted(kinds.items())))
    # Over every data set: how many are import blocks, and where the first is.
    import_ranks = [rank for rank, data_set in enumerate(report["dataSets"], 1)
                    if classify(*place_text(max(data_set["places"], key=lambda p: p["chars"])))[0]
                    == "imports"]
    widest = max((len({p["path"] for p in d["places"]}) for d in report["dataSets"]), default=0)
    print(f"all data sets: {len(import_ranks)} import blocks"
          + (f", the first at rank {import_ranks[0]}" if import_ranks else "")
          + f"; the widest lies in {widest} files")


if __name__ == "__main__":
    main()
