#!/usr/bin/env bash
# cmake --install into a fresh prefix, then what a user and a developer meet there: the files in
# place, the program's libraries resolved from the prefix, the program started from it (with the
# "Virtual Bench" window's library loaded from the prefix too), and a C program built against the
# installed headers and libraries.
#   InstallTest.sh BUILD_DIR C_COMPILER [C_FLAGS...]
set -euo pipefail
build="$1"
cc="$2"
shift 2
prefix="$(mktemp -d)"
program_pid=""
cleanup() {
    if [[ -n "$program_pid" ]]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    rm -rf "$prefix"
}
trap cleanup EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir="$(cd "$prefix" && find . -name 'libcardwire.so.*' -type f | xargs dirname)"
libdir="$(realpath "$prefix/${libdir#./}")"
for file in bin/cardbench include/vantumsr.h include/qvsamapi.h; do
    [[ -f "$prefix/$file" ]] || fail "$file is not installed"
done
for lib in libcardwire libvantumsr libqvsamapi libcardbench-win32io libcardbench-simulator \
           libcardbench-benchwindow; do
    [[ -L "$libdir/$lib.so.4" ]] || fail "$lib.so.4 is not installed"
done
for lib in libcardwire libvantumsr libqvsamapi; do
    [[ -L "$libdir/$lib.so" ]] || fail "$lib.so (for linking) is not installed"
done

# Every library of ours the program needs comes from the prefix; none is missing.
ldd_out="$(ldd "$prefix/bin/cardbench")"
grep -q "not found" <<<"$ldd_out" && fail "unresolved: $(grep 'not found' <<<"$ldd_out")"
ours="$(grep -E 'lib(cardwire|vantumsr|qvsamapi|cardbench-)' <<<"$ldd_out" || true)"
[[ "$(wc -l <<<"$ours")" -ge 5 ]] || fail "the program's own libraries are not all linked: $ours"
while read -r path; do
    [[ "$(dirname "$(realpath "$path")")" == "$libdir" ]] || fail "$path is outside $libdir"
done < <(grep -oE '=> [^ ]+' <<<"$ours" | cut -c4-)

# The program starts from the prefix: it lists the bench's readers and the card library brings
# up the bench window from the prefix. Then it is stopped.
QT_QPA_PLATFORM=offscreen "$prefix/bin/cardbench" >/dev/null 2>&1 &
program_pid=$!
window_loaded() { grep -q "$libdir/libcardbench-benchwindow.so" "/proc/$program_pid/maps"; }
for ((i = 0; i < 300; i++)); do
    kill -0 "$program_pid" 2>/dev/null || fail "the installed program ended at start"
    window_loaded && break
    sleep 0.1
done
window_loaded || fail "the bench window's library was not loaded from $libdir"
mapped="$(grep -oE '/[^ ]*lib(cardwire|vantumsr|qvsamapi|cardbench-)[^ ]*' \
    "/proc/$program_pid/maps" | sort -u)"
while read -r path; do
    [[ "$(dirname "$(realpath "$path")")" == "$libdir" ]] || fail "$path is outside $libdir"
done <<<"$mapped"

# A developer's C program against the installed headers and libraries.
caller="$prefix/installed_caller"
"$cc" "$@" -I"$prefix/include" "$(dirname "$0")/InstalledCaller.c" -o "$caller" \
    -L"$libdir" -lvantumsr -lqvsamapi -Wl,-rpath,"$libdir"
"$caller" >/dev/null || fail "the C program against the installed libraries failed"
echo "install test: installed, started and built against in $prefix"
