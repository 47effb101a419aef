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
# The demo keeps settings of its own: the user's account and trust stay
# untouched, and the demo server's consent to clear text is recorded there.
export XDG_CONFIG_HOME="$demo_dir/config"
mkdir -p "$XDG_CONFIG_HOME"
coproc DEMO { exec build/tools/mailvane-demo-mailbox "$demo_dir/mailbox" --agree-to-clear-text; }
demo_pid=$DEMO_PID
trap 'kill "$demo_pid" 2>/dev/null; wait "$demo_pid" 2>/dev/null; rm -rf "$demo_dir"' EXIT
if ! read -r -t 60 account <&"${DEMO[0]}"; then
    echo "Das Demo-Postfach ist nicht gestartet." >&2
    exit 1
fi
read -r server mailbox password <<<"$account"
echo "Demo-Postfach: $server $mailbox"
# The password goes through standard input, not the process list.
printf '%s\n' "$password" | build/app/mailvane "$server" "$mailbox" -
