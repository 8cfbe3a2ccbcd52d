#!/usr/bin/env bash
# Installs whichever Debian packages of the named sets in scripts/packages.txt are not installed yet:
#   scripts/install-deps.sh SET...   (play, test, ci)
# Says nothing (and needs no network or root) when everything is already there.
set -euo pipefail

script_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
package_file="${script_dir}/packages.txt"

if [[ $# -eq 0 ]]; then
    echo "usage: scripts/install-deps.sh SET... (the sets are the [names] in scripts/packages.txt)" >&2
    exit 2
fi
if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "install-deps: dpkg-query not found; this script expects Debian 12." >&2
    exit 1
fi

wanted=()
for set in "$@"; do
    if ! grep -qx "\[${set}\]" "${package_file}"; then
        echo "install-deps: no set '${set}' in ${package_file}" >&2
        exit 2
    fi
    mapfile -t -O "${#wanted[@]}" wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "${package_file}" |
        awk -v want="[${set}]" '/^\[.*\]$/ { inside = ($0 == want); next } inside && NF')
done

missing=()
for pkg in "${wanted[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "${pkg}" 2>/dev/null || true)"
    if [[ "${status}" != "installed" ]]; then
        missing+=("${pkg}")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

echo "install-deps: installing ${#missing[@]} missing package(s): ${missing[*]}"

sudo_cmd=()
if [[ "$(id -u)" -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "install-deps: not root and sudo is not available; install these as root: ${missing[*]}" >&2
        exit 1
    fi
    sudo_cmd=(sudo)
fi

# The package index may be stale or absent on a fresh machine, so refresh it before installing.
# Recommends are left out: the build and the tests need none of them, and they would add desktop
# toolkits, services and a second compiler's development files.
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
