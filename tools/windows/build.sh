#!/usr/bin/env bash
# Cross-builds the programs for 64-bit Windows against the Qt that qt.sh
# built, and packs them with the Qt libraries they need into an NSIS
# installer: build-windows/vedev-setup-<version>.exe.
# The Firebird client library is not packed: the workstation has it from the
# suite's installation, and the programs load it at run time.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
QT=${VEDEV_QT_MINGW:-$HOME/.cache/vedev-qt-mingw}
OUT=${VEDEV_WINDOWS_BUILD:-$repo/build-windows}
JOBS=${JOBS:-$(nproc)}

if [[ ! -f "$QT/lib/cmake/Qt6/qt.toolchain.cmake" ]]; then
    echo "Qt para Windows não encontrado em $QT: rode tools/windows/qt.sh antes (leva uma hora ou mais, uma vez)." >&2
    exit 2
fi

if [[ $(id -u) -eq 0 ]]; then SUDO=; else SUDO=sudo; fi
need=()
for p in g++-mingw-w64-x86-64-posix nsis firebird-dev libcli11-dev qt6-base-dev-tools qt6-translations-l10n cmake; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
    $SUDO apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# Header-only dependencies, staged so that the cross compiler sees them and
# nothing else of the host's /usr/include.
inc="$OUT/include"
rm -rf "$inc"
mkdir -p "$inc"
cp -r /usr/include/firebird "$inc/"
cp /usr/include/ibase.h /usr/include/iberror.h "$inc/"
cp -r /usr/include/CLI "$inc/"

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$repo" -B "$OUT/build" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$QT/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DVEDEV_TESTS=OFF -DVEDEV_WERROR="${VEDEV_WERROR:-OFF}" \
    -DFIREBIRD_INCLUDE_DIR="$inc" \
    "${launcher[@]}" >/dev/null
cmake --build "$OUT/build" -j"$JOBS"

# What the installer carries: the programs, the Qt libraries and plugins they
# use, GCC's and winpthreads' run-time libraries, the Brazilian Portuguese
# translation of Qt's dialogs.
stage="$OUT/stage"
rm -rf "$stage"
cmake --install "$OUT/build" --prefix "$stage" >/dev/null
for lib in Qt6Core Qt6Gui Qt6Widgets Qt6PrintSupport; do
    cp "$QT/bin/$lib.dll" "$stage/"
done
mkdir -p "$stage/plugins/platforms" "$stage/plugins/styles" "$stage/plugins/imageformats" "$stage/translations"
cp "$QT/plugins/platforms/qwindows.dll" "$stage/plugins/platforms/"
[[ -f "$QT/plugins/styles/qwindowsvistastyle.dll" ]] && cp "$QT/plugins/styles/qwindowsvistastyle.dll" "$stage/plugins/styles/"
for f in qico qjpeg qgif; do
    [[ -f "$QT/plugins/imageformats/$f.dll" ]] && cp "$QT/plugins/imageformats/$f.dll" "$stage/plugins/imageformats/"
done
gccdir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do
    cp "$gccdir/$dll" "$stage/"
done
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
for qm in qtbase_pt_BR.qm qt_pt_BR.qm; do
    [[ -f "/usr/share/qt6/translations/$qm" ]] && cp "/usr/share/qt6/translations/$qm" "$stage/translations/"
done
# Qt looks for its plugins and translations beside the programs, not at the
# path it was built for.
printf '[Paths]\r\nPrefix = .\r\nPlugins = plugins\r\nTranslations = translations\r\n' > "$stage/qt.conf"
x86_64-w64-mingw32-strip "$stage"/*.exe

# Every DLL a program or plugin imports is either packed or part of Windows
# (as Wine's list of system libraries tells, where Wine is installed).
sysdlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
missing=
[[ -d "$sysdlls" ]] && missing=$(cd "$stage" && for f in *.exe *.dll plugins/*/*.dll; do
    x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^\s*DLL Name: //p'
done | sort -u | while read -r dll; do
    if [[ ! -f "$stage/$dll" ]] && [[ ! -f "$sysdlls/${dll,,}" ]]; then
        echo "$dll"
    fi
done)
if [[ -n "$missing" ]]; then
    echo "DLLs importadas que o instalador não leva: $missing" >&2
    exit 1
fi

version=$(sed -n 's/^project(vedev VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
makensis -V2 -DVERSAO="$version" -DORIGEM="$stage" -DSAIDA="$OUT/vedev-setup-$version.exe" "$here/vedev.nsi"
echo "Instalador: $OUT/vedev-setup-$version.exe ($(du -h "$OUT/vedev-setup-$version.exe" | cut -f1))"
