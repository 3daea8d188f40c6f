#!/usr/bin/env bash
# The layer check on small trees: one whose includes all point down passes; an upward include, a
# service including another service and a source including test code each fail, naming the file,
# the line and the include.
set -uo pipefail
check=$1
fixtures=$(cd "$(dirname "$0")" && pwd)
failures=0

expect() {
  local tree=$1 want_status=$2 want_text=$3 output status
  output=$("$check" "$fixtures/$tree" 2>&1)
  status=$?
  if [ "$status" -ne "$want_status" ]; then
    echo "FAIL $tree: exit $status, expected $want_status; output:"; echo "$output"; failures=$((failures + 1))
  elif [ -n "$want_text" ] && ! grep -qF -- "$want_text" <<<"$output"; then
    echo "FAIL $tree: output lacks \"$want_text\"; output:"; echo "$output"; failures=$((failures + 1))
  else
    echo "ok   $tree"
  fi
}

expect downward 0 ""
expect upward 1 "engine/core/Event.h:4: includes framework/core/Core.h from a higher layer (core above engine)"
expect sideways 1 "framework/consent/Consent.cpp:2: service consent includes framework/localization/LocalizationService.h from service localization"
expect fromtests 1 "framework/core/Core.cpp:1: includes tests/support/TempFolder.h from a higher layer"
# Only the offending include is reported: the upward tree's other include points down.
lines=$("$check" "$fixtures/upward" | wc -l)
[ "$lines" -eq 1 ] || { echo "FAIL upward: $lines lines reported, expected 1"; failures=$((failures + 1)); }
exit $((failures > 0))
