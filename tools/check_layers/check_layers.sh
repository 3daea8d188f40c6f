#!/usr/bin/env bash
# Fails when a source file includes from a layer above its own. Layers, bottom to top:
#   engine -> framework/core -> framework/<service> -> publisher -> game -> app
# A file may include from its own layer and the layers below it. Service folders of the
# framework do not include each other: one service reaches another only through its interface in
# framework/core/services/. Sources never include from tests/.
# Usage: check_layers.sh [ROOT]   (ROOT defaults to the repository). Exit 0 when every include
# points down, 1 with one line per offending include otherwise.
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/../.." && pwd)"}
cd "$root"

# Sets rank and group for a path; rank is empty for a path outside the layers.
layer_of() {
  rank='' group=''
  case "$1" in
    engine/*) rank=0 group=engine ;;
    framework/core/*) rank=1 group=core ;;
    framework/*/*) rank=2 group=${1#framework/} group=${group%%/*} ;;
    publisher/*) rank=3 group=publisher ;;
    game/*) rank=4 group=game ;;
    app/*) rank=5 group=app ;;
    tests/*) rank=9 group=tests ;;
  esac
}

dirs=()
for dir in engine framework publisher game app; do [ -d "$dir" ] && dirs+=("$dir"); done
[ ${#dirs[@]} -gt 0 ] || { echo "no source folders under $root" >&2; exit 2; }

status=0
while IFS= read -r match; do
  file=${match%%:*}
  rest=${match#*:}
  lineno=${rest%%:*}
  [[ $rest =~ \"([^\"]+)\" ]] || continue
  included=${BASH_REMATCH[1]}
  layer_of "$included"
  [ -n "$rank" ] || continue
  target_rank=$rank target_group=$group
  layer_of "$file"
  if [ "$target_rank" -gt "$rank" ]; then
    echo "$file:$lineno: includes $included from a higher layer ($target_group above $group)"
    status=1
  elif [ "$target_rank" -eq 2 ] && [ "$rank" -eq 2 ] && [ "$target_group" != "$group" ]; then
    echo "$file:$lineno: service $group includes $included from service $target_group;" \
      "reach it through its interface in framework/core/services/"
    status=1
  fi
done < <(grep -rHnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${dirs[@]}" || true)
exit $status
