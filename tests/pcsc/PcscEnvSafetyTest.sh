#!/usr/bin/env bash
# tools/pcsc-test-env run as root against what another user planted beforehand: folders,
# symbolic links and pid files of other processes. Nothing of root's may change, nothing may
# be killed, and after stop no pcscd and no virtual card of the run may remain.
#
#   PcscEnvSafetyTest.sh TOOL VCARD
#
# The other user is nobody (65534), through setpriv. The environment that runs when the test
# starts is stopped for it and started again after it.
set -uo pipefail

tool="$1"
export CARDBENCH_VCARD="$2"
unset PCSC_TEST_ENV_DIR
default_dir=/run/cardbench-pcsc-env
nobody=65534

if [[ $EUID -ne 0 ]]; then
    echo "SKIPPED: runs the environment as root"
    exit 77
fi
for tool_needed in pcscd setpriv flock; do
    if ! command -v "$tool_needed" >/dev/null; then
        echo "SKIPPED: $tool_needed is missing"
        exit 77
    fi
done

failures=0
check() {
    local what="$1"
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}
as_nobody() { setpriv --reuid=$nobody --regid=$nobody --clear-groups -- "$@"; }

# A process alive and not a zombie.
alive() {
    local state
    state="$(awk '{sub(/.*\) /, ""); print $1}' "/proc/$1/stat" 2>/dev/null)" || return 1
    [[ -n "$state" && "$state" != Z ]]
}
live_pcscds() {
    local pid
    for pid in $(pgrep -x pcscd); do alive "$pid" && echo "$pid"; done
}
no_pcscd() { [[ -z "$(live_pcscds)" ]]; }
pids_of() { awk '{print $1}' "$1"/pcscd.pid "$1"/vcard.pid 2>/dev/null; }
all_ended() {
    local pid
    for pid in "$@"; do
        for ((i = 0; i < 50; i++)); do alive "$pid" || break; sleep 0.1; done
        alive "$pid" && return 1
    done
    return 0
}

work="$(mktemp -d)"
chmod 755 "$work"  # the other user may look in, not write
target="$work/precious"
echo "root's own file" >"$target"
chmod 600 "$target"
target_sum="$(sha256sum <"$target")"
target_unchanged() { [[ "$(sha256sum <"$target")" == "$target_sum" && ! -L "$target" ]]; }

# The other user's process: nothing of ours may signal it.
# setpriv execs sleep: $! is the sleep itself. Not on our output, which ctest waits on.
setpriv --reuid=$nobody --regid=$nobody --clear-groups -- sleep 600 </dev/null >/dev/null 2>&1 &
foreign=$!
foreign_alive() { alive "$foreign"; }
attack=""
attack_link=""
old_place=""

cleanup() {
    kill "$foreign" 2>/dev/null
    wait "$foreign" 2>/dev/null
    rm -rf -- "$work"
    [[ -n "$attack" ]] && rm -rf -- "$attack"
    [[ -n "$attack_link" ]] && rm -f -- "$attack_link"
    [[ -n "$old_place" ]] && rm -rf -- "$old_place"
}
trap cleanup EXIT

# Other test programs on this machine take turns with us through the environment's lock.
if [[ -d "$default_dir" && ! -L "$default_dir" && ! -L "$default_dir/tests.lock" &&
    "$(stat -c '%u %a' "$default_dir")" =~ ^0\ [0-7]?[0-7][0145][0145]$ ]]; then
    exec 9<>"$default_dir/tests.lock"
    flock 9
fi
was_running=0
"$tool" status >/dev/null 2>&1 && was_running=1
"$tool" stop || echo "note: the running environment did not stop cleanly"
check "no pcscd runs before the test" no_pcscd

# 1. The old fixed place in /tmp, planted: start and stop use their own folder and never
# look there.
if [[ ! -e /tmp/cardbench-pcsc-env && ! -L /tmp/cardbench-pcsc-env ]]; then
    old_place=/tmp/cardbench-pcsc-env
    as_nobody mkdir -m 777 "$old_place"
    as_nobody ln -s "$target" "$old_place/pcscd.pid"
    as_nobody ln -s "$target" "$old_place/tests.lock"
    as_nobody sh -c "echo $foreign >'$old_place/vcard.pid'"
    check "start with a planted /tmp/cardbench-pcsc-env" "$tool" start
    started=($(pids_of "$default_dir"))
    check "it recorded pcscd and the card" test ${#started[@]} -eq 2
    check "stop" "$tool" stop
    check "pcscd and the card of the run ended" all_ended "${started[@]}"
    check "no pcscd remains" no_pcscd
    check "the planted link still points at root's file" test "$(readlink "$old_place/pcscd.pid")" = "$target"
    check "root's file is unchanged" target_unchanged
    check "the other user's process lives" foreign_alive
else
    echo "note: /tmp/cardbench-pcsc-env exists already; not planting there"
fi

# 2. Folders another user made or can change: refused before anything is started.
attack="$(as_nobody mktemp -d /tmp/cardbench-attack.XXXXXX)"
as_nobody mkdir "$attack/env"
as_nobody ln -s "$target" "$attack/env/pcscd.pid"
as_nobody sh -c "echo '$foreign 1 /usr/bin/sleep /usr/bin/sleep' >'$attack/env/vcard.pid'"
as_nobody sh -c "echo -1 >'$attack/env/tests.lock'"
mkdir -m 700 "$work/private"
attack_link="$(as_nobody mktemp -u /tmp/cardbench-link.XXXXXX)"
as_nobody ln -s "$work/private" "$attack_link"
mkdir -m 700 "$attack/inner"  # root's own, in a folder that nobody can rename it out of
mkdir "$work/open" && chmod 1777 "$work/open"
as_nobody ln -s "$target" "$work/open/pcscd.pid"
for planted in "$attack/env" "$attack_link" "$attack/inner" "$work/open"; do
    for action in start stop status; do
        check "$action refuses $planted" bash -c "! PCSC_TEST_ENV_DIR='$planted' '$tool' $action"
    done
    check "nothing started for $planted" no_pcscd
done
check "the planted links still point at root's file" \
    test "$(readlink "$attack/env/pcscd.pid")" = "$target" -a "$(readlink "$work/open/pcscd.pid")" = "$target"
check "nothing was made in the refused folders" \
    test ! -e "$work/private/pcscd.log" -a ! -e "$attack/inner/pcscd.log" -a ! -e "$work/open/pcscd.log"
check "root's file is unchanged" target_unchanged
check "the other user's process lives" foreign_alive

# 3. Our own folder with pid files that name no process of ours (a pid used again since, init,
# every process, no number): stop signals nothing and clears them.
own="$work/own"
mkdir -m 700 "$own"
foreign_start="$(awk '{sub(/.*\) /, ""); print $20}' "/proc/$foreign/stat")"
for line in "$foreign $foreign_start /usr/bin/unshare /usr/sbin/pcscd" \
    "$foreign $((foreign_start + 1)) /usr/bin/sleep /usr/bin/sleep" \
    "-1 0 /usr/bin/unshare /usr/sbin/pcscd" "0 0 /usr/bin/unshare /usr/sbin/pcscd" \
    "1 0 /usr/bin/unshare /usr/sbin/pcscd" "abc" ""; do
    echo "$line" >"$own/pcscd.pid"
    echo "$line" >"$own/vcard.pid"
    check "stop with pid files '$line'" env PCSC_TEST_ENV_DIR="$own" "$tool" stop
    check "the other user's process lives ('$line')" foreign_alive
    check "the stale pid files are gone ('$line')" test ! -e "$own/pcscd.pid" -a ! -e "$own/vcard.pid"
done

# 4. A whole run in our own folder that holds links as leftovers: start writes its pid files
# afresh, never through them, and stop leaves nothing of the run.
ln -s "$target" "$own/pcscd.pid"
ln -s "$target" "$own/vcard.pid"
ln -s "$target" "$own/pcscd.log"
check "start in a folder with links in it" env PCSC_TEST_ENV_DIR="$own" "$tool" start
check "the pid files are files of their own" test -f "$own/pcscd.pid" -a ! -L "$own/pcscd.pid" -a ! -L "$own/vcard.pid"
started=($(pids_of "$own"))
check "status names both" env PCSC_TEST_ENV_DIR="$own" "$tool" status
check "start refuses a second start" bash -c "! PCSC_TEST_ENV_DIR='$own' '$tool' start"
check "stop" env PCSC_TEST_ENV_DIR="$own" "$tool" stop
check "pcscd and the card of the run ended" all_ended "${started[@]}"
check "no pcscd remains" no_pcscd
check "root's file is unchanged" target_unchanged
check "the other user's process lives" foreign_alive

if ((was_running)); then
    "$tool" start || { echo "FAIL: could not start the environment again"; failures=$((failures + 1)); }
fi
echo "$failures failed"
((failures == 0))
