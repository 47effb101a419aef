#!/usr/bin/env bash
# Installs what is missing, builds and starts Mailvane.
#   scripts/run.sh                          a local demo mailbox is started and read
#   scripts/run.sh server[:port] mailbox password
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

# Without a display the program itself says what is missing.
if [ $# -gt 0 ] || [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/app/mailvane "$@"
fi

demo_dir=$(mktemp -d "${TMPDIR:-/tmp}/mailvane-demo-XXXXXX")
chmod 755 "$demo_dir" # Dovecot's helper processes must reach the mailbox
coproc DEMO { exec build/tools/mailvane-demo-mailbox "$demo_dir/mailbox"; }
demo_pid=$DEMO_PID
trap 'kill "$demo_pid" 2>/dev/null; wait "$demo_pid" 2>/dev/null; rm -rf "$demo_dir"' EXIT
if ! read -r -t 60 account <&"${DEMO[0]}"; then
    echo "Das Demo-Postfach ist nicht gestartet." >&2
    exit 1
fi
echo "Demo-Postfach: $account"
# shellcheck disable=SC2086 # the account line is "server mailbox password"
build/app/mailvane $account
