#!/usr/bin/env bash
# Checks of the Debian package, run by the test command on the build in
# build/: the desktop entry and the AppStream metainfo validated, the package
# written to build/package/ and checked by lintian (no errors allowed).
set -euo pipefail
cd "$(dirname "$0")/.."
desktop-file-validate resources/mailvane.desktop
appstreamcli validate --no-net packaging/org.example.Mailvane.metainfo.xml
rm -rf build/package
cpack --config build/CPackConfig.cmake -B build/package >/dev/null
rm -rf build/package/_CPack_Packages
lintian --fail-on error build/package/mailvane_*.deb
