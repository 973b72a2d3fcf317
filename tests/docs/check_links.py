#!/usr/bin/env python3
"""Every relative link of the project's Markdown pages leads somewhere.

Usage: check_links.py SOURCE_DIR. Reads README.md and docs/*.md; for each
link or image that is not a URL, the file must exist and, when the link
names a heading (#anchor), the page it leads to must have that heading, by
the rule GitHub uses to make anchors of headings. Text in code blocks and
code spans is not read for links.
"""
import pathlib
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")


def outside_code_blocks(text):
    """The lines of the page that are not in fenced or indented code blocks."""
    kept, fenced = [], False
    for line in text.splitlines():
        if line.startswith("```"):
            fenced = not fenced
        elif not fenced and not line.startswith("    "):
            kept.append(line)
    return kept


def anchors(page):
    """The anchors of a page's headings (a code span's text stays in them)."""
    found = set()
    for line in outside_code_blocks(page.read_text(encoding="utf-8")):
        heading = re.match(r"#+\s+(.*)", line)
        if heading:
            slug = re.sub(r"[^\w\- ]", "", heading.group(1).strip().lower())
            found.add(slug.replace(" ", "-"))
    return found


def main(root):
    root = pathlib.Path(root).resolve()
    pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    broken = []
    for page in pages:
        lines = outside_code_blocks(page.read_text(encoding="utf-8"))
        prose = re.sub(r"`[^`]*`", "", "\n".join(lines))
        for target in LINK.findall(prose):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            dest = (page.parent / path).resolve() if path else page
            where = f"{page.relative_to(root)}: {target}"
            if not dest.exists():
                broken.append(f"{where}: no such file")
            elif anchor and anchor not in anchors(dest):
                broken.append(f"{where}: no such heading")
    for line in broken:
        print("FAIL:", line)
    print(f"{len(pages)} pages read, {len(broken)} broken link(s)")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
