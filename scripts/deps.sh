#!/usr/bin/env bash
# Installs the Debian packages the build needs, once. Sourced by play.sh, test.sh and .ci/run.
# As root it runs apt-get; otherwise it prints the exact command and stops.

HALVORN_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libvorbis-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libgl-dev libgl1-mesa-dri libepoxy-dev libtinygltf-dev
  libbullet-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev libfribidi-bin libicu-dev fonts-dejavu-core
  fonts-noto-core fonts-droid-fallback unicode-data libraqm-dev
  libglm-dev libstb-dev libzip-dev libplist-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libspdlog-dev libcereal-dev nlohmann-json3-dev libsimdjson-dev libclaw-tween-dev libnanoflann-dev libboost-dev libfmt-dev
  clang clang-format libclang-rt-14-dev xvfb xauth
)

halvorn_ensure_deps() {
  local missing=()
  local pkg
  for pkg in "${HALVORN_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}
