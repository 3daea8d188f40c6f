#!/usr/bin/env bash
# Copies the fonts the shipped languages need from Debian's font packages into assets/fonts, each
# with its licence file. Run it again after those packages change; the copies are committed.
#   Hindi (Devanagari) and Thai: fonts-noto-core. Chinese, Japanese and Korean: fonts-droid-fallback.
#   Latin, Cyrillic, Greek, Arabic and Hebrew are covered by the built-in DejaVu Sans.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=assets/fonts

copy() {  # copy <source font> <package> <name in assets/fonts without extension> [common licence]
  local source=$1 package=$2 name=$3 common=${4:-}
  if [ ! -f "$source" ]; then
    echo "Missing $source: install the Debian package $package" >&2
    exit 1
  fi
  cp "$source" "$dest/$name.ttf"
  cp "/usr/share/doc/$package/copyright" "$dest/$name-LICENSE.txt"
  # A licence the copyright file only refers to is appended in full.
  if [ -n "$common" ]; then
    printf '\n' >> "$dest/$name-LICENSE.txt"
    cat "/usr/share/common-licenses/$common" >> "$dest/$name-LICENSE.txt"
  fi
  echo "$dest/$name.ttf (from $package)"
}

copy /usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf fonts-noto-core NotoSansDevanagari
copy /usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf fonts-noto-core NotoSansThai
copy /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf fonts-droid-fallback DroidSansFallback Apache-2.0
