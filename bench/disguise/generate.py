#!/usr/bin/env python3
"""Makes a labelled corpus of small student programs, C and Java: honest
solutions of a few tasks, and plagiarised versions of some of them with graded
disguises, to measure how well krov finds copies that were changed.

usage: generate.py OUT_DIR [--seed N] [--honest N] [--originals N]

OUT_DIR/<lang>/<task>/<id>.<ext>   one program per file (one submission each)
OUT_DIR/labels.csv                 file,lang,task,kind,original,level

kind is "honest" or "copy"; a copy names its original and its disguise level:
  1 layout   new indentation, brace style, spacing; comments rewritten
  2 rename   1 + every identifier renamed
  3 literals 2 + data values, sizes and messages changed
  4 reorder  3 + functions and independent declarations reordered
  5 edit     4 + statements inserted and optional ones removed

An honest program picks, for its task, one of several algorithms and then,
independently, its names, layout, comments, optional checks, order and data:
students solving the same task alike, but not copying.
"""
import argparse
import csv
import os
import random
import re

# A program is a list of functions (name, return type, params, body); a body
# is a list of statements: a string, or (header, [statements]) for a block.
# In the text, @role is an identifier (renamed per program), #n a literal
# that a disguise may change; ARR p declares an array parameter, PRINT(e) and
# PRINTS("text", e) print, DECL marks a declaration that may move, OPT a
# statement an author may leave out.

TASKS = {}


def task(name):
    def add(fn):
        TASKS[name] = fn
        return fn
    return add


@task("maximum")
def maximum(r):
    variants = [
        [("int", "@max", "ARR @a, int @n", [
            "int @best = @a[0];",
            ("for (int @i = 1; @i < @n; @i++)", [("if (@a[@i] > @best)", ["@best = @a[@i];"])]),
            "return @best;"])],
        [("int", "@max", "ARR @a, int @n", [
            "int @i = 0;", "int @best = @a[0];",
            ("while (@i < @n)", [("if (@best < @a[@i])", ["@best = @a[@i];"]), "@i = @i + 1;"]),
            "return @best;"])],
        [("int", "@bigger", "int @x, int @y", [("if (@x > @y)", ["return @x;"]), "return @y;"]),
         ("int", "@max", "ARR @a, int @n", [
             "int @best = @a[0];",
             ("for (int @i = 0; @i < @n; ++@i)", ["@best = @bigger(@best, @a[@i]);"]),
             "return @best;"])],
        [("int", "@max", "ARR @a, int @n", [
            ("if (@n == 1)", ["return @a[0];"]),
            "int @rest = @max(@a, @n - 1);",
            "return @a[@n - 1] > @rest ? @a[@n - 1] : @rest;"])],
    ]
    return r.choice(variants), "@max(@data, #COUNT)", "largest"


@task("evens")
def evens(r):
    variants = [
        [("int", "@sumEven", "ARR @a, int @n", [
            "int @total = 0;",
            ("for (int @i = 0; @i < @n; @i++)", [("if (@a[@i] % 2 == 0)", ["@total += @a[@i];"])]),
            "return @total;"])],
        [("int", "@isEven", "int @v", ["return @v % 2 == 0 ? 1 : 0;"]),
         ("int", "@sumEven", "ARR @a, int @n", [
             "int @total = 0;", "int @i = 0;",
             ("while (@i < @n)", [("if (@isEven(@a[@i]) == 1)", ["@total = @total + @a[@i];"]), "@i++;"]),
             "return @total;"])],
        [("int", "@sumEven", "ARR @a, int @n", [
            "int @total = 0;",
            ("for (int @i = @n - 1; @i >= 0; @i--)", ["int @v = @a[@i];",
                                                       ("if (@v % 2 != 0)", ["continue;"]),
                                                       "@total += @v;"]),
            "return @total;"])],
    ]
    return r.choice(variants), "@sumEven(@data, #COUNT)", "sum of even values"


@task("primes")
def primes(r):
    variants = [
        [("int", "@isPrime", "int @k", [
            ("if (@k < 2)", ["return 0;"]),
            ("for (int @d = 2; @d * @d <= @k; @d++)", [("if (@k % @d == 0)", ["return 0;"])]),
            "return 1;"]),
         ("int", "@countPrimes", "int @limit", [
             "int @found = 0;",
             ("for (int @k = 2; @k <= @limit; @k++)", [("if (@isPrime(@k) == 1)", ["@found++;"])]),
             "return @found;"])],
        [("int", "@countPrimes", "int @limit", [
            "int @found = 0;",
            ("for (int @k = 2; @k <= @limit; @k++)", [
                "int @prime = 1;",
                ("for (int @d = 2; @d < @k; @d++)", [("if (@k % @d == 0)", ["@prime = 0;", "break;"])]),
                ("if (@prime == 1)", ["@found = @found + 1;"])]),
            "return @found;"])],
        [("int", "@isPrime", "int @k", [
            "int @d = 2;",
            ("while (@d < @k)", [("if (@k % @d == 0)", ["return 0;"]), "@d++;"]),
            "return @k > 1 ? 1 : 0;"]),
         ("int", "@countPrimes", "int @limit", [
             "int @found = 0;", "int @k = @limit;",
             ("while (@k > 1)", ["@found += @isPrime(@k);", "@k--;"]),
             "return @found;"])],
    ]
    return r.choice(variants), "@countPrimes(#LIMIT)", "primes"


@task("sorting")
def sorting(r):
    variants = [
        [("void", "@sort", "ARR @a, int @n", [
            ("for (int @i = 0; @i < @n - 1; @i++)", [
                ("for (int @j = 0; @j < @n - 1 - @i; @j++)", [
                    ("if (@a[@j] > @a[@j + 1])", ["int @t = @a[@j];", "@a[@j] = @a[@j + 1];",
                                                  "@a[@j + 1] = @t;"])])])])],
        [("void", "@swap", "ARR @a, int @x, int @y", ["int @t = @a[@x];", "@a[@x] = @a[@y];", "@a[@y] = @t;"]),
         ("void", "@sort", "ARR @a, int @n", [
             ("for (int @i = 0; @i < @n; @i++)", [
                 "int @m = @i;",
                 ("for (int @j = @i + 1; @j < @n; @j++)", [("if (@a[@j] < @a[@m])", ["@m = @j;"])]),
                 "@swap(@a, @i, @m);"])])],
        [("void", "@sort", "ARR @a, int @n", [
            ("for (int @i = 1; @i < @n; @i++)", [
                "int @key = @a[@i];", "int @j = @i - 1;",
                ("while (@j >= 0 && @a[@j] > @key)", ["@a[@j + 1] = @a[@j];", "@j--;"]),
                "@a[@j + 1] = @key;"])])],
    ]
    return r.choice(variants), "SORTED", "sorted"


@task("gcd")
def gcd(r):
    variants = [
        [("int", "@gcd", "int @x, int @y", [
            ("while (@y != 0)", ["int @t = @x % @y;", "@x = @y;", "@y = @t;"]), "return @x;"])],
        [("int", "@gcd", "int @x, int @y", [("if (@y == 0)", ["return @x;"]), "return @gcd(@y, @x % @y);"])],
        [("int", "@gcd", "int @x, int @y", [
            ("while (@x != @y)", [("if (@x > @y)", ["@x = @x - @y;"]), ("else", ["@y = @y - @x;"])]),
            "return @x;"])],
    ]
    funcs = r.choice(variants)
    if r.random() < 0.5:
        funcs = funcs + [("int", "@lcm", "int @x, int @y", ["return @x / @gcd(@x, @y) * @y;"])]
    return funcs, "@gcd(#P, #Q)", "gcd"


@task("reverse")
def reverse(r):
    variants = [
        [("void", "@reverse", "ARR @a, int @n", [
            ("for (int @i = 0; @i < @n / 2; @i++)", [
                "int @t = @a[@i];", "@a[@i] = @a[@n - 1 - @i];", "@a[@n - 1 - @i] = @t;"])])],
        [("void", "@reverse", "ARR @a, int @n", [
            "int @lo = 0;", "int @hi = @n - 1;",
            ("while (@lo < @hi)", ["int @t = @a[@lo];", "@a[@lo] = @a[@hi];", "@a[@hi] = @t;",
                                   "@lo++;", "@hi--;"])])],
        [("void", "@reverseRange", "ARR @a, int @lo, int @hi", [
            ("if (@lo >= @hi)", ["return;"]),
            "int @t = @a[@lo];", "@a[@lo] = @a[@hi];", "@a[@hi] = @t;",
            "@reverseRange(@a, @lo + 1, @hi - 1);"])],
    ]
    return r.choice(variants), "REVERSED", "reversed"


NAMES = {
    "max": ["max", "maximum", "findMax", "largest", "getMax", "biggest", "maxOf", "top"],
    "bigger": ["bigger", "larger", "max2", "pick", "greater"],
    "sumEven": ["sumEven", "evenSum", "addEvens", "sumOfEvens", "evens", "total_even"],
    "isEven": ["isEven", "even", "checkEven", "is_even"],
    "isPrime": ["isPrime", "prime", "is_prime", "checkPrime", "testPrime"],
    "countPrimes": ["countPrimes", "primeCount", "count_primes", "numPrimes", "howManyPrimes"],
    "sort": ["sort", "bubble", "sortArray", "order", "mySort", "arrange"],
    "swap": ["swap", "exchange", "swapItems", "flip"],
    "gcd": ["gcd", "euclid", "divisor", "greatestCommon", "ggt"],
    "lcm": ["lcm", "multiple", "leastCommon"],
    "reverse": ["reverse", "flip", "mirror", "reverseArray", "invert"],
    "reverseRange": ["reverseRange", "rev", "flipPart", "mirrorFrom"],
    "a": ["a", "arr", "values", "nums", "list", "data", "xs", "v", "numbers", "items"],
    "n": ["n", "len", "size", "count", "length", "num", "cnt", "total_n"],
    "i": ["i", "k", "idx", "pos", "p", "x1"],
    "j": ["j", "m2", "inner", "q", "jj"],
    "best": ["best", "max", "result", "biggest", "m", "top", "res"],
    "total": ["total", "sum", "acc", "s", "result", "res"],
    "v": ["v", "val", "value", "item", "e", "cur"],
    "k": ["k", "num", "candidate", "c", "number", "z"],
    "d": ["d", "div", "f", "factor", "t2"],
    "limit": ["limit", "upTo", "max_n", "bound", "top", "end"],
    "found": ["found", "count", "primes", "cnt", "hits", "res"],
    "prime": ["prime", "ok", "flag", "isP", "good"],
    "t": ["t", "tmp", "temp", "aux", "swap_", "h"],
    "m": ["m", "minIdx", "smallest", "lo_i", "mi"],
    "key": ["key", "cur", "pivot", "val", "item"],
    "x": ["x", "a1", "first", "p", "u"],
    "y": ["y", "b1", "second", "q", "w"],
    "lo": ["lo", "left", "l", "start", "from"],
    "hi": ["hi", "right", "r", "end", "to"],
    "rest": ["rest", "tail", "other", "sub"],
    "data": ["data", "input", "numbers", "arr", "values", "list"],
    "result": ["result", "answer", "out", "r", "res", "value"],
    "Main": ["Main", "Solution", "Task", "Program", "Exercise", "Homework"],
    "extra": ["dbg", "unused", "counter", "steps", "tmpv"],
    "it": ["it", "w", "ii", "z9"],
}

COMMENTS = [
    "compute the answer", "helper", "main part", "loop over the values", "check the input",
    "TODO: tidy up", "print the result", "the algorithm", "as asked in the exercise", "step two",
]
HEADERS = ["Exercise solution", "Homework 3", "Assignment", "Lab task", "my solution", ""]


def pick_names(r, roles):
    names = {}
    used = set()
    for role in sorted(roles):
        choices = [c for c in NAMES.get(role, [role]) if c not in used] or [role + str(r.randint(2, 99))]
        name = r.choice(choices)
        used.add(name)
        names[role] = name
    return names


def roles_of(funcs, extra_text):
    text = extra_text + repr(funcs)
    return set(re.findall(r"@(\w+)", text)) | {"data", "result", "Main", "extra", "it"}


class Program:
    """What a program is before it is written out: its structure, names,
    literals and style."""

    def __init__(self, r, task_name, lang):
        self.lang = lang
        self.task = task_name
        funcs, call, message = TASKS[task_name](r)
        self.funcs = [(t, n, p, list(b)) for t, n, p, b in funcs]
        self.call = call
        self.names = pick_names(r, roles_of(self.funcs, call))
        self.count = r.randint(5, 9)
        self.literals = {"COUNT": self.count, "LIMIT": r.randint(20, 200), "P": r.randint(12, 99),
                         "Q": r.randint(6, 60)}
        self.data = [r.randint(1, 99) for _ in range(self.count)]
        self.message = r.choice([message, message.capitalize(), "Result", "result:", "Answer"])
        self.style = Style(r)
        self.comments = r.random() < 0.6
        self.header = r.choice(HEADERS)
        self.prototypes = r.random() < 0.3
        self.validate = r.random() < 0.4   # an optional input check in main
        self.order = list(range(len(self.funcs)))
        self.main_first = False
        self.extras = []                   # inserted statements: (function, position, text)
        self.removed = set()
        self.decl_order = [0, 1]
        self.seed = r.random()
        # Habits that differ between students but that a copy keeps.
        self.increment = r.choice(["{v}++", "++{v}", "{v} += 1", "{v} = {v} + 1"])
        self.bound = r.random() < 0.3   # "i <= n - 1" for "i < n"
        self.early = r.random() < 0.3   # a message before the work
        self.spacer = r.random() < 0.5  # blank lines between statements

    def name(self, match):
        return self.names.get(match.group(1), match.group(1))

    def expand(self, text):
        text = re.sub(r"#(\w+)", lambda m: str(self.literals.get(m.group(1), m.group(1))), text)
        if self.lang == "java":
            text = re.sub(r"ARR @(\w+)", r"int[] @\1", text)
        else:
            text = re.sub(r"ARR @(\w+)", r"int @\1[]", text)
        return re.sub(r"@(\w+)", self.name, text)

    def main_body(self):
        data = ", ".join(str(v) for v in self.data)
        decl = ("int[] @data = {%s};" if self.lang == "java" else "int @data[] = {%s};") % data
        body = []
        decls = [decl, "int @extra = 0;"]
        for k in self.decl_order:
            body.append(decls[k])
        if self.early:
            body.append('PRINTS("start", #COUNT)')
        if self.validate:
            body.append(("if (#COUNT <= 0)", ["PRINTS(\"no values\", 0)", "return" + ("" if self.lang == "java" else " 1") + ";"]))
        if self.call == "SORTED" or self.call == "REVERSED":
            fn = "@sort" if self.call == "SORTED" else ("@reverse" if "reverse" in self.names else "@reverseRange")
            args = "(@data, #COUNT)" if fn != "@reverseRange" else "(@data, 0, #COUNT - 1)"
            body.append(fn + args + ";")
            body.append(("for (int @it = 0; @it < #COUNT; @it++)", ["PRINT(@data[@it])"]))
        else:
            body.append("int @result = " + self.call + ";")
            body.append("PRINTS(\"%s\", @result)" % self.message)
        body.append("@extra++;")
        return body

    def habits(self, text):
        text = re.sub(r"(@\w+)(\+\+|\+ 1)(?=[;)])",
                      lambda m: self.increment.format(v=m.group(1)) if m.group(2) == "++" else m.group(0), text)
        text = re.sub(r"\+\+(@\w+)(?=[;)])", lambda m: self.increment.format(v=m.group(1)), text)
        if self.bound:
            text = re.sub(r"< (@\w+)(?=;)", r"<= \1 - 1", text)
        return text

    def statement(self, text):
        text = self.expand(self.habits(text))
        m = re.match(r'PRINTS\("(.*)", (.*)\)$', text)
        if m:
            if self.lang == "java":
                return 'System.out.println("%s " + %s);' % (m.group(1), m.group(2))
            return 'printf("%s %%d\\n", %s);' % (m.group(1), m.group(2))
        m = re.match(r"PRINT\((.*)\)$", text)
        if m:
            if self.lang == "java":
                return "System.out.println(%s);" % m.group(1)
            return 'printf("%%d\\n", %s);' % m.group(1)
        return text

    def render(self, r):
        st = self.style
        out = []
        if self.header:
            out.append(st.comment(self.header))
        if self.lang == "c":
            out.append("#include <stdio.h>")
            out.append("")
        else:
            out.append("public class %s %s" % (self.names["Main"], st.open_brace(0)[0]))
        depth = 0 if self.lang == "c" else 1
        funcs = [self.funcs[k] for k in self.order]
        main = ("int" if self.lang == "c" else "void", "main", "void" if self.lang == "c" else "String[] args",
                self.main_body())
        ordered = [main] + funcs if self.main_first else funcs + [main]
        if self.lang == "c" and (self.prototypes or self.main_first):
            for t, n, p, _ in funcs:
                out.append("%s %s(%s);" % (t, self.expand(n), self.expand(p)))
            out.append("")
        for fi, (t, n, p, body) in enumerate(ordered):
            if self.comments and r.random() < 0.7:
                out.append(st.indent(depth) + st.comment(r.choice(COMMENTS)))
            prefix = "" if self.lang == "c" else ("public static " if n == "main" else "static ")
            head = "%s%s %s(%s)" % (prefix, t, self.expand(n), self.expand(p))
            self.block(out, head, self.with_edits(fi, body, n), depth, r)
            out.append("")
        if self.lang == "java":
            out.append("}")
        return "\n".join(out) + "\n"

    def with_edits(self, fi, body, name):
        body = [s for k, s in enumerate(body) if (name, k) not in self.removed]
        for (fname, pos, text) in self.extras:
            if fname == name:
                body.insert(min(pos, len(body) - (1 if body and isinstance(body[-1], str) and body[-1].startswith("return") else 0)), text)
        return body

    def block(self, out, head, body, depth, r):
        st = self.style
        lines = st.open_block(head, depth)
        out.extend(lines)
        for s in body:
            if isinstance(s, tuple):
                self.block(out, self.expand(self.habits(s[0])), s[1], depth + 1, r)
            else:
                line = st.indent(depth + 1) + st.space(self.statement(s))
                if self.comments and r.random() < 0.12:
                    line += "  " + st.comment(r.choice(COMMENTS))
                out.append(line)
        out.append(st.indent(depth) + "}")


class Style:
    def __init__(self, r):
        self.unit = r.choice(["    ", "  ", "\t", "   "])
        self.allman = r.random() < 0.35
        self.tight = r.random() < 0.3       # no blanks around = and operators
        self.line_comments = r.random() < 0.7

    def indent(self, depth):
        return self.unit * depth

    def comment(self, text):
        return "// " + text if self.line_comments else "/* " + text + " */"

    def open_brace(self, depth):
        return ["{"]

    def open_block(self, head, depth):
        head = self.space(head)
        if self.allman:
            return [self.indent(depth) + head, self.indent(depth) + "{"]
        return [self.indent(depth) + head + " {"]

    def space(self, text):
        if not self.tight:
            return text
        return re.sub(r" ([=<>+\-*/%]=?|==|!=|&&) ", r"\1", text)


# ----- disguises -------------------------------------------------------------

def disguise(original, level, r, task_name, lang):
    p = Program(random.Random(original.seed), task_name, lang)   # same structure as the original
    p.__dict__.update({k: (list(v) if isinstance(v, list) else (dict(v) if isinstance(v, dict) else v))
                       for k, v in original.__dict__.items()})
    # 1: layout and comments
    p.style = Style(r)
    while (p.style.unit, p.style.allman, p.style.tight) == (original.style.unit, original.style.allman,
                                                           original.style.tight):
        p.style = Style(r)
    p.comments = not original.comments or r.random() < 0.5
    p.header = r.choice(HEADERS)
    if level >= 2:
        fresh = pick_names(r, set(p.names))
        for role in p.names:
            if fresh[role] == p.names[role]:
                fresh[role] = fresh[role] + "_"
        p.names = fresh
    if level >= 3:
        p.data = [v + r.randint(1, 9) for v in p.data]
        p.literals = {k: v + r.randint(1, 5) for k, v in p.literals.items()}
        p.literals["COUNT"] = p.count  # the data still has this many values
        p.message = r.choice(["Output", "value", "the answer is", "=>", "res"])
    if level >= 4:
        r.shuffle(p.order)
        p.main_first = r.random() < 0.5
        p.prototypes = True
        p.decl_order = [1, 0]
    if level >= 5:
        p.validate = not original.validate
        for t, n, _, body in p.funcs + [(None, "main", None, p.main_body())]:
            # Statements that are valid anywhere: a trace print or two.
            for _ in range(r.randint(1, 2)):
                first = 2 if n == "main" else 0
                p.extras.append((n, r.randint(first, max(first, len(body))),
                                 r.choice(['PRINTS("step", %d)' % r.randint(1, 9), "PRINT(%d)" % r.randint(0, 99)])))
            # drop a plain assignment now and then
            simple = [k for k, s in enumerate(body) if isinstance(s, str) and "=" in s
                      and "return" not in s and "int " not in s]
            if simple and r.random() < 0.5:
                p.removed.add((n, r.choice(simple)))
    return p


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--seed", type=int, default=14)
    ap.add_argument("--honest", type=int, default=30, help="honest programs per task and language")
    ap.add_argument("--originals", type=int, default=6, help="originals copied per task and language")
    args = ap.parse_args()
    r = random.Random(args.seed)
    rows = []
    for lang, ext in (("c", "c"), ("java", "java")):
        for task_name in TASKS:
            folder = os.path.join(args.out, lang, task_name)
            os.makedirs(folder, exist_ok=True)
            honest = []
            for h in range(args.honest):
                prog = Program(r, task_name, lang)
                fid = "h%03d" % h
                honest.append((fid, prog))
                write(folder, fid, ext, prog.render(random.Random(r.random())))
                rows.append((fid, lang, task_name, "honest", "", 0))
            for o in range(args.originals):
                ofid, original = honest[o]
                for level in range(1, 6):
                    copy = disguise(original, level, random.Random(r.random()), task_name, lang)
                    fid = "c%03d_l%d" % (o, level)
                    write(folder, fid, ext, copy.render(random.Random(r.random())))
                    rows.append((fid, lang, task_name, "copy", ofid, level))
    with open(os.path.join(args.out, "labels.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["file", "lang", "task", "kind", "original", "level"])
        w.writerows(rows)


def write(folder, fid, ext, text):
    # Java wants a file named after its public class; one folder per program
    # keeps both, and is one submission.
    sub = os.path.join(folder, fid)
    os.makedirs(sub, exist_ok=True)
    name = "Main.java" if ext == "java" else "main.c"
    if ext == "java":
        cls = re.search(r"public class (\w+)", text).group(1)
        name = cls + ".java"
    with open(os.path.join(sub, name), "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
