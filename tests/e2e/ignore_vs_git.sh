#!/usr/bin/env bash
# --exclude and --gitignore against git itself: for each row of a table of
# ignore files (and of --exclude patterns), the files krov takes must be the
# files `git ls-files --others --exclude-standard` lists in the same tree.
# Then a large excluded folder: strace shows that krov opens nothing in it.
source "$(dirname "$0")/lib.bash"
start "$1"
command -v git >/dev/null || { missing "git is not installed"; finish; }

# git reads no configuration of this machine or user, so only the tree counts.
export HOME=$scratch XDG_CONFIG_HOME=$scratch/.config GIT_CONFIG_NOSYSTEM=1

python3 - "$krov" "$tree" <<'PY' || fail "krov and git chose different files"
import json, os, shutil, subprocess, sys
krov, root = sys.argv[1], sys.argv[2]

FILES = ["a.c", "a1.c", "a[1].c", "b.txt", "x.o", ".hidden.c", "foo", "foo.c", "space .c",
         "Build/o.c", "build/out.c", "build/keep.txt", "doc/foo", "doc/a.c", "doc/b.c",
         "doc/sub/b.c", "doc/sub/notes.txt", "src/a.c", "src/foo/x.c", "src/lib/a.c",
         "src/lib/deep/c.c", "src/lib/deep/x.o", "src/bar/baz.c", "test/data/t.txt",
         "vendor/v.c", "vendor/sub/w.c", "#hash.c", "!bang.c"]

# name, {folder: .gitignore text}, info/exclude text
GITIGNORE = [
    ("extension", {"": "*.o\n"}, ""),
    ("anchored root file", {"": "/a.c\n"}, ""),
    ("name at any depth", {"": "a.c\n"}, ""),
    ("folder only", {"": "foo/\ndoc/\n"}, ""),
    ("file and folder", {"": "foo\n"}, ""),
    ("middle slash anchors", {"": "lib/a.c\nsrc/lib/deep\n"}, ""),
    ("double star inside", {"": "src/**/c.c\ndoc/**/b.c\n"}, ""),
    ("double star lead", {"": "**/lib\n**/foo/x.c\n"}, ""),
    ("double star tail", {"": "src/**\n"}, ""),
    ("double star not at slash", {"": "s**c/a.c\nd**\n"}, ""),
    ("brackets", {"": "[ab].c\n[!a]*.txt\na[[:digit:]].c\n"}, ""),
    ("escaped brackets", {"": "a\\[1\\].c\n"}, ""),
    ("question mark", {"": "?.c\nsrc/?a?/*\n"}, ""),
    ("negation", {"": "*.c\n!src/*.c\n!a.c\n"}, ""),
    ("no re-include in an ignored folder", {"": "build/\n!build/out.c\n"}, ""),
    ("whitelist", {"": "*\n!*/\n!*.c\n"}, ""),
    ("folder contents then negated subfolder", {"": "doc/*\n!doc/sub/\n"}, ""),
    ("comments blanks trailing spaces", {"": "# *.c\n\n*.txt   \nspace\\ .c\n"}, ""),
    ("escaped hash and bang", {"": "\\#hash.c\n\\!bang.c\n"}, ""),
    ("crlf lines", {"": "*.o\r\nvendor/\r\n"}, ""),
    ("letter case", {"": "build\n"}, ""),
    ("every folder", {"": "*/\n"}, ""),
    ("folders one down", {"": "src/*/\n"}, ""),
    ("hidden files", {"": ".*\n"}, ""),
    ("deeper file wins", {"": "!src/lib/a.c\n*.txt\n", "src/": "*.c\n!lib/deep/\n", "doc/": "!*.txt\n"}, ""),
    ("deeper anchored", {"src/": "/a.c\nlib/*.c\n"}, ""),
    ("info exclude below gitignore", {"": "!b.txt\n"}, "*.txt\nvendor/\n"),
    ("info exclude alone", {}, "*.o\n/doc/sub/\n"),
    ("no final line feed", {"": "*.c\n!doc/a.c"}, ""),
]

# name, patterns, the path argument (the patterns are anchored there)
EXCLUDE = [
    ("vendored folder", ["vendor/"], "."),
    ("several", ["*.o", "build/", "/a.c"], "."),
    ("negation", ["*.c", "!src/**"], "."),
    ("anchored at the argument", ["/a.c", "lib/deep/", "foo"], "src"),
    ("double star at the argument", ["**/deep/*.c", "bar/**"], "src"),
]

def build(case_dir, ignores, info):
    shutil.rmtree(case_dir, ignore_errors=True)
    for path in FILES:
        full = os.path.join(case_dir, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(f"int unique_{abs(hash(path))};\n")
    subprocess.run(["git", "init", "-q", case_dir], check=True)
    for folder, text in ignores.items():
        with open(os.path.join(case_dir, folder, ".gitignore"), "w", newline="") as f:
            f.write(text)
    with open(os.path.join(case_dir, ".git", "info", "exclude"), "w") as f:
        f.write(info)

def git_choice(case_dir, under):
    out = subprocess.run(["git", "ls-files", "-z", "--others", "--exclude-standard"],
                         cwd=case_dir, check=True, capture_output=True).stdout
    paths = [p.decode() for p in out.split(b"\0") if p]
    prefix = "" if under == "." else under + "/"
    return sorted(p for p in paths if p.startswith(prefix))

def krov_choice(case_dir, args):
    run = subprocess.run([krov, "--format=json", "-d", "-r", *args], cwd=case_dir,
                         capture_output=True, timeout=30)
    if run.returncode != 0:
        return ["status %d: %s" % (run.returncode, run.stderr.decode(errors="replace"))]
    report = json.loads(run.stdout)
    taken = [f["path"] for f in report["files"]]
    taken += [e["path"] for e in report["excluded"] if e["reason"] not in ("pattern", "gitignore")]
    base = os.path.realpath(case_dir) + "/"
    return sorted(os.path.relpath(p, base) for p in taken)

failed = 0
def compare(name, got, want):
    global failed
    if got != want:
        failed += 1
        print(f"FAIL {name}:\n  krov only: {sorted(set(got) - set(want))}\n"
              f"  git only:  {sorted(set(want) - set(got))}")

for i, (name, ignores, info) in enumerate(GITIGNORE):
    case_dir = os.path.join(root, f"g{i}")
    build(case_dir, ignores, info)
    compare("--gitignore: " + name, krov_choice(case_dir, ["--gitignore", "."]),
            git_choice(case_dir, "."))

for i, (name, patterns, under) in enumerate(EXCLUDE):
    case_dir = os.path.join(root, f"x{i}")
    folder = "" if under == "." else under + "/"
    build(case_dir, {folder: "".join(p + "\n" for p in patterns)}, "")
    want = [p for p in git_choice(case_dir, under) if not p.endswith(".gitignore")]
    # Without --gitignore, .git is a folder like any other.
    got = krov_choice(case_dir, [f"--exclude={p}" for p in patterns] + ["--exclude=/.git/", under])
    compare("--exclude: " + name, [p for p in got if not p.endswith(".gitignore")], want)

# Walked from a subfolder, the .gitignore files above it still count, and
# the walk never enters .git (which holds files of known extensions here).
case_dir = os.path.join(root, "above")
build(case_dir, {"": "deep/\n*.txt\n", "src/": "!notes.txt\n"}, "")
os.makedirs(os.path.join(case_dir, ".git", "hooks"), exist_ok=True)
with open(os.path.join(case_dir, ".git", "hooks", "hook.c"), "w") as f:
    f.write("int hook;\n")
compare("--gitignore from a subfolder", krov_choice(os.path.join(case_dir, "src"), ["--gitignore", "."]),
        [os.path.relpath(p, "src") for p in git_choice(case_dir, "src")])
compare("--gitignore never walks .git", [p for p in krov_choice(case_dir, ["--gitignore", "."]) if p.startswith(".git/")], [])
sys.exit(1 if failed else 0)
PY

# A walk leaves an excluded folder unread: not one open or listing below it.
if command -v strace >/dev/null && strace -f -o /dev/null true 2>/dev/null; then
  mkdir -p "$tree/big/src" "$tree/big/node_modules/pkg"
  for i in $(seq 1 300); do echo "int m$i;" >"$tree/big/node_modules/pkg/m$i.js"; done
  echo "int main;" >"$tree/big/src/main.c"
  opens_below() {
    strace -f -qq -e trace=open,openat,stat,newfstatat,lstat,statx -o "$scratch/trace" \
      "$krov" -r "$@" "$tree/big" >/dev/null
    grep -c "node_modules/" "$scratch/trace"
  }
  [ "$(opens_below)" -ge 300 ] || fail "strace does not see the opens of a plain walk"
  [ "$(opens_below --exclude=node_modules/)" = 0 ] || fail "--exclude=node_modules/ still looks inside it"
  echo "node_modules/" >"$tree/big/.gitignore"
  [ "$(opens_below --gitignore)" = 0 ] || fail "a .gitignore'd folder is still looked into"
else
  missing "strace is not installed or cannot trace here"
fi

finish
