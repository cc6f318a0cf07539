#!/usr/bin/env bash
# Installs the build into a scratch root, checks what the installation and the
# Debian package hold, and starts the installed pelm and the build tree's own
# pelm without PELM_DATA_DIR: each must reach its main window, which its debug
# log shows (the window goes off line right after it is shown).
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pelm-install.XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
root="$scratch/root/usr"
for f in bin/pelm share/pelm/translations.db share/pelm/CUSTOM.DAT share/pelm/DEFAULTS.DAT \
    share/pelm/Main_MT.DAT share/pelm/Tarv_MT.DAT share/pelm/Nesk_MT.DAT \
    share/applications/pelm.desktop share/icons/hicolor/scalable/apps/pelm.svg \
    lib/udev/rules.d/70-pelm-vu41.rules share/doc/pelm/README.md share/doc/pelm/copyright; do
    [ -e "$root/$f" ] || fail "the installation lacks $f"
done
for f in share/pelm/udev share/pelm/CMakeFiles share/pelm/cmake_install.cmake; do
    [ ! -e "$root/$f" ] || fail "the installation holds the build's $f"
done
desktop-file-validate "$root/share/applications/pelm.desktop" || fail "desktop entry refused"

# Starts pelm with scratch settings (a TCP link to a port nobody serves) and
# waits for its debug log to show the main window.
reaches_main_window() {
    local program=$1 user
    user=$(mktemp -d "$scratch/user.XXXXXX")
    mkdir -p "$user/runtime"
    chmod 700 "$user/runtime"
    printf '[COM]=99,9600,n,8,1\r\n[IP0]=127\r\n[IP3]=1\r\n[IPP]=9\r\n' >"$user/Options.Ini"
    env -u PELM_DATA_DIR PELM_USER_DIR="$user" XDG_RUNTIME_DIR="$user/runtime" \
        QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
        "$program" /LOG >"$user/out.txt" 2>&1 &
    local pid=$!
    pids+=("$pid")
    for _ in $(seq 1 600); do
        if grep -rqs "GO OFFLINE" "$user/Log"; then
            kill "$pid"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    cat "$user/out.txt" >&2
    fail "$program did not reach its main window"
}
reaches_main_window "$root/bin/pelm"
reaches_main_window "$build/src/pelm"

# The Debian package: its contents and the dependencies found from the binary.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
deb=$(ls "$scratch"/package/pelm_*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/pelm ./usr/share/pelm/translations.db ./usr/share/pelm/CUSTOM.DAT \
    ./usr/share/applications/pelm.desktop ./usr/share/icons/hicolor/scalable/apps/pelm.svg \
    ./usr/lib/udev/rules.d/70-pelm-vu41.rules ./usr/share/doc/pelm/copyright; do
    grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
# The spreadsheet library is loaded at the first export: the binary does not show it.
for lib in libqt6widgets6 libqt6serialport6 libhidapi-hidraw0 libsodium23 libxlsxwriter4; do
    grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done
echo "installed, started and packaged"
