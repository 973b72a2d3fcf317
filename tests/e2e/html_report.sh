#!/usr/bin/env bash
# The HTML report in a real browser (headless Chromium): it loads without a
# console message (a script error or a blocked script would say one), its
# script runs, the sections and counts are in the DOM, and a file holding
# markup and a script shows as text and runs nothing. A screenshot of each
# page is kept in html-screenshots/ beside the krov binary.
source "$(dirname "$0")/lib.bash"
start "$1"
here=$(cd "$(dirname "$0")" && pwd)
shots=$(dirname "$krov")/html-screenshots
mkdir -p "$shots"

browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { missing "chromium is not installed"; finish; }

# load NAME PAGE: the DOM after the page's script ran, in $scratch/NAME.dom;
# the browser's console in $scratch/NAME.console; a screenshot in $shots.
load() {
  local name=$1 page=$2 flags=(--headless --no-sandbox --disable-gpu --hide-scrollbars
    --user-data-dir="$scratch/profile" --window-size=1280,1600)
  timeout 120 "$browser" "${flags[@]}" --enable-logging=stderr --v=0 --dump-dom \
    "file://$page" >"$scratch/$name.dom" 2>"$scratch/$name.log" || fail "$name: the browser failed"
  grep CONSOLE "$scratch/$name.log" >"$scratch/$name.console"
  [ -s "$scratch/$name.console" ] && { fail "$name: console messages"; head -3 "$scratch/$name.console"; }
  grep -q 'data-ready="1"' "$scratch/$name.dom" || fail "$name: the page's script did not run"
  grep -q '<title>krov report</title>' "$scratch/$name.dom" || fail "$name: the title changed"
  timeout 120 "$browser" "${flags[@]}" --screenshot="$shots/$name.png" "file://$page" \
    >/dev/null 2>&1 || fail "$name: no screenshot"
}

count() { grep -o "$1" "$2" | wc -l; }
figure() { sed -n "s/.*id=\"figure-$1\">\([0-9]*\)<.*/\1/p" "$2"; }

# 1. The samples: three data sets, three pairs, the first data set open with
# its copied lines marked side by side.
cp -r "$here/../../samples" "$tree/samples"
run "$tree" --format=html -r --max-duplication=10 samples -o "$scratch/samples.html"
expect_status 1 "samples, duplication above 10%"
[ -s "$out" ] && fail "samples: the page went to standard output as well"
load samples "$scratch/samples.html"
dom=$scratch/samples.dom
[ "$(figure data-sets "$dom")" = 3 ] || fail "samples: data-set figure"
[ "$(count '<details class="ds"' "$dom")" = 3 ] || fail "samples: three data set sections"
[ "$(count '<tr><td class="num" data-v=' "$dom")" = 3 ] || fail "samples: three pairs"
[ "$(count '<div class="col">' "$dom")" = 2 ] || fail "samples: two columns in the open data set"
# 65 and 62 lines: the first 40 and last 10 of each, with the rest skipped.
[ "$(count 'class="ln copied"' "$dom")" = 100 ] || fail "samples: copied lines marked"
[ "$(count "lines not shown" "$dom")" -ge 2 ] || fail "samples: the long places' gaps"
grep -q '<svg id="map"' "$dom" || fail "samples: no map"
grep -q 'anna_grades.c' "$dom" || fail "samples: file names"
# The share of duplicated lines, as the JSON report of the same run counts it.
run "$tree" --format=json -r --max-duplication=10 samples
read -r duplicated searched share < <(python3 -c 'import json, sys
s = json.load(open(sys.argv[1]))["summary"]
print(s["duplicatedLines"], s["linesSearched"], "%.1f%%" % (100 * s["duplication"]))' "$out")
[ "$(figure duplicated-lines "$dom")" = "$duplicated" ] || fail "samples: duplicated lines figure"
[ "$(figure lines-searched "$dom")" = "$searched" ] || fail "samples: lines searched figure"
grep -qF "id=\"figure-duplication\">$share (above 10%)<" "$dom" || fail "samples: duplication $share above 10%"

# 2. Markup in a file and in its name shows as text; nothing of it runs.
mkdir "$tree/inject"
evil='</script><img src=x onerror="document.title=1"><!-- <script>document.title=2</script>'
for name in 'a.c' "b<img src=x onerror=document.title=3>.c"; do
  {
    for n in 0 1 2 3 4 5 6 7 8 9; do echo "int f$n(int v){return v+$n;} // $evil"; done
    echo "char *s = \"$evil\";"
    printf 'int bad = 1; /* \xff\xfe not UTF-8 */\n'
    echo "int only_${#name};"
  } >"$tree/inject/$name"
done
run "$tree" --format=html inject
cp "$out" "$scratch/inject.html"
load inject "$scratch/inject.html"
grep -q '<img' "$scratch/inject.dom" && fail "inject: an img element was made"
grep -q 'onerror=document.title=3&gt;.c' "$scratch/inject.dom" || fail "inject: the file name is not shown as text"
grep -q '&lt;/script&gt;&lt;img' "$scratch/inject.dom" || fail "inject: the file text is not shown as text"
grep -q $'\xef\xbf\xbd' "$scratch/inject.dom" || fail "inject: no replacement character for bad UTF-8"

# 3. A generated tree with -i and -p: word units, and pairs only between the
# suspicious files and the sources; -+ gives the same bytes on every run.
python3 - "$tree/gen" <<'PY'
import os, sys
root = sys.argv[1]
for side in ("mine", "theirs"):
    os.makedirs(os.path.join(root, side))
block = " ".join(f"w{i}" for i in range(60))
for i in range(4):
    for side in ("mine", "theirs"):
        with open(os.path.join(root, side, f"{side}{i}.txt"), "w") as f:
            f.write(f"intro {side} {i}\n{block}\nend {side} {i}\n")
PY
run "$tree" --format=html -+ -r -i gen/mine -p gen/theirs
cp "$out" "$scratch/gen.html"
run "$tree" --format=html -+ -r -i gen/mine -p gen/theirs
cmp -s "$out" "$scratch/gen.html" || fail "gen: -+ pages differ between runs"
load generated "$scratch/gen.html"
dom=$scratch/generated.dom
# Pairs join a suspicious file and a source, never two of one side.
pairs=$(grep -o '<td class="path" data-v="[^"]*">[^<]*</td><td class="path" data-v="[^"/]*/' "$dom" |
  sed 's/.*data-v="\([^"/]*\)\/[^"]*">[^<]*<\/td><td class="path" data-v="\([^"/]*\)\//\1 \2/')
[ -n "$pairs" ] || fail "gen: no pairs"
echo "$pairs" | grep -qv '^mine theirs$' && fail "gen: a pair within one side: $(echo "$pairs" | sort | uniq -c)"
grep -q 'milliseconds\|Base directory' "$dom" && fail "gen: -+ still shows run details"

# Submissions: the table and the map name students' folders, and a pair's
# link shows the data sets of the two folders' files; Dan's file, left out as
# a copy of Ann's, has Ann's data sets (pair 1 is Bob and Dan).
cp -r "$here/../golden/fixtures/class_template/++selftest++" "$tree/course"
run "$tree/course" --format=html --submissions --base=template/ -r class/ -o "$scratch/class.html"
expect_status 0 "class"
load class "$scratch/class.html#pair-1"
dom=$scratch/class.dom
grep -q 'pair(s) of submissions share text' "$dom" || fail "class: not pairs of submissions"
[ "$(count '<tr><td class="num" data-v=' "$dom")" = 3 ] || fail "class: three pairs of students"
grep -q 'class/bob/ and class/dan/: 1 data set(s)' "$dom" || fail "class: the pair's data sets"
grep -q '<details class="ds"[^>]*hidden' "$dom" && fail "class: a data set of the pair is hidden"

# The class page (--class): a histogram of all pairs, clusters the script
# draws, and names that tell plagiarized/L2/06/ from non-plagiarized/06/.
# A student's folder named with markup shows as text everywhere.
mkdir -p "$tree/ranked/non-plagiarized" "$tree/ranked/plagiarized/L2"
python3 - "$tree/ranked" <<'PY'
import os, sys
root = sys.argv[1]
body = "\n".join(f"    total += values[{i}] * {i + 1};" for i in range(12))
own = {"06": "int sum(int *values) {\n    int total = 0;\n" + body + "\n    return total;\n}\n"}
# 07 and 08 differ by an operator a unit apart: joined into one copy.
for name, op in (("07", "*"), ("08", "/")):
    own[name] = "\n".join(f"double f{i}(double x) {{ return x {op} {i} - 1; }}" for i in range(8)) + "\n"
own["<img src=x onerror=document.title=4>"] = own["08"] + "int mine;\n"
for name, text in own.items():
    os.makedirs(os.path.join(root, "non-plagiarized", name))
    with open(os.path.join(root, "non-plagiarized", name, "main.c"), "w") as f:
        f.write(text)
os.makedirs(os.path.join(root, "plagiarized", "L2", "06"))
with open(os.path.join(root, "plagiarized", "L2", "06", "main.c"), "w") as f:
    f.write(own["06"].replace("total", "acc").replace("values", "xs") + "int extra;\n")
PY
(cd "$tree/ranked" && "$krov" --class --format=html -r --submissions -o "$scratch/ranked.html" \
  non-plagiarized plagiarized/L2) || fail "ranked: krov failed"
load ranked "$scratch/ranked.html"
dom=$scratch/ranked.dom
grep -q 'data-class-ready="1"' "$dom" || fail "ranked: the class script did not run"
[ "$(count '<rect class="bar"' "$dom")" -ge 1 ] || fail "ranked: no histogram bars"
grep -q '<input type="range" id="cluster-threshold"' "$dom" || fail "ranked: no threshold"
grep -q '<span class="members">L2/06, non-plagiarized/06</span>' "$dom" ||
  fail "ranked: the copy and its original are not one cluster, named apart"
grep -q '>L2/06</text>' "$dom" && grep -q '>non-plagiarized/06</text>' "$dom" ||
  fail "ranked: the map does not tell the two 06 apart"
grep -q 'Weighted share of A' "$dom" || fail "ranked: no weighted share"
grep -q '<img' "$dom" && fail "ranked: an img element was made"
grep -q '<span class="members">07, 08, &lt;img src=x onerror=document.title=4&gt;</span>' "$dom" ||
  fail "ranked: the markup in a name is not shown as text in the clusters"
grep -q '>&lt;img src=x onerror=document.title=4&gt;</text>' "$dom" ||
  fail "ranked: the markup in a name is not shown as text in the map"

finish
