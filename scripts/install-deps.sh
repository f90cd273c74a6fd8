#!/usr/bin/env bash
# Installs the Debian packages listed in packages.txt and packages-lean.txt
# (the latter without the packages they only recommend) that are not
# installed yet.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
missingFrom() {
  grep -vE '^\s*(#|$)' "$1" | while read -r p; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t missing < <(missingFrom "$here/packages.txt")
mapfile -t lean < <(missingFrom "$here/packages-lean.txt")
[ ${#missing[@]} -eq 0 ] && [ ${#lean[@]} -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Installing needs root, and sudo is not installed here. As root, run:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]} &&" >&2
    echo "    apt-get install -y --no-install-recommends ${lean[*]}" >&2
    echo "or run $0 as root, then run this again." >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "Installing: ${missing[*]} ${lean[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
[ ${#missing[@]} -eq 0 ] || $sudo apt-get install -y -qq "${missing[@]}"
[ ${#lean[@]} -eq 0 ] || $sudo apt-get install -y -qq --no-install-recommends "${lean[@]}"
