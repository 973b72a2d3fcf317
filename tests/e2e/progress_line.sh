#!/usr/bin/env bash
# The progress line: drawn on standard error when it is a terminal (here a
# pseudo-terminal made by util-linux `script`), cleared before anything else
# reaches that terminal and at the end, and never a byte of the report;
# nothing with --no-progress or when standard error is not a terminal.
source "$(dirname "$0")/lib.bash"
start "$1"

# A tree of unique words that takes a plain run at least a second, so the
# line (first drawn after a quarter of a second) shows several times on any
# machine: it grows until the run is slow enough, and to 1.6 million lines
# at least, since one slow run on a busy machine says little of the next.
grow() {
  python3 - "$tree" "$1" <<'PY'
import os, sys
tree, part = sys.argv[1], int(sys.argv[2])
for f in range(10):
    name = os.path.join(tree, f"p{part:03}f{f}.c")
    with open(name, "w") as out:
        out.write("".join(f"int v{part}_{f}_{i} = {i} * {f} + {i * 7 % 13};\n"
                          for i in range(20000)))
PY
}
args=(-r -v -+ -i --jobs=2 ++selftest++)
part=0
while :; do
  grow "$part"
  part=$((part + 1))
  began=$EPOCHREALTIME
  run "$scratch" "${args[@]}"
  took=$(awk -v a="$began" -v b="$EPOCHREALTIME" 'BEGIN { print (b - a >= 1.0) ? 1 : 0 }')
  { [ "$took" = 1 ] && [ "$part" -ge 8 ]; } || [ "$part" -ge 40 ] && break
done
expect_status 0 "a plain run"
[ -s "$err" ] && fail "with standard error not a terminal, it holds: $(head -c 200 "$err" | cat -A)"
reference=$out
cp "$reference" "$scratch/reference"
plain_status=$status

if ! command -v script >/dev/null; then
  missing "script (util-linux) to give krov a terminal"
  finish
fi

# on_terminal NAME COMMAND: runs the bash command in $scratch with a terminal
# as its standard error (and standard output, unless it sends that
# elsewhere); what reached the terminal is in $scratch/NAME.tty, the status
# in $status.
on_terminal() {
  (cd "$scratch" && SHELL=/bin/bash exec timeout -k 5 "$limit" script -qec "$2" /dev/null </dev/null \
    >"$scratch/$1.tty" 2>&1)
  status=$?
}

# check_terminal NAME DRAWN: what reached the terminal is lines drawn
# ("\rkrov: ...\e[K") and cleared ("\r\e[K"), and other text only while no
# line is shown; at the end none is. DRAWN is 1 when some line must have
# been drawn. The rest, with the lines taken out, goes to NAME.rest.
check_terminal() {
  python3 - "$scratch/$1.tty" "$scratch/$1.rest" "$2" "$scratch/failures" <<'PY'
import re, sys
tty, rest_path, drawn_wanted, failures = sys.argv[1:5]
data = open(tty, "rb").read()
problems = []
shown = False
drawn = 0
rest = bytearray()
pos = 0
token = re.compile(rb"\r(krov: [ -~]*?)?\x1b\[K")
while pos < len(data):
    m = token.match(data, pos)
    if m:
        shown = m.group(1) is not None
        drawn += shown
        if shown and not re.fullmatch(rb"krov: [0-9,]+( of [0-9,]+)? files, .* read.*"
                                      rb"|krov: [0-9,]+ files read, ordering the data sets"
                                      rb"|krov: writing the report, [0-9,]+ of [0-9,]+ data sets",
                                      m.group(1)):
            problems.append(f"an odd line: {m.group(1)!r}")
        pos = m.end()
        continue
    if shown:
        problems.append(f"text written over the line at byte {pos}: {data[pos:pos + 40]!r}")
        shown = False
    rest.append(data[pos])
    pos += 1
if shown:
    problems.append("the line was not cleared at the end")
if drawn_wanted == "1" and drawn == 0:
    problems.append("no line was drawn")
if drawn_wanted == "0" and drawn:
    problems.append(f"{drawn} lines were drawn")
open(rest_path, "wb").write(bytes(rest))
with open(failures, "a") as out:
    for problem in problems:
        print(f"FAIL: {tty}: {problem}")
        out.write(f"{tty}: {problem}\n")
PY
}

# expect_report FILE WHAT: FILE holds exactly the plain run's report.
expect_report() {
  cmp -s "$1" "$scratch/reference" || fail "$2: the report differs from a plain run's"
}

krov_line="$(printf '%q ' "$krov" "${args[@]}")"

# The line is drawn and cleared; the report on standard output is the
# plain run's, byte for byte (-v lists the long options given: never
# --no-progress).
for variant in "" "--no-progress"; do
  name=shown${variant:+_off}
  on_terminal "$name" "$krov_line $variant >$(printf '%q' "$scratch/$name.out")"
  [ "$status" = "$plain_status" ] || fail "$name: status $status, expected $plain_status"
  check_terminal "$name" "$([ -z "$variant" ] && echo 1 || echo 0)"
  expect_report "$scratch/$name.out" "$name"
  [ -s "$scratch/$name.rest" ] && fail "$name: the terminal got more than the line: $(head -c 200 "$scratch/$name.rest" | cat -A)"
done

# The report on the same terminal: the line goes before its first byte and
# stays away; what the terminal shows besides the lines is the report (the
# terminal ends each line feed with a carriage return of its own).
on_terminal same "$krov_line"
[ "$status" = "$plain_status" ] || fail "same terminal: status $status"
check_terminal same 1
sed 's/$/\r/' "$scratch/reference" | cmp -s - "$scratch/same.rest" ||
  fail "same terminal: the report shown differs from a plain run's"

# A message on standard error clears the line first (a machine report
# sends messages there); so does a fatal error, which ends the run.
on_terminal message "$krov_line --format=json ./missing >/dev/null"
[ "$status" = 250 ] || fail "invalid path: status $status, expected 250"
check_terminal message 1
grep -q "missing" "$scratch/message.rest" || fail "invalid path: no message on the terminal"
on_terminal fatal "$krov_line --write-baseline=$(printf '%q' "$scratch/no/such/folder") >/dev/null"
[ "$status" = 255 ] || fail "fatal error: status $status, expected 255"
check_terminal fatal 1
grep -q "Fatal Error" "$scratch/fatal.rest" || fail "fatal error: no message on the terminal"

# Ended by a signal while the line is shown (once the terminal has shown
# one, or krov has ended): the line goes with it.
on_terminal signal "$krov_line >/dev/null & while kill -0 \$! 2>/dev/null && ! grep -q 'krov: ' signal.tty; do sleep 0.05; done; kill -TERM \$!; wait \$!; echo status \$?"
grep -q "status 143" "$scratch/signal.tty" || fail "SIGTERM: krov was not ended by it"
check_terminal signal 1

finish
