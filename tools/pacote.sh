#!/usr/bin/env bash
# Builds the Debian package from ./build (made by tools/setup.sh), installs
# it on this machine, and runs the installed programs: --help, then a demo
# installation, a generation of the 1st bimester with its pre-flight.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"

rm -f build/vedev_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/vedev_*.deb)
echo "Pacote: $deb"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >/dev/null

/usr/bin/vedev-gerar --help >/dev/null
/usr/bin/vedev-conferir --help >/dev/null
test -f /usr/share/applications/vedev.desktop
test -f /usr/share/icons/hicolor/scalable/apps/vedev.svg

# The installed programs read TOLM.INI from the user's configuration folder
# and write LOG_TCEAL.XML to the user's data folder (here both temporary).
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/dados" FIREBIRD_LOCK="$tmp/fblock"
mkdir -p "$FIREBIRD_LOCK" "$XDG_CONFIG_HOME/vedev" "$tmp/saida"
/usr/bin/vedev-demo --pasta "$tmp/demo" >"$tmp/demo.txt" 2>&1 || { tail -20 "$tmp/demo.txt"; exit 1; }
cp "$tmp/demo/TOLM.INI" "$XDG_CONFIG_HOME/vedev/TOLM.INI"
rc=0
/usr/bin/vedev-gerar --referencia 01 --entidade 1 --pasta "$tmp/saida" --conferir >"$tmp/gerar.txt" 2>&1 || rc=$?
# 0 to 2: the files were written (the demo carries errors on purpose).
if [ "$rc" -gt 2 ]; then
    tail -20 "$tmp/gerar.txt"
    echo "vedev-gerar instalado terminou com o código $rc." >&2
    exit 1
fi
ls "$tmp"/saida/BIM01*/InfoRemessa.xml >/dev/null
test -f "$XDG_DATA_HOME/vedev/LOG_TCEAL.XML"
grep -E 'Conferência de .*erro\(s\)' "$tmp/gerar.txt"
echo "Pacote instalado e conferido."
