#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# Usage: scripts/deps.sh [build|test]   (test adds what benchmarks and fuzzing need)
set -euo pipefail

packages=(cmake g++ make pkg-config liblog4cplus-dev libexpat1-dev zlib1g-dev libboost-dev
          libboost-date-time-dev libasio-dev libssl-dev googletest libgtest-dev libgmock-dev
          tzdata)
if [[ "${1:-build}" == test ]]; then
  # locales: the tests run number formatting under a host locale with a decimal comma.
  packages+=(libbenchmark-dev libtbb-dev libquickfix-dev clang locales)
fi

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then sudo "$@"
  else return 1
  fi
}

# The decimal-comma locale of the tests (skipped, with a message, where it cannot be made).
ensure_test_locale() {
  [[ "${1:-build}" == test ]] || return 0
  locale -a 2>/dev/null | grep -qix 'de_DE.utf8' && return 0
  command -v localedef >/dev/null || return 0
  as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null ||
    echo "Could not generate the de_DE.UTF-8 locale; its test will be skipped" >&2
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  ensure_test_locale "${1:-build}"
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
ensure_test_locale "${1:-build}"
