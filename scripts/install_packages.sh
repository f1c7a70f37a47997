#!/usr/bin/env bash
# Installs the given Debian packages that are missing; quiet when all are there.
#   scripts/install_packages.sh PACKAGE...
# Calls may overlap (CI builds the Windows Qt beside the Linux stages): one
# install runs at a time, and apt waits for a dpkg lock held by anything else.
set -euo pipefail
missing() {
  missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
}
missing "$@"
[ ${#missing[@]} -gt 0 ] || exit 0
exec 8>"${TMPDIR:-/tmp}/zelm-ed-install-packages-$(id -u).lock"
flock 8
# Another call may have installed them while this one waited.
missing "$@"
[ ${#missing[@]} -gt 0 ] || exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
  -o DPkg::Lock::Timeout=600 "${missing[@]}" >/dev/null
