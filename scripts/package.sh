#!/usr/bin/env bash
# Builds the Debian package dist/mailvane_<version>_<arch>.deb from a clean
# Release build (in build-package/), with Debian's hardening flags.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
rm -rf build-package
# All of Debian's hardening, immediate binding included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
          -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build build-package -j"$(nproc)" --target mailvane mailvane-install-data
cpack --config build-package/CPackConfig.cmake -B build-package/cpack >/dev/null
mkdir -p dist
mv build-package/cpack/mailvane_*.deb dist/
ls dist/mailvane_*.deb
