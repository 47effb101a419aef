#!/usr/bin/env bash
# Installs the Debian packages that building and running need, and only those
# that are missing; with --package also what building the Debian package
# needs, with --tests that and what the tests and fuzz targets need.
# Uses sudo when not run as root.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    qtkeychain-qt6-dev libsecret-1-0
    libgmime-3.0-dev
    qt6-networkauth-dev libqt6sql6-sqlite libpsl-dev liblz4-dev qt6-l10n-tools
    dovecot-core dovecot-pop3d
    dbus dbus-bin gnome-keyring
    ca-certificates
)
if [ "${1:-}" = --tests ] || [ "${1:-}" = --package ]; then
    # Building and checking the Debian package.
    packages+=(dpkg-dev lintian desktop-file-utils appstream)
fi
if [ "${1:-}" = --tests ]; then
    # Certificates made by the TLS tests; the fuzz targets' compiler.
    packages+=(openssl clang libclang-rt-dev)
    # The second real POP3 server of the tests.
    packages+=(mailutils-pop3d)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
echo "Installiere fehlende Pakete: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

# The tests and the demo start Dovecot servers of their own on loopback; a
# system-wide POP3/IMAP server that the package may have started is not wanted.
for package in "${missing[@]}"; do
    if { [ "$package" = dovecot-core ] || [ "$package" = mailutils-pop3d ]; } && command -v systemctl >/dev/null && [ -d /run/systemd/system ]; then
        "${as_root[@]}" systemctl disable --now dovecot.service dovecot.socket mailutils-pop3d.service >/dev/null 2>&1 || true
    fi
done
