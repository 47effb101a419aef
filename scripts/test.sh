#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (headless).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
scripts/build.sh
# The desktop entry, the metainfo and the package from this build (lintian);
# a test then unpacks and starts it.
scripts/check-package.sh
export QT_QPA_PLATFORM=offscreen
# The tests of the password storage need a secret store: a private one.
scripts/with-secret-store.sh ctest --test-dir build --output-on-failure --timeout 900
# The fuzz targets, a few seconds each: they must start and find nothing quickly.
scripts/fuzz.sh 5
