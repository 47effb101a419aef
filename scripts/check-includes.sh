#!/bin/bash
# The folders of src/ include one way only, downward:
#
#   ui -> run -> session, signin, spam, settings -> messages, log -> util
#
# A folder may include its own headers and those of any folder in a lower
# row. Folders in one row include each other only where ALLOWED names the
# pair; each such pair is a type the lower-level code shares today.
# Usage: check-includes.sh [src directory]; exits 1 and names each include
# against the rule.

# Rows, top first.
LEVELS=(
    "ui"
    "run"
    "session signin spam settings"
    "messages log"
    "util"
)

# Includes within one row, "from:to".
ALLOWED=(
    # Accounts, trust and the command line keep the engine's value types
    # (SessionAccount, ConnectionSecurity, LogonMethod, ServerTrust); the
    # command line also starts a session.
    "settings:session"
    # The sign-in gets a token for a SessionAccount.
    "signin:session"
    # The refresh token lives in the secret store (PasswordStore, SecretKeys).
    "signin:settings"
)

set -u
src=${1:-$(dirname "$0")/../src}
cd "$src" || exit 2

declare -A row
for i in "${!LEVELS[@]}"; do
    for folder in ${LEVELS[$i]}; do
        row[$folder]=$i
    done
done

allowed() {
    local from=$1 to=$2
    [[ $from == "$to" ]] && return 0
    [[ -z ${row[$to]+x} ]] && return 1
    ((row[$to] > row[$from])) && return 0
    local pair
    for pair in "${ALLOWED[@]}"; do
        [[ $pair == "$from:$to" ]] && return 0
    done
    return 1
}

status=0
for folder in */; do
    folder=${folder%/}
    if [[ -z ${row[$folder]+x} ]]; then
        echo "src/$folder: a folder the include rule does not know; give it a row in $0"
        status=1
        continue
    fi
    while IFS=: read -r file line text; do
        [[ $text =~ \"([a-z]+)/ ]] || continue
        to=${BASH_REMATCH[1]}
        if ! allowed "$folder" "$to"; then
            echo "src/$file:$line: $folder includes $to: $text"
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' "$folder" --include='*.h' --include='*.cpp' --include='*.h.in')
done
exit $status
