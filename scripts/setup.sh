#!/usr/bin/env bash
# Makes sure the machine has what building and testing QelXmlTools needs.
#
#   bash scripts/setup.sh         the build and the tests: cmake, g++, make, libexpat, RE2, GoogleTest,
#                                 nlohmann-json (the tool reads patches with it)
#   bash scripts/setup.sh --ci    also what .ci/run uses besides (pkg-config, clang-format, groff,
#                                 xmllint, git, chromium)
#
# Nothing missing: prints nothing and succeeds. Something missing: as root on a machine with
# apt-get it installs the missing packages; otherwise it prints the exact apt-get line and fails,
# so that the command it stands in front of does not go on to fail less clearly.
set -euo pipefail

usage() {
    echo "usage: bash scripts/setup.sh [--ci]" >&2
    exit 2
}

with_ci=0
case "${1:-}" in
    "") ;;
    --ci) with_ci=1 ;;
    *) usage ;;
esac

have_command() { command -v "$1" >/dev/null 2>&1; }

# True when the C++ compiler finds the header (so an include path elsewhere counts too).
have_header() {
    have_command g++ || return 1
    printf '#include <%s>\n' "$1" | g++ -x c++ -std=c++17 -fsyntax-only - >/dev/null 2>&1
}

# cmake 3.20 or later.
have_cmake() {
    have_command cmake || return 1
    local version
    version="$(cmake --version | awk 'NR == 1 { print $3 }')"
    [ "$(printf '%s\n3.20\n' "$version" | sort -V | head -n 1)" = "3.20" ]
}

missing=()
need() {  # need PACKAGE PROBE...: PACKAGE is missing unless PROBE succeeds
    local package="$1"
    shift
    "$@" || missing+=("$package")
}

need cmake have_cmake
need g++ have_command g++
need make have_command make
need libexpat1-dev have_header expat.h
need libre2-dev have_header re2/re2.h
need libgtest-dev have_header gtest/gtest.h
need libgmock-dev have_header gmock/gmock.h
need nlohmann-json3-dev have_header nlohmann/json.hpp
if [ "$with_ci" = 1 ]; then
    need pkg-config have_command pkg-config
    need clang-format have_command clang-format
    need groff-base have_command groff
    # The paths of the difference lists are checked against another XPath tool.
    need libxml2-utils have_command xmllint
    # The tool is tested as git's external diff in a scratch repository.
    need git have_command git
    # The page of --format=html is loaded in a real browser, headless.
    need chromium have_command chromium
fi

# True when the archive's package lists know a newer libexpat1 than the one installed: Debian
# mends expat's faults in updates (2.5.0-1+deb12u1 overflows its stack on long entity chains).
expat_outdated() {
    have_command dpkg-query && have_command apt-cache || return 1
    local installed candidate
    installed="$(dpkg-query -W -f='${Version}' libexpat1 2>/dev/null)" || return 1
    candidate="$(apt-cache policy libexpat1 2>/dev/null | awk '/Candidate:/ { print $2 }')"
    [ -n "$installed" ] && [ -n "$candidate" ] && [ "$candidate" != "(none)" ] &&
        dpkg --compare-versions "$installed" lt "$candidate"
}

# Upgrades libexpat1 as root; an archive out of reach leaves the installed one, with a note. The
# check reads the package lists the machine has (no network when nothing is needed); after an
# install they are fresh.
upgrade_expat() {
    if [ "$(id -u)" -ne 0 ] || ! have_command apt-get; then
        echo "setup: libexpat1 is older than the archive's; upgrade it (Debian, as root):" >&2
        echo "  apt-get update && apt-get install -y --only-upgrade libexpat1" >&2
        return 0
    fi
    echo "== setup: upgrading libexpat1"
    export DEBIAN_FRONTEND=noninteractive
    if ! { apt-get update -q && apt-get install -y -q --no-install-recommends --only-upgrade libexpat1; }; then
        echo "setup: could not upgrade libexpat1 (archive out of reach?); going on with the installed one" >&2
    fi
}

if expat_outdated; then
    upgrade_expat
fi

[ ${#missing[@]} -eq 0 ] && exit 0

install_line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ] || ! have_command apt-get; then
    echo "setup: missing ${missing[*]}; install them first (Debian, as root):" >&2
    echo "  apt-get update && $install_line" >&2
    exit 1
fi

echo "== setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
if expat_outdated; then
    upgrade_expat
fi
