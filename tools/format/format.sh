#!/usr/bin/env bash
# Formats C++ sources with the repository's .clang-format.
# Usage: format.sh                   format every tracked C++ source in place
#        format.sh FILE...           format those files in place (files of other kinds are skipped,
#                                    so a list of changed files can be passed as it is)
#        format.sh --check [FILE...] change nothing; exit 1 and list the files that differ
# The fixture trees of the tool tests under tests/tools/ are inputs, not sources, and stay as
# they are. CLANG_FORMAT names another formatter binary; FORMAT_JOBS caps the parallel runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
formatter=${CLANG_FORMAT:-clang-format}
jobs=${FORMAT_JOBS:-6}
style="--style=file:$root/.clang-format"

check=false
if [ "${1:-}" = "--check" ]; then
  check=true
  shift
fi

command -v "$formatter" >/dev/null || { echo "format.sh: $formatter is not installed (scripts/deps.sh lists it)" >&2; exit 2; }

is_source() { case "$1" in *.cpp | *.cc | *.h | *.hpp) return 0 ;; *) return 1 ;; esac; }

files=()
if [ $# -gt 0 ]; then
  for file in "$@"; do
    [ -f "$file" ] || { echo "format.sh: no such file: $file" >&2; exit 2; }
    if is_source "$file"; then files+=("$file"); fi
  done
  [ ${#files[@]} -gt 0 ] || exit 0
else
  # Tracked files deleted in the working tree are left out.
  while IFS= read -r -d '' file; do
    if is_source "$file" && [ -f "$root/$file" ]; then files+=("$root/$file"); fi
  done < <(git -C "$root" ls-files -z -- ':!:tests/tools/')
  [ ${#files[@]} -gt 0 ] || { echo "format.sh: no tracked C++ sources under $root" >&2; exit 2; }
fi

if ! $check; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 40 "$formatter" "$style" -i
  exit
fi

# The style must read before a file's exit status can mean "differs".
"$formatter" "$style" --dump-config >/dev/null
# A dry run names each line that would change as "FILE:LINE:COL: error: code should be
# clang-formatted" and exits 1; any other status is the formatter failing. Each batch logs to a
# file of its own so that parallel batches cannot mix their lines.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 60 sh -c '
  formatter=$1 style=$2 log=$(mktemp "$3/batch.XXXXXX"); shift 3
  status=0
  "$formatter" "$style" --dry-run --Werror "$@" >/dev/null 2>"$log" || status=$?
  [ "$status" -le 1 ] && exit 0
  echo "format.sh: $formatter failed with status $status:" >&2
  cat "$log" >&2
  exit 255' sh "$formatter" "$style" "$logs"
differ=$(cat "$logs"/batch.* | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$differ" ]; then
  echo "These files differ from .clang-format (fix: tools/format/format.sh FILE...):"
  sed "s|^$root/||" <<<"$differ"
  exit 1
fi
