#!/usr/bin/env bash
# The formatting script on files of its own: the check lists the file that differs and exits 1,
# leaves both files untouched, and passes once the script has formatted them; files that are not
# C++ sources are skipped.
set -uo pipefail
format=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

printf 'int Sum(int a, int b) { return a + b; }\n' >"$work/Tidy.cpp"
printf 'int   Sum(int a,int b)\n{\nreturn a+b;}\n' >"$work/Untidy.h"
printf 'not   C++ {\n' >"$work/notes.txt"
cp "$work/Untidy.h" "$work/Untidy.h.before"

output=$("$format" --check "$work/Tidy.cpp" "$work/Untidy.h" "$work/notes.txt" 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "check: exit $status, expected 1; output: $output"
grep -qF "$work/Untidy.h" <<<"$output" || fail "check does not name the file that differs; output: $output"
if grep -qF -e "$work/Tidy.cpp" -e "notes.txt" <<<"$output"; then fail "check names a file that matches: $output"; fi
cmp -s "$work/Untidy.h" "$work/Untidy.h.before" || fail "check changed the file it checked"

"$format" "$work/Tidy.cpp" "$work/Untidy.h" "$work/notes.txt" || fail "formatting exited $?"
output=$("$format" --check "$work/Tidy.cpp" "$work/Untidy.h" 2>&1) || fail "check after formatting: $output"
grep -qx 'not   C++ {' "$work/notes.txt" || fail "a file that is not a C++ source was changed"

output=$("$format" --check "$work/Missing.cpp" 2>&1)
status=$?
[ "$status" -eq 2 ] || fail "a missing file: exit $status, expected 2; output: $output"

[ "$failures" -eq 0 ] && echo ok
exit $((failures > 0))
