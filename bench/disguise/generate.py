#!/usr/bin/env python3
"""Makes a labelled corpus of small student programs, C and Java: honest
solutions of a few tasks, and plagiarised versions of some of them with graded
disguises, to measure how well krov finds copies that were changed.

usage: generate.py OUT_DIR [--seed N] [--honest N] [--originals N] [--tasks N] [--levels N]
                   [--langs c,java]

A class of 4,000 for timing: --langs c --tasks 1 --honest 3820 --originals 30

OUT_DIR/<lang>/<task>/<id>/<file>  one program per folder (one submission each)
OUT_DIR/labels.csv                 file,lang,task,kind,original,level

kind is "honest" or "copy"; a copy names its original and its disguise level
(each level adds to the ones before):
  1 layout    indentation, braces, spacing and blank lines; comments rewritten
  2 rename    every identifier renamed
  3 literals  data values, sizes and messages changed
  4 reorder   functions, prototypes and independent statements moved
  5 insert    statements inserted (traces, unused variables, idle checks),
              optional ones removed
  6 refactor  idioms rewritten: for and while, i++ and i += 1, compound
              assignments, if and ?:, where declarations go, comparisons
              turned round

Every honest program is written on its own: for its task it picks a way
(the usual algorithms, the popular ones more often), then, each on its own,
whether it splits the work into helpers, how it gets its data (written in, or
read), whether it checks the input, how it prints, and a dozen habits (loop
form, increments, compound assignments, braces around one statement, where
declarations go, ...), each habit as often as students have it. Students who
make the popular choices write programs that are the same once names and
numbers are masked, as they do in real classes.
"""
import argparse
import csv
import os
import random
import re

# ----- the programs ---------------------------------------------------------
#
# A function is (return type, name, params, body). A body is a list of
# statements:
#   ("decl", var, expr)            int var = expr;   (expr None: int var;)
#   ("set", var, expr)             var = expr;
#   ("add", var, op, expr)         var op= expr;     (or var = var op expr)
#   ("inc", var) / ("dec", var)    var++ / var--     (in the program's habit)
#   ("for", var, start, end, body) counting loop var = start .. end - 1
#   ("down", var, start, body)     counting loop var = start .. 0
#   ("while", cond, body)
#   ("if", cond, body, else_body)  else_body may be None
#   ("better", var, expr, op)      if (expr op var) var = expr;  (or ?:)
#   ("ret", expr) / ("break",) / ("cont",) / ("print", text, expr)
#   ("text", line)                 written as it is (ends with ;)
# In expressions @role is an identifier (renamed per program), #NAME a
# literal, "ARR @a" an array parameter; C syntax, valid in Java too.

TASKS = {}


def task(name):
    def add(fn):
        TASKS[name] = fn
        return fn
    return add


def weighted(r, choices):
    total = sum(w for w, _ in choices)
    x = r.random() * total
    for w, c in choices:
        x -= w
        if x < 0:
            return c
    return choices[-1][1]


ARRAY_PARAMS = "ARR @a, int @n"


@task("maximum")
def maximum(r, p):
    way = weighted(r, [(5, "scan"), (2, "scan0"), (1, "helper"), (1, "recursive"), (1, "index")])
    if way == "scan":
        funcs = [("int", "@max", ARRAY_PARAMS, [
            ("decl", "@best", "@a[0]"),
            ("for", "@i", "1", "@n", [("better", "@best", "@a[@i]", ">")]),
            ("ret", "@best")])]
    elif way == "scan0":
        funcs = [("int", "@max", ARRAY_PARAMS, [
            ("decl", "@best", "@a[0]"),
            ("for", "@i", "0", "@n", [("if", "@a[@i] > @best", [("set", "@best", "@a[@i]")], None)]),
            ("ret", "@best")])]
    elif way == "helper":
        funcs = [("int", "@bigger", "int @x, int @y", [("if", "@x > @y", [("ret", "@x")], None), ("ret", "@y")]),
                 ("int", "@max", ARRAY_PARAMS, [
                     ("decl", "@best", "@a[0]"),
                     ("for", "@i", "1", "@n", [("set", "@best", "@bigger(@best, @a[@i])")]),
                     ("ret", "@best")])]
    elif way == "recursive":
        funcs = [("int", "@max", ARRAY_PARAMS, [
            ("if", "@n == 1", [("ret", "@a[0]")], None),
            ("decl", "@rest", "@max(@a, @n - 1)"),
            ("if", "@a[@n - 1] > @rest", [("ret", "@a[@n - 1]")], None),
            ("ret", "@rest")])]
        p.recursive = True
    else:
        funcs = [("int", "@max", ARRAY_PARAMS, [
            ("decl", "@m", "0"),
            ("for", "@i", "1", "@n", [("if", "@a[@i] > @a[@m]", [("set", "@m", "@i")], None)]),
            ("ret", "@a[@m]")])]
    return funcs, ("value", "@max(@data, #COUNT)", "largest")


@task("evens")
def evens(r, p):
    way = weighted(r, [(6, "for"), (2, "while"), (1, "helper"), (1, "continue")])
    if way == "for":
        funcs = [("int", "@sumEven", ARRAY_PARAMS, [
            ("decl", "@total", "0"),
            ("for", "@i", "0", "@n", [("if", "@a[@i] % 2 == 0", [("add", "@total", "+", "@a[@i]")], None)]),
            ("ret", "@total")])]
    elif way == "while":
        funcs = [("int", "@sumEven", ARRAY_PARAMS, [
            ("decl", "@total", "0"), ("decl", "@i", "0"),
            ("while", "@i < @n", [("if", "@a[@i] % 2 == 0", [("add", "@total", "+", "@a[@i]")], None),
                                  ("inc", "@i")]),
            ("ret", "@total")])]
    elif way == "helper":
        funcs = [("int", "@isEven", "int @v", [("if", "@v % 2 == 0", [("ret", "1")], None), ("ret", "0")]),
                 ("int", "@sumEven", ARRAY_PARAMS, [
                     ("decl", "@total", "0"),
                     ("for", "@i", "0", "@n", [("if", "@isEven(@a[@i]) == 1", [("add", "@total", "+", "@a[@i]")],
                                                None)]),
                     ("ret", "@total")])]
    else:
        funcs = [("int", "@sumEven", ARRAY_PARAMS, [
            ("decl", "@total", "0"),
            ("for", "@i", "0", "@n", [("if", "@a[@i] % 2 != 0", [("cont",)], None),
                                      ("add", "@total", "+", "@a[@i]")]),
            ("ret", "@total")])]
    return funcs, ("value", "@sumEven(@data, #COUNT)", "sum of even values")


@task("primes")
def primes(r, p):
    way = weighted(r, [(5, "helper"), (2, "flag"), (1, "half"), (1, "sieve")])
    if way == "helper":
        funcs = [("int", "@isPrime", "int @k", [
            ("if", "@k < 2", [("ret", "0")], None),
            ("for", "@d", "2", "@k", [("if", "@k % @d == 0", [("ret", "0")], None)]),
            ("ret", "1")]),
            ("int", "@countPrimes", "int @limit", [
                ("decl", "@found", "0"),
                ("for", "@k", "2", "@limit + 1", [("if", "@isPrime(@k) == 1", [("inc", "@found")], None)]),
                ("ret", "@found")])]
        if r.random() < 0.4:  # stops at the square root
            funcs[0][3][1:2] = [("decl", "@d", "2"),
                                ("while", "@d * @d <= @k", [("if", "@k % @d == 0", [("ret", "0")], None),
                                                            ("inc", "@d")])]
    elif way == "flag":
        funcs = [("int", "@countPrimes", "int @limit", [
            ("decl", "@found", "0"),
            ("for", "@k", "2", "@limit + 1", [
                ("decl", "@prime", "1"),
                ("for", "@d", "2", "@k", [("if", "@k % @d == 0", [("set", "@prime", "0"), ("break",)], None)]),
                ("if", "@prime == 1", [("inc", "@found")], None)]),
            ("ret", "@found")])]
    elif way == "half":
        funcs = [("int", "@isPrime", "int @k", [
            ("for", "@d", "2", "@k / 2 + 1", [("if", "@k % @d == 0", [("ret", "0")], None)]),
            ("ret", "1")]),
            ("int", "@countPrimes", "int @limit", [
                ("decl", "@found", "0"),
                ("for", "@k", "2", "@limit + 1", [("if", "@isPrime(@k) == 1", [("inc", "@found")], None)]),
                ("ret", "@found")])]
    else:
        funcs = [("int", "@countPrimes", "int @limit", [
            ("text", "ARRDECL @composite #SIEVE;"),
            ("decl", "@found", "0"),
            ("for", "@k", "2", "@limit + 1", [
                ("if", "@composite[@k] == 0", [
                    ("inc", "@found"),
                    ("for", "@m", "2 * @k", "@limit + 1", [("set", "@composite[@m]", "1")])], None)]),
            ("ret", "@found")])]
        p.sieve = True
    return funcs, ("value", "@countPrimes(#LIMIT)", "primes")


@task("sorting")
def sorting(r, p):
    way = weighted(r, [(5, "bubble"), (2, "selection"), (2, "insertion"), (1, "swap")])
    if way == "bubble":
        funcs = [("void", "@sort", ARRAY_PARAMS, [
            ("for", "@i", "0", "@n - 1", [
                ("for", "@j", "0", "@n - 1 - @i", [
                    ("if", "@a[@j] > @a[@j + 1]", [("decl", "@t", "@a[@j]"), ("set", "@a[@j]", "@a[@j + 1]"),
                                                   ("set", "@a[@j + 1]", "@t")], None)])])])]
    elif way == "selection":
        funcs = [("void", "@sort", ARRAY_PARAMS, [
            ("for", "@i", "0", "@n - 1", [
                ("decl", "@m", "@i"),
                ("for", "@j", "@i + 1", "@n", [("if", "@a[@j] < @a[@m]", [("set", "@m", "@j")], None)]),
                ("decl", "@t", "@a[@i]"), ("set", "@a[@i]", "@a[@m]"), ("set", "@a[@m]", "@t")])])]
    elif way == "insertion":
        funcs = [("void", "@sort", ARRAY_PARAMS, [
            ("for", "@i", "1", "@n", [
                ("decl", "@key", "@a[@i]"), ("decl", "@j", "@i - 1"),
                ("while", "@j >= 0 && @a[@j] > @key", [("set", "@a[@j + 1]", "@a[@j]"), ("dec", "@j")]),
                ("set", "@a[@j + 1]", "@key")])])]
    else:
        funcs = [("void", "@swap", "ARR @a, int @x, int @y", [
            ("decl", "@t", "@a[@x]"), ("set", "@a[@x]", "@a[@y]"), ("set", "@a[@y]", "@t")]),
            ("void", "@sort", ARRAY_PARAMS, [
                ("for", "@i", "0", "@n", [
                    ("for", "@j", "@i + 1", "@n", [("if", "@a[@j] < @a[@i]", [("text", "@swap(@a, @i, @j);")],
                                                    None)])])])]
    return funcs, ("array", "@sort(@data, #COUNT)", "sorted")


@task("gcd")
def gcd(r, p):
    way = weighted(r, [(5, "euclid"), (2, "recursive"), (2, "subtract"), (1, "search")])
    if way == "euclid":
        funcs = [("int", "@gcd", "int @x, int @y", [
            ("while", "@y != 0", [("decl", "@t", "@x % @y"), ("set", "@x", "@y"), ("set", "@y", "@t")]),
            ("ret", "@x")])]
    elif way == "recursive":
        funcs = [("int", "@gcd", "int @x, int @y", [("if", "@y == 0", [("ret", "@x")], None),
                                                     ("ret", "@gcd(@y, @x % @y)")])]
    elif way == "subtract":
        funcs = [("int", "@gcd", "int @x, int @y", [
            ("while", "@x != @y", [("if", "@x > @y", [("add", "@x", "-", "@y")], [("add", "@y", "-", "@x")])]),
            ("ret", "@x")])]
    else:
        funcs = [("int", "@gcd", "int @x, int @y", [
            ("decl", "@best", "1"),
            ("for", "@d", "1", "@x + 1", [("if", "@x % @d == 0 && @y % @d == 0", [("set", "@best", "@d")], None)]),
            ("ret", "@best")])]
    if r.random() < 0.4:
        funcs.append(("int", "@lcm", "int @x, int @y", [("ret", "@x / @gcd(@x, @y) * @y")]))
    return funcs, ("value", "@gcd(#P, #Q)", "gcd")


@task("reverse")
def reverse(r, p):
    way = weighted(r, [(5, "half"), (3, "twoends"), (1, "recursive"), (1, "copy")])
    if way == "half":
        funcs = [("void", "@reverse", ARRAY_PARAMS, [
            ("for", "@i", "0", "@n / 2", [
                ("decl", "@t", "@a[@i]"), ("set", "@a[@i]", "@a[@n - 1 - @i]"), ("set", "@a[@n - 1 - @i]", "@t")])])]
    elif way == "twoends":
        funcs = [("void", "@reverse", ARRAY_PARAMS, [
            ("decl", "@lo", "0"), ("decl", "@hi", "@n - 1"),
            ("while", "@lo < @hi", [("decl", "@t", "@a[@lo]"), ("set", "@a[@lo]", "@a[@hi]"), ("set", "@a[@hi]", "@t"),
                                    ("inc", "@lo"), ("dec", "@hi")])])]
    elif way == "recursive":
        funcs = [("void", "@reverseRange", "ARR @a, int @lo, int @hi", [
            ("if", "@lo >= @hi", [("text", "return;")], None),
            ("decl", "@t", "@a[@lo]"), ("set", "@a[@lo]", "@a[@hi]"), ("set", "@a[@hi]", "@t"),
            ("text", "@reverseRange(@a, @lo + 1, @hi - 1);")]),
            ("void", "@reverse", ARRAY_PARAMS, [("text", "@reverseRange(@a, 0, @n - 1);")])]
        p.recursive = True
    else:
        funcs = [("void", "@reverse", ARRAY_PARAMS, [
            ("text", "ARRDECL @b @n;"),
            ("for", "@i", "0", "@n", [("set", "@b[@i]", "@a[@n - 1 - @i]")]),
            ("for", "@i", "0", "@n", [("set", "@a[@i]", "@b[@i]")])])]
    return funcs, ("array", "@reverse(@data, #COUNT)", "reversed")


@task("fibonacci")
def fibonacci(r, p):
    way = weighted(r, [(5, "pair"), (2, "array"), (2, "recursive"), (1, "while")])
    if way == "pair":
        funcs = [("int", "@fib", "int @k", [
            ("decl", "@x", "0"), ("decl", "@y", "1"),
            ("for", "@i", "0", "@k", [("decl", "@t", "@x + @y"), ("set", "@x", "@y"), ("set", "@y", "@t")]),
            ("ret", "@x")])]
    elif way == "array":
        funcs = [("int", "@fib", "int @k", [
            ("text", "ARRDECL @f #FIBSIZE;"),
            ("set", "@f[0]", "0"), ("set", "@f[1]", "1"),
            ("for", "@i", "2", "@k + 1", [("set", "@f[@i]", "@f[@i - 1] + @f[@i - 2]")]),
            ("ret", "@f[@k]")])]
    elif way == "recursive":
        funcs = [("int", "@fib", "int @k", [("if", "@k < 2", [("ret", "@k")], None),
                                             ("ret", "@fib(@k - 1) + @fib(@k - 2)")])]
    else:
        funcs = [("int", "@fib", "int @k", [
            ("decl", "@x", "0"), ("decl", "@y", "1"),
            ("while", "@k > 0", [("decl", "@t", "@y"), ("set", "@y", "@x + @y"), ("set", "@x", "@t"),
                                 ("dec", "@k")]),
            ("ret", "@x")])]
    return funcs, ("value", "@fib(#FIBN)", "fibonacci")


@task("search")
def search(r, p):
    way = weighted(r, [(5, "early"), (2, "flag"), (2, "while"), (1, "last")])
    if way == "early":
        funcs = [("int", "@find", "ARR @a, int @n, int @v", [
            ("for", "@i", "0", "@n", [("if", "@a[@i] == @v", [("ret", "@i")], None)]),
            ("ret", "-1")])]
    elif way == "flag":
        funcs = [("int", "@find", "ARR @a, int @n, int @v", [
            ("decl", "@pos", "-1"),
            ("for", "@i", "0", "@n", [("if", "@a[@i] == @v", [("set", "@pos", "@i"), ("break",)], None)]),
            ("ret", "@pos")])]
    elif way == "while":
        funcs = [("int", "@find", "ARR @a, int @n, int @v", [
            ("decl", "@i", "0"),
            ("while", "@i < @n && @a[@i] != @v", [("inc", "@i")]),
            ("if", "@i == @n", [("ret", "-1")], None),
            ("ret", "@i")])]
    else:
        funcs = [("int", "@find", "ARR @a, int @n, int @v", [
            ("down", "@i", "@n - 1", [("if", "@a[@i] == @v", [("ret", "@i")], None)]),
            ("ret", "-1")])]
    return funcs, ("value", "@find(@data, #COUNT, #WANTED)", "found at")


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
    "fib": ["fib", "fibonacci", "fibo", "nthFib", "fibNumber"],
    "find": ["find", "search", "indexOf", "linearSearch", "lookup", "position"],
    "a": ["a", "arr", "values", "nums", "list", "data", "xs", "v", "numbers", "items"],
    "b": ["b", "copy", "tmp", "other", "out"],
    "n": ["n", "len", "size", "count", "length", "num", "cnt"],
    "i": ["i", "k", "idx", "pos", "p", "x1"],
    "j": ["j", "m2", "inner", "q", "jj"],
    "best": ["best", "max", "result", "biggest", "m", "top", "res"],
    "total": ["total", "sum", "acc", "s", "result", "res"],
    "v": ["v", "val", "value", "item", "e", "target"],
    "k": ["k", "num", "candidate", "c", "number", "z"],
    "d": ["d", "div", "f", "factor", "t2"],
    "limit": ["limit", "upTo", "max_n", "bound", "top", "end"],
    "found": ["found", "count", "primes", "cnt", "hits", "res"],
    "prime": ["prime", "ok", "flag", "isP", "good"],
    "composite": ["composite", "sieve", "marked", "crossed", "notPrime"],
    "t": ["t", "tmp", "temp", "aux", "swap_", "h"],
    "m": ["m", "minIdx", "smallest", "lo_i", "mi"],
    "key": ["key", "cur", "pivot", "val", "item"],
    "x": ["x", "a1", "first", "p", "u"],
    "y": ["y", "b1", "second", "q", "w"],
    "lo": ["lo", "left", "l", "start", "from"],
    "hi": ["hi", "right", "r", "end", "to"],
    "rest": ["rest", "tail", "other", "sub"],
    "f": ["f", "memo", "dp", "table", "fibs"],
    "pos": ["pos", "index", "at", "where", "res"],
    "data": ["data", "input", "numbers", "arr", "values", "list"],
    "result": ["result", "answer", "out", "r", "res", "value"],
    "Main": ["Main", "Solution", "Task", "Program", "Exercise", "Homework"],
    "extra": ["dbg", "unused", "counter", "steps", "tmpv", "check"],
    "it": ["it", "w", "ii", "z9"],
    "sc": ["sc", "in", "scanner", "input_", "reader"],
}

COMMENTS = [
    "compute the answer", "helper", "main part", "loop over the values", "check the input",
    "TODO: tidy up", "print the result", "the algorithm", "as asked in the exercise", "step two",
    "read the data", "done", "swap them", "go through the array", "base case",
]
HEADERS = ["Exercise solution", "Homework 3", "Assignment", "Lab task", "my solution", "", "", ""]


def pick_names(r, roles):
    names = {}
    used = set()
    for role in sorted(roles):
        choices = [c for c in NAMES.get(role, [role]) if c not in used] or [role + str(r.randint(2, 99))]
        # The first name of a role is the one most students think of.
        name = choices[0] if r.random() < 0.4 else r.choice(choices)
        used.add(name)
        names[role] = name
    return names


def roles_in(obj):
    return set(re.findall(r"@(\w+)", repr(obj)))


class Habits:
    """How a student writes what every solution has; each as common as it is
    in classes (the first choice is the usual one)."""

    def __init__(self, r):
        self.loop = weighted(r, [(85, "for"), (15, "while")])
        self.inc = weighted(r, [(70, "{v}++"), (10, "++{v}"), (12, "{v} += 1"), (8, "{v} = {v} + 1")])
        self.compound = r.random() < 0.75
        self.bound = weighted(r, [(85, "<"), (15, "<= -1")])
        self.braces = r.random() < 0.6      # braces around a single statement
        self.decl_top = r.random() < 0.15   # locals declared at the top of a function
        self.ternary = r.random() < 0.2
        self.flip = r.random() < 0.15       # "best < a[i]" for "a[i] > best"
        self.java_length = r.random() < 0.35  # Java: a.length, no size parameter

    def flipped(self, r, count):
        """A copy's refactoring: `count` habits turned the other way."""
        h = Habits.__new__(Habits)
        h.__dict__.update(self.__dict__)
        flips = ["loop", "inc", "compound", "bound", "ternary", "flip", "decl_top"]
        r.shuffle(flips)
        for name in flips[:count]:
            if name == "loop":
                h.loop = "while" if h.loop == "for" else "for"
            elif name == "inc":
                h.inc = r.choice([i for i in ["{v}++", "++{v}", "{v} += 1", "{v} = {v} + 1"] if i != h.inc])
            elif name == "bound":
                h.bound = "<" if h.bound != "<" else "<= -1"
            else:
                setattr(h, name, not getattr(h, name))
        return h


class Style:
    """Layout: changed by every disguise, never looked at by a masked search."""

    def __init__(self, r):
        self.unit = r.choice(["    ", "  ", "\t", "   "])
        self.allman = r.random() < 0.3
        self.tight = r.random() < 0.25      # no blanks around = and operators
        self.line_comments = r.random() < 0.7
        self.blank_between = r.random() < 0.3

    def indent(self, depth):
        return self.unit * depth

    def comment(self, text):
        return "// " + text if self.line_comments else "/* " + text + " */"

    def open_block(self, head, depth):
        head = self.space(head)
        if self.allman:
            return [self.indent(depth) + head, self.indent(depth) + "{"]
        return [self.indent(depth) + head + " {"]

    def space(self, text):
        if not self.tight:
            return text
        return re.sub(r" ([=<>+\-*/%]=?|==|!=|&&|\|\|) ", r"\1", text)


class Program:
    """A solution before it is written out: its functions, its main, names,
    literals, habits and layout."""

    def __init__(self, r, task_name, lang):
        self.lang = lang
        self.task = task_name
        self.recursive = False
        self.sieve = False
        funcs, self.call = TASKS[task_name](r, self)
        self.funcs = funcs
        self.count = r.randint(5, 9)
        self.literals = {"COUNT": self.count, "LIMIT": r.randint(20, 200), "P": r.randint(12, 99),
                         "Q": r.randint(6, 60), "FIBN": r.randint(8, 20), "WANTED": 0}
        self.literals["SIEVE"] = self.literals["LIMIT"] + 1
        self.literals["FIBSIZE"] = self.literals["FIBN"] + 1
        self.data = [r.randint(1, 99) for _ in range(self.count)]
        self.literals["WANTED"] = r.choice(self.data)
        self.message = r.choice([self.call[2], self.call[2].capitalize(), "Result", "result:", "Answer", ""])
        self.read_input = r.random() < 0.3       # reads its data instead of writing it in
        self.validate = r.random() < 0.3         # an input check in main
        self.result_var = r.random() < 0.6       # keeps the result in a variable before printing
        self.helper_print = r.random() < 0.15    # prints the array with a function of its own
        self.habits = Habits(r)
        self.style = Style(r)
        self.comments = r.random() < 0.5
        self.header = r.choice(HEADERS)
        self.prototypes = r.random() < 0.25
        self.main_first = False
        self.order = list(range(len(self.funcs)))
        self.inserted = []          # (function name, position, statement)
        self.dropped = set()        # (function name, position)
        self.swapped = set()        # (function name, position): swapped with the next statement
        roles = roles_in((self.funcs, self.call)) | {"data", "result", "Main", "extra", "it", "sc", "b"}
        self.names = pick_names(r, roles)
        self.seed = r.random()
        self.on_top = []
        self.handout = False

    # -- text of expressions and statements --

    def name(self, role):
        return self.names.get(role, role)

    def expand(self, text):
        text = re.sub(r"#(\w+)", lambda m: str(self.literals.get(m.group(1), m.group(1))), text)
        if self.lang == "java":
            text = re.sub(r"ARR @(\w+)", r"int[] @\1", text)
            text = re.sub(r"ARRDECL @(\w+) ([^;]+);", r"int[] @\1 = new int[\2];", text)
        else:
            text = re.sub(r"ARR @(\w+)", r"int @\1[]", text)
            text = re.sub(r"ARRDECL @(\w+) ([^;]+);", r"int @\1[\2];", text)
        if self.uses_length():
            text = re.sub(r"int\[\] @a, int @n", "int[] @a", text)
            text = re.sub(r"@n\b", "@a.length", text)
            text = re.sub(r"\(@data, #?\d+(, )?", lambda m: "(@data" + (", " if m.group(1) else ""), text)
        return re.sub(r"@(\w+)", lambda m: self.name(m.group(1)), text)

    def uses_length(self):
        return self.lang == "java" and self.habits.java_length and not self.recursive

    def inc(self, var, step="+"):
        if step == "-":
            form = self.habits.inc.replace("++", "--").replace("+=", "-=").replace("+ 1", "- 1")
        else:
            form = self.habits.inc
        return form.format(v=var)

    def cmp(self, left, op, right):
        if self.habits.flip:
            turned = {">": "<", "<": ">", ">=": "<=", "<=": ">=", "==": "==", "!=": "!="}[op]
            return "%s %s %s" % (right, turned, left)
        return "%s %s %s" % (left, op, right)

    def print_stmt(self, text, expr):
        if self.lang == "java":
            if text:
                return 'System.out.println("%s " + %s);' % (text, expr)
            return "System.out.println(%s);" % expr
        if text:
            return 'printf("%s %%d\\n", %s);' % (text, expr)
        return 'printf("%%d\\n", %s);' % expr

    # -- writing --

    def lines(self, body, depth, r, fname):
        """The statements of a body, written at `depth`, as lines."""
        out = []
        st = self.style
        h = self.habits
        ind = st.indent(depth)

        def simple(line):
            line = ind + st.space(line)
            if self.comments and r.random() < 0.08:
                line += "  " + st.comment(r.choice(COMMENTS))
            out.append(line)

        def block(head, inner, single_ok=True):
            inner_lines = self.lines(inner, depth + 1, r, fname)
            if single_ok and not h.braces and len(inner_lines) == 1 and not st.allman:
                out.append(ind + st.space(head))
                out.extend(inner_lines)
                return
            out.extend(st.open_block(head, depth))
            out.extend(inner_lines)
            out.append(ind + "}")

        def declare(var, value):
            # "int v = x;", or "v = x;" where the function declared it on top
            if var in self.on_top:
                return "%s = %s" % (var, value)
            return "int %s = %s" % (var, value)

        for s in body:
            kind = s[0]
            if kind == "decl":
                if s[2] is None:
                    simple(self.expand("int %s;" % s[1]))
                else:
                    simple(self.expand(declare(s[1], s[2]) + ";"))
            elif kind == "set":
                simple(self.expand("%s = %s;" % (s[1], s[2])))
            elif kind == "add":
                if h.compound:
                    simple(self.expand("%s %s= %s;" % (s[1], s[2], s[3])))
                else:
                    simple(self.expand("%s = %s %s %s;" % (s[1], s[1], s[2], s[3])))
            elif kind in ("inc", "dec"):
                simple(self.expand(self.inc(s[1], "+" if kind == "inc" else "-") + ";"))
            elif kind == "for":
                var, start, end, inner = s[1], s[2], s[3], s[4]
                if h.bound == "<= -1" and not end.endswith(" + 1"):
                    cond = self.cmp(var, "<=", end + " - 1")
                elif h.bound == "<= -1":
                    cond = self.cmp(var, "<=", end[:-4])
                else:
                    cond = self.cmp(var, "<", end)
                has_continue = "('cont',)" in repr(inner)
                if h.loop == "while" and not has_continue:
                    simple(self.expand(declare(var, start) + ";"))
                    block(self.expand("while (%s)" % cond), list(inner) + [("inc", var)], False)
                else:
                    block(self.expand("for (%s; %s; %s)" % (declare(var, start), cond, self.inc(var))), inner)
            elif kind == "down":
                var, start, inner = s[1], s[2], s[3]
                cond = self.cmp(var, ">=", "0")
                if h.loop == "while":
                    simple(self.expand(declare(var, start) + ";"))
                    block(self.expand("while (%s)" % cond), list(inner) + [("dec", var)], False)
                else:
                    block(self.expand("for (%s; %s; %s)" % (declare(var, start), cond, self.inc(var, "-"))), inner)
            elif kind == "while":
                block(self.expand("while (%s)" % s[1]), s[2])
            elif kind == "if":
                cond = s[1]
                m = re.fullmatch(r"(\S+) (>|<|==|!=|>=|<=) (\S+)", cond)
                if m:
                    cond = self.cmp(m.group(1), m.group(2), m.group(3))
                block(self.expand("if (%s)" % cond), s[2], s[3] is None)
                if s[3] is not None:
                    block(self.expand("else"), s[3], False)
            elif kind == "better":
                var, expr, op = s[1], s[2], s[3]
                if h.ternary:
                    simple(self.expand("%s = %s ? %s : %s;" % (var, self.cmp(expr, op, var), expr, var)))
                else:
                    block(self.expand("if (%s)" % self.cmp(expr, op, var)), [("set", var, expr)])
            elif kind == "ret":
                simple(self.expand("return %s;" % s[1]))
            elif kind == "break":
                simple("break;")
            elif kind == "cont":
                simple("continue;")
            elif kind == "print":
                simple(self.expand(self.print_stmt(s[1], s[2])))
            elif kind == "text":
                simple(self.expand(s[1]))
            else:
                raise ValueError(kind)
        return out

    def main_body(self):
        body = []
        values = ", ".join(str(v) for v in self.data)
        shape = self.call[0]
        needs_array = "@data" in self.call[1]
        if needs_array:
            if self.read_input:
                if self.lang == "java":
                    body.append(("text", "java.util.Scanner @sc = new java.util.Scanner(System.in);"))
                    body.append(("text", "int[] @data = new int[#COUNT];"))
                    body.append(("for", "@it", "0", "#COUNT", [("set", "@data[@it]", "@sc.nextInt()")]))
                else:
                    body.append(("text", "int @data[#COUNT];"))
                    body.append(("for", "@it", "0", "#COUNT", [("text", 'scanf("%d", &@data[@it]);')]))
            else:
                body.append(("text", ("int[] @data = {%s};" if self.lang == "java" else "int @data[] = {%s};") % values))
        body.append(("decl", "@extra", "0"))
        if self.validate:
            body.append(("if", "#COUNT <= 0", [("print", "no values", "0"),
                                               ("text", "return;" if self.lang == "java" else "return 1;")], None))
        if shape == "array":
            body.append(("text", self.call[1] + ";"))
            if self.helper_print:
                body.append(("text", "@show(@data, #COUNT);"))
            else:
                body.append(("for", "@it", "0", "#COUNT", [("print", None, "@data[@it]")]))
        elif self.result_var:
            body.append(("decl", "@result", self.call[1]))
            body.append(("print", self.message, "@result"))
        else:
            body.append(("print", self.message, self.call[1]))
        body.append(("inc", "@extra"))
        return body

    def all_functions(self):
        funcs = [self.funcs[k] for k in self.order]
        if self.helper_print and self.call[0] == "array":
            funcs.append(("void", "@show", ARRAY_PARAMS, [("for", "@it", "0", "@n", [("print", None, "@a[@it]")])]))
        main = ("int" if self.lang == "c" else "void", "main", "void" if self.lang == "c" else "String[] args",
                self.main_body())
        return [main] + funcs if self.main_first else funcs + [main]

    def edited(self, name, body):
        """The body with this copy's swaps, removals and insertions."""
        body = list(body)
        for k in sorted(p for f, p in self.swapped if f == name):
            if k + 1 < len(body):
                body[k], body[k + 1] = body[k + 1], body[k]
        body = [s for k, s in enumerate(body) if (name, k) not in self.dropped]
        for f, pos, stmt in self.inserted:
            if f == name:
                last_is_return = body and body[-1][0] == "ret"
                body.insert(min(pos, len(body) - (1 if last_is_return else 0)), stmt)
        return body

    def render(self, r):
        st = self.style
        out = []
        if self.header:
            out.append(st.comment(self.header))
        if self.lang == "c":
            out.append("#include <stdio.h>")
            out.append("")
        else:
            out.append("public class %s {" % self.names["Main"])
        depth = 0 if self.lang == "c" else 1
        funcs = self.all_functions()
        if self.handout:
            out.extend(HANDOUT[self.lang])
        if self.lang == "c" and (self.prototypes or self.main_first):
            for t, n, p, _ in funcs:
                if n != "main":
                    out.append("%s %s(%s);" % (t, self.expand(n), self.expand(p)))
            out.append("")
        for t, n, p, body in funcs:
            if self.comments and r.random() < 0.6:
                out.append(st.indent(depth) + st.comment(r.choice(COMMENTS)))
            prefix = "" if self.lang == "c" else ("public static " if n == "main" else "static ")
            head = "%s%s %s(%s)" % (prefix, t, self.expand(n), self.expand(p))
            out.extend(st.open_block(head, depth))
            body = self.edited(n, body)
            self.on_top = []
            if self.habits.decl_top and n != "main":
                self.on_top = sorted(scalar_vars(body), key=lambda v: repr(body).index(v))
            inner = self.lines(body, depth + 1, r, n)
            if self.on_top:
                inner.insert(0, st.indent(depth + 1) + self.expand("int %s;" % ", ".join(self.on_top)))
            if st.blank_between:
                # a blank line after each block of the function's body
                closing = st.indent(depth + 1) + "}"
                spaced = []
                for k, line in enumerate(inner):
                    spaced.append(line)
                    if line == closing and k + 1 < len(inner):
                        spaced.append("")
                inner = spaced
            out.extend(inner)
            out.append(st.indent(depth) + "}")
            out.append("")
        if self.lang == "java":
            out.append("}")
        return "\n".join(out) + "\n"


# What a teacher hands out with the task, kept as it is by every student:
# text all submissions share that is no sign of copying.
HANDOUT = {
    "c": [
        "/* Course code: do not change below this line. */",
        "void print_array(const int values[], int count) {",
        "    printf(\"[\");",
        "    for (int k = 0; k < count; k++) {",
        "        if (k > 0) printf(\", \");",
        "        printf(\"%d\", values[k]);",
        "    }",
        "    printf(\"]\\n\");",
        "}",
        "",
        "int read_count(const char *prompt, int fallback) {",
        "    int count;",
        "    printf(\"%s\", prompt);",
        "    if (scanf(\"%d\", &count) != 1 || count <= 0) return fallback;",
        "    return count;",
        "}",
        "/* Course code ends. */",
        "",
    ],
    "java": [
        "    /* Course code: do not change below this line. */",
        "    static void printArray(int[] values) {",
        "        StringBuilder text = new StringBuilder(\"[\");",
        "        for (int k = 0; k < values.length; k++) {",
        "            if (k > 0) text.append(\", \");",
        "            text.append(values[k]);",
        "        }",
        "        System.out.println(text.append(\"]\"));",
        "    }",
        "",
        "    static int readCount(java.util.Scanner in, int fallback) {",
        "        if (!in.hasNextInt()) return fallback;",
        "        int count = in.nextInt();",
        "        return count > 0 ? count : fallback;",
        "    }",
        "    /* Course code ends. */",
        "",
    ],
}


# ----- disguises -------------------------------------------------------------

def clone(original):
    p = Program.__new__(Program)
    p.__dict__.update({k: (list(v) if isinstance(v, list) else (dict(v) if isinstance(v, dict) else
                                                                  (set(v) if isinstance(v, set) else v)))
                       for k, v in original.__dict__.items()})
    return p


def scalar_vars(body):
    """The variables a body declares (not its arrays), in order."""
    found = []

    def walk(stmts):
        for s in stmts:
            if s[0] == "decl" or s[0] in ("for", "down"):
                if s[1] not in found:
                    found.append(s[1])
            for part in s[1:]:
                if isinstance(part, list):
                    walk(part)
    walk(body)
    return found


def insertion(r, params, body):
    """(position, statement): what a copier adds that changes nothing (a
    trace, an unused variable, a check that never holds), after the
    variable it names is declared."""
    usable = [(0, role) for role in re.findall(r"int (@\w+)", params)]
    usable += [(k + 1, s[1]) for k, s in enumerate(body) if s[0] == "decl"]
    position = r.randint(0, len(body))
    usable = [role for at, role in usable if at <= position]
    made = [("print", None, "#K%d" % r.randint(0, 9)), ("decl", "@tmp%d" % r.randint(1, 9), "#K%d" % r.randint(0, 9))]
    if usable:
        var = r.choice(usable)
        made += [("print", "step", var), ("if", "%s < -#K%d" % (var, r.randint(0, 9)), [("print", "error", var)], None),
                 ("add", var, "+", "0")]
    return position, r.choice(made)


def disguise(original, level, r):
    p = clone(original)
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
        p.literals["SIEVE"] = p.literals["LIMIT"] + 1
        p.literals["FIBSIZE"] = p.literals["FIBN"] + 1
        p.literals["WANTED"] = r.choice(p.data)
        p.message = r.choice(["Output", "value", "the answer is", "=>", "res"])
    if level >= 4:
        if len(p.order) > 1:
            while p.order == original.order:
                r.shuffle(p.order)
        p.main_first = not original.main_first
        p.prototypes = True
        # independent neighbours swapped: declarations next to each other
        for _, n, _, body in p.all_functions():
            for k in range(len(body) - 1):
                if body[k][0] == "decl" and body[k + 1][0] == "decl" and \
                        not roles_in(body[k + 1][2]) & roles_in(body[k][1]):
                    p.swapped.add((n, k))
    if level >= 5:
        p.validate = not original.validate
        for k in range(10):
            p.literals["K%d" % k] = r.randint(0, 99)
        for _, n, params, body in p.all_functions():
            for _ in range(r.randint(1, 2)):
                p.inserted.append((n,) + insertion(r, params, body))
            droppable = [k for k, s in enumerate(body) if s[0] in ("print",) and n == "main"]
            if droppable and r.random() < 0.3:
                p.dropped.add((n, r.choice(droppable)))
    if level >= 6:
        p.habits = original.habits.flipped(r, r.randint(2, 4))
        p.result_var = not original.result_var
    return p


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--seed", type=int, default=14)
    ap.add_argument("--honest", type=int, default=30, help="honest programs per task and language")
    ap.add_argument("--originals", type=int, default=6, help="originals copied per task and language")
    ap.add_argument("--tasks", type=int, default=len(TASKS), help="how many of the tasks")
    ap.add_argument("--levels", type=int, default=6, help="disguise levels made (1 to 6)")
    ap.add_argument("--langs", default="c,java", help="comma-separated: c, java")
    ap.add_argument("--handout", action="store_true",
                    help="every program keeps code the teacher handed out (not given to krov as --base)")
    args = ap.parse_args()
    r = random.Random(args.seed)
    rows = []
    for lang in args.langs.split(","):
        ext = lang
        for task_name in list(TASKS)[:args.tasks]:
            folder = os.path.join(args.out, lang, task_name)
            os.makedirs(folder, exist_ok=True)
            honest = []
            for h in range(args.honest):
                prog = Program(r, task_name, lang)
                prog.handout = args.handout
                fid = "h%03d" % h
                honest.append((fid, prog))
                write(folder, fid, ext, prog.render(random.Random(r.random())))
                rows.append((fid, lang, task_name, "honest", "", 0))
            for o in range(min(args.originals, len(honest))):
                ofid, original = honest[o]
                for level in range(1, args.levels + 1):
                    copy = disguise(original, level, random.Random(r.random()))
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
    name = "main.c"
    if ext == "java":
        name = re.search(r"public class (\w+)", text).group(1) + ".java"
    with open(os.path.join(sub, name), "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
