#!/usr/bin/env bash
# Smoke test of the Windows installer under Wine and Xvfb, in a fresh Wine
# prefix: silent install, vedev-gerar.exe --help, the message and exit code
# without the Firebird client library, vedev.exe's main window (screenshot),
# silent uninstall. Prints one line per check and "N passed, N failed".
#
# With VEDEV_FBCLIENT_DLL naming a 64-bit fbclient.dll (Firebird 3), the same
# remittance is also generated under Wine against a Firebird server on
# loopback and compared byte for byte with the Linux run.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
OUT=${VEDEV_WINDOWS_BUILD:-$repo/build-windows}
SHOT=${VEDEV_SCREENSHOT:-$repo/docs/windows-janela-principal.png}

setup=$(ls "$OUT"/vedev-setup-*.exe 2>/dev/null | sort -V | tail -1)
if [[ -z "$setup" ]]; then
    echo "Instalador não encontrado em $OUT: rode tools/windows/build.sh antes." >&2
    exit 2
fi

if [[ $(id -u) -eq 0 ]]; then SUDO=; else SUDO=sudo; fi
need=()
for p in wine wine64 xvfb xauth x11-apps imagemagick fonts-wine; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
    $SUDO apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d /tmp/vedev-smoke.XXXXXX)
export WINEPREFIX="$work/wine" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko downloads while the prefix is made: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    [[ -n "${fb_pid:-}" ]] && "$repo/tools/fbserver.sh" stop "$fb_pid" "$fb_dir" >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.2; done
export DISPLAY=":$(head -1 "$work/display")"

passed=0 failed=0
ok() { echo "ok: $*"; passed=$((passed + 1)); }
falha() { echo "FALHOU: $*"; failed=$((failed + 1)); }

wineboot -i >/dev/null 2>&1
wineserver -w

dir='C:\VED-EV'
unix_dir="$WINEPREFIX/drive_c/VED-EV"
# 1. Silent install into a chosen folder.
wine "$setup" /S "/D=$dir" >/dev/null 2>&1
wineserver -w
if [[ -f "$unix_dir/vedev.exe" && -f "$unix_dir/vedev-gerar.exe" && -f "$unix_dir/Qt6Widgets.dll" \
      && -f "$unix_dir/plugins/platforms/qwindows.dll" && -f "$unix_dir/desinstalar.exe" ]]; then
    ok "instalação silenciosa em $dir ($(du -sh "$unix_dir" | cut -f1))"
else
    falha "instalação silenciosa: faltam arquivos em $unix_dir"
fi
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/VED-EV/VED-EV.lnk"
[[ -f "$menu" ]] && ok "atalho no menu Iniciar" || falha "atalho no menu Iniciar ausente"
if ls "$unix_dir"/fbclient.dll "$unix_dir"/gds32.dll 2>/dev/null | grep -q .; then
    falha "o instalador leva uma biblioteca cliente do Firebird"
fi

# 2. vedev-gerar.exe --help in Portuguese.
help=$(cd "$unix_dir" && wine vedev-gerar.exe --help 2>&1 | tr -d '\r')
if grep -q "Gera os arquivos de remessa do VED-EV sem janelas." <<<"$help" && grep -q -- "--referencia" <<<"$help"; then
    ok "vedev-gerar.exe --help"
else
    falha "vedev-gerar.exe --help: $help"
fi
echo "$help" | sed 's/^/    /' | head -20

# 3. A configuration beside the program, in Windows-1252 with CRLF, naming no
#    client library: the suite's default gds32.DLL is looked for and is absent.
printf '[TOLM]\r\nAno=2014\r\nServidor=127.0.0.1\r\nCaminho_Base_Dados=C:\\TOLM_8\\\r\nDiretorio_Servidor=\\\\srv\\tolm_8\\cidades\\Palmas\\\r\nDLL=\r\n' \
    | iconv -f UTF-8 -t WINDOWS-1252 > "$unix_dir/TOLM.INI"
saida=$(cd "$unix_dir" && wine vedev-gerar.exe --referencia 01 --entidade 1 --pasta 'C:\saida' 2>&1 | tr -d '\r')
codigo=$(cd "$unix_dir" && wine vedev-gerar.exe --referencia 01 --entidade 1 --pasta 'C:\saida' >/dev/null 2>&1; echo $?)
if [[ "$codigo" == 4 ]] && grep -q '"gds32.DLL" não foi encontrada' <<<"$saida" && grep -q 'chave "DLL"' <<<"$saida"; then
    ok "sem a biblioteca cliente: mensagem com o arquivo e saída 4"
else
    falha "sem a biblioteca cliente: código $codigo"
fi
echo "$saida" | sed 's/^/    /'

# 4. The main window (and, without a client library, the messages over it).
(cd "$unix_dir" && wine vedev.exe >/dev/null 2>&1) &
janela=
for _ in $(seq 90); do
    sleep 1
    janela=$(xwininfo -root -tree 2>/dev/null | grep -oE '"(FrmPrincipalZODAD2017|TOLM 8.0[^"]*|VED-EV|Erro na Base de Dados|Erro)"' | head -1)
    [[ -n "$janela" ]] && break
done
sleep 3 # let it paint
mkdir -p "$(dirname "$SHOT")"
if [[ -n "$janela" ]] && import -window root "$SHOT" 2>/dev/null && [[ -s "$SHOT" ]]; then
    ok "janela de vedev.exe ($janela): $SHOT"
else
    falha "vedev.exe não mostrou janela"
fi
xwininfo -root -tree 2>/dev/null | grep -E '"[^"]+"' | grep -v 'has no name' | sed 's/^ */    janela: /' | head -10
wineserver -k >/dev/null 2>&1; sleep 1

# 5. Optional: the same remittance from a Firebird server on loopback, under
#    Wine and on Linux, compared byte for byte.
if [[ -n "${VEDEV_FBCLIENT_DLL:-}" && -f "${VEDEV_FBCLIENT_DLL}" ]]; then
    . "$here/comparar-servidor.sh"
else
    echo "pulado: geração contra o servidor sob Wine (sem VEDEV_FBCLIENT_DLL: nenhuma fbclient.dll de 64 bits disponível)"
fi

# 6. Silent uninstall: the programs, the menu entry and the registry keys go;
#    the configuration file stays.
wine "$unix_dir/desinstalar.exe" /S >/dev/null 2>&1
wineserver -w
for _ in $(seq 30); do [[ -f "$unix_dir/vedev.exe" ]] || break; sleep 1; done
wineserver -w
restos=$(cd "$unix_dir" 2>/dev/null && find . -mindepth 1 | grep -v '^./TOLM.INI$\|^./LOG_TCEAL.XML$')
if [[ ! -f "$unix_dir/vedev.exe" && -z "$restos" && -f "$unix_dir/TOLM.INI" && ! -e "$(dirname "$menu")" ]] \
   && ! wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VED-EV' >/dev/null 2>&1; then
    ok "desinstalação silenciosa (TOLM.INI fica)"
else
    falha "desinstalação silenciosa: sobrou $restos"
fi

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
