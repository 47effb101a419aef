#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked secret store
# (gnome-keyring) of its own, so tests never touch the user's real keyring.
set -euo pipefail
if [ -z "${MAILVANE_PRIVATE_BUS:-}" ]; then
    export MAILVANE_PRIVATE_BUS=1
    exec dbus-run-session -- "$0" "$@"
fi
keyring_home=$(mktemp -d "${TMPDIR:-/tmp}/mailvane-keyring-XXXXXX")
export XDG_DATA_HOME="$keyring_home/data"
export XDG_RUNTIME_DIR="$keyring_home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# A password on standard input creates and unlocks the "login" keyring, which
# then takes new secrets without asking anyone. The daemon ends with the bus.
printf 'mailvane-test' | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
trap 'rm -rf "$keyring_home"' EXIT
"$@"
