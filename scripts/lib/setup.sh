# Shared set-up of the two README commands: installs what is missing from
# Debian, then configures and builds into build/. Sourced, not run.
set -euo pipefail

FERROLIN_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
FERROLIN_BUILD=${FERROLIN_BUILD:-$FERROLIN_TOP/build}
FERROLIN_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-private-dev libqt6sql6-sqlite libgl-dev libxkbcommon-dev
  libplist-dev libcurl4-openssl-dev libssl-dev
  qt6-speech-dev qt6-speech-speechd-plugin qt6-declarative-dev
  googletest libgtest-dev
  fakeroot samba-common-bin
  xvfb xauth
)

ferrolin_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ferrolin_install_packages() {
  local missing=()
  for pkg in "${FERROLIN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  ferrolin_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  ferrolin_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

ferrolin_build() {
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  # Paths below the checkout count as relative, so clones and worktrees share hits.
  export CCACHE_BASEDIR="$FERROLIN_TOP"
  if [ ! -f "$FERROLIN_BUILD/build.ninja" ]; then
    cmake -S "$FERROLIN_TOP" -B "$FERROLIN_BUILD" -G Ninja >/dev/null
  fi
  cmake --build "$FERROLIN_BUILD" -- --quiet
}
