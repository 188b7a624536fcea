#!/usr/bin/env bash
# Builds Qt 6 for Windows (x86_64, MinGW-w64 from Debian) from Debian's own
# qt6-base source package, the same version as the host Qt whose tools
# (moc, rcc, uic) the cross-build uses. Only Core, Gui, Widgets and
# PrintSupport with the windows platform plugin; no examples, no tests.
# Installs into $VEDEV_QT_MINGW (default ~/.cache/vedev-qt-mingw), outside
# the repository; a finished install is reused and nothing is rebuilt.
set -euo pipefail

toolchain="$(cd "$(dirname "$0")" && pwd)/mingw-w64.cmake"
QT_VERSION=6.4.2
PREFIX=${VEDEV_QT_MINGW:-$HOME/.cache/vedev-qt-mingw}
WORK=${VEDEV_QT_MINGW_WORK:-$PREFIX.work}
JOBS=${JOBS:-$(nproc)}
STAMP="$PREFIX/.vedev-qt-$QT_VERSION"

if [[ -f "$STAMP" ]]; then
    echo "Qt $QT_VERSION para Windows já está em $PREFIX"
    exit 0
fi

if [[ $(id -u) -eq 0 ]]; then SUDO=; else SUDO=sudo; fi

# apt-get source needs deb-src entries; Debian's deb822 sources list them as
# a Types field, the classic format as separate lines.
need_src=1
if grep -rqsE '^\s*Types:.*deb-src' /etc/apt/sources.list.d/ \
   || grep -qsE '^\s*deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null; then
    need_src=0
fi
if [[ $need_src -eq 1 ]]; then
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        $SUDO sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
    else
        . /etc/os-release
        echo "deb-src http://deb.debian.org/debian $VERSION_CODENAME main" \
            | $SUDO tee /etc/apt/sources.list.d/vedev-deb-src.list >/dev/null
    fi
    $SUDO apt-get update -qq
fi

# Host tools of the same version, the MinGW-w64 cross compiler (posix threads:
# Qt needs std::thread), and what configure runs.
host_ver=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)
if [[ -z "$host_ver" ]] || ! dpkg -s g++-mingw-w64-x86-64-posix >/dev/null 2>&1 \
   || ! command -v ninja >/dev/null || ! command -v perl >/dev/null \
   || ! command -v dpkg-source >/dev/null; then
    $SUDO apt-get install -y -qq qt6-base-dev qt6-base-dev-tools \
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
        cmake ninja-build perl dpkg-dev >/dev/null
    host_ver=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
fi
case "$host_ver" in
    "$QT_VERSION"+*) ;;
    *) echo "qt6-base-dev-tools $host_ver não é a versão $QT_VERSION" >&2; exit 1 ;;
esac

mkdir -p "$WORK"
cd "$WORK"
src=$(find . -maxdepth 1 -type d -name "qt6-base-$QT_VERSION*" | head -1)
if [[ -z "$src" || ! -f "$src/CMakeLists.txt" ]]; then
    apt-get source --only-source "qt6-base=$host_ver"
    src=$(find . -maxdepth 1 -type d -name "qt6-base-$QT_VERSION*" | head -1)
fi
src=$(cd "$src" && pwd)


# Bundled third-party code for what Windows has no system copy of; nothing is
# looked up on the Linux host (pkg-config off). No OpenGL: the programs draw
# with the raster engine only. No tablet events: Debian's source leaves out
# the Wintab header the windows plugin needs for them (its licence forbids
# changes), and the programs take no pen input.
build="$WORK/build"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
start=$(date +%s)
cmake -G Ninja -S "$src" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DQT_BUILD_MANUAL_TESTS=OFF \
    -DFEATURE_pkg_config=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_testlib=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_openssl=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_md4c=OFF \
    -DFEATURE_sql_odbc=OFF -DFEATURE_sql_sqlite=OFF \
    -DFEATURE_printsupport=ON -DFEATURE_widgets=ON \
    -DFEATURE_precompile_header=OFF

cmake --build "$build" --parallel "$JOBS"
cmake --install "$build"
end=$(date +%s)
echo "$QT_VERSION $(date -u +%FT%TZ) $((end - start))s" > "$STAMP"
echo "Qt $QT_VERSION para Windows em $PREFIX ($(( (end - start) / 60 )) min, $(du -sh "$PREFIX" | cut -f1))"
