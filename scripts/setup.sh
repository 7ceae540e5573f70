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
