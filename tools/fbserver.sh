#!/usr/bin/env bash
# A throw-away Firebird 3 server on loopback for the tests.
#
#   tools/fbserver.sh start [--owner PID] [PORT]
#                                    installs firebird3.0-server when missing,
#                                    starts the server as the firebird user on
#                                    127.0.0.1 and prints PID=, PORT= and DIR=
#                                    (a folder the server writes databases in);
#                                    with --owner the server is stopped when
#                                    that process ends
#   tools/fbserver.sh stop PID [DIR] stops that server and removes DIR
#
# Needs root (or sudo without a password) to install and to switch to the
# firebird user. The server gets its own lock folder, so it never shares lock
# files with the embedded engine of the tests (FIREBIRD_LOCK of the tests).
set -euo pipefail
umask 022 # the server runs as another user and reads what we write here

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if sudo -n true 2>/dev/null; then SUDO="sudo -n"; else
        echo "fbserver: é preciso ser root (ou ter sudo sem senha) para iniciar o servidor Firebird" >&2
        exit 2
    fi
fi

install_server() {
    dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null | grep -q "install ok installed" && return 0
    echo "fbserver: instalando firebird3.0-server" >&2
    echo "firebird3.0-server shared/firebird/sysdba_password/first_install password masterkey" \
        | $SUDO debconf-set-selections
    # No service start during the install: there may be no init system, and
    # the tests start their own server below.
    local policy=/usr/sbin/policy-rc.d own_policy=""
    if [ ! -e "$policy" ]; then
        printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
        $SUDO chmod 755 "$policy"
        own_policy=1
    fi
    local rc=0
    if ! $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends firebird3.0-server >/dev/null 2>&1; then
        $SUDO apt-get update -qq >/dev/null 2>&1 || true
        $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends firebird3.0-server >/dev/null || rc=$?
    fi
    if [ -n "$own_policy" ]; then $SUDO rm -f "$policy"; fi
    return $rc
}

setup_security() {
    local sec=$1 sql=$2
    echo "create database '$sec';" | isql-fb -q \
        && isql-fb -q -user SYSDBA -i "$sql" "$sec" </dev/null \
        && printf "create or alter user KIEUQYH9 password 'hobu';\ngrant create database to user KIEUQYH9;\ncommit;\n" \
        | isql-fb -q -user SYSDBA "$sec"
}

port_busy() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start() {
    local port="" owner=""
    while [ $# -gt 0 ]; do
        case "$1" in
            --owner) owner=$2; shift 2 ;;
            *) port=$1; shift ;;
        esac
    done
    install_server || { echo "fbserver: não foi possível instalar firebird3.0-server" >&2; exit 3; }
    [ -x /usr/sbin/firebird ] || { echo "fbserver: /usr/sbin/firebird não encontrado" >&2; exit 3; }
    [ -f /usr/share/firebird/3.0/security.sql ] || { echo "fbserver: security.sql do Firebird não encontrado" >&2; exit 3; }

    # Two tests starting servers at once would both find the same port free:
    # one at a time from choosing the port until the server listens on it.
    exec 9>"${TMPDIR:-/tmp}/vedev-fbserver-porta.lock"
    flock 9
    if [ -z "$port" ]; then
        port=3051
        while port_busy "$port"; do port=$((port + 1)); done
    elif port_busy "$port"; then
        echo "fbserver: a porta $port já está em uso" >&2
        exit 4
    fi

    local dir
    dir=$(mktemp -d "${TMPDIR:-/tmp}/vedev-fbserver-XXXXXX")
    chmod 755 "$dir"
    mkdir -p "$dir/lock" "$dir/data" "$dir/setup-lock" "$dir/root"
    $SUDO chown firebird:firebird "$dir/lock" "$dir/data"
    chmod 777 "$dir/data" # the tests create databases here through the server

    local sec="$dir/sec/security3.fdb" sql=/usr/share/firebird/3.0/security.sql
    mkdir -p "$dir/sec"
    # Its own root folder: the installed one, with a firebird.conf that binds
    # to 127.0.0.1 only ("localhost" resolves to two addresses, and then the
    # server listens on every interface) and on our port.
    local fbroot="" d
    for d in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0; do
        if [ -d "$d/plugins" ]; then fbroot=$d; break; fi
    done
    [ -n "$fbroot" ] || { echo "fbserver: pasta do Firebird 3.0 não encontrada" >&2; exit 3; }
    for f in "$fbroot"/*; do ln -s "$(readlink -f "$f")" "$dir/root/$(basename "$f")"; done
    rm -f "$dir/root/firebird.conf" "$dir/root/intl"
    # A linked intl folder leaves the server without its character sets.
    mkdir "$dir/root/intl"
    cp "$(readlink -f "$fbroot/intl/libfbintl.so")" "$dir/root/intl/libfbintl.so"
    cp "$(readlink -f "$fbroot/intl/fbintl.conf")" "$dir/root/intl/fbintl.conf"
    { cat /etc/firebird/3.0/firebird.conf
      printf '\nRemoteBindAddress = 127.0.0.1\nRemoteServicePort = %s\nSecurityDatabase = %s\n' "$port" "$sec"
    } >"$dir/root/firebird.conf"

    # A security database of its own, so that neither the system's server nor
    # another test server holds it. Built as Debian builds the system one, with
    # the embedded engine under the server's root (so that CREATE USER lands in
    # this file, not in the system's) and a lock folder of its own.
    if ! FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/setup-lock" setup_security "$sec" "$sql" >"$dir/setup.log" 2>&1; then
        echo "fbserver: não foi possível preparar a base de segurança do servidor de teste:" >&2
        cat "$dir/setup.log" >&2
        $SUDO rm -rf "$dir"
        exit 5
    fi
    rm -rf "$dir/setup-lock"
    $SUDO chown -R firebird:firebird "$dir/sec"

    # Started without an init system, as the firebird user.
    $SUDO env FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir/lock" \
        setpriv --reuid=firebird --regid=firebird --init-groups \
        /usr/sbin/firebird </dev/null >"$dir/server.log" 2>&1 9>&- &
    local pid=$!
    # Wait until it answers on its port.
    for _ in $(seq 1 100); do
        if port_busy "$port"; then
            if [ -n "$owner" ]; then
                # Stops the server when the test process goes, even if it crashed.
                setsid bash "$0" watch "$owner" "$pid" "$dir" </dev/null >/dev/null 2>&1 9>&- &
            fi
            exec 9>&-
            echo "PID=$pid"
            echo "PORT=$port"
            echo "DIR=$dir"
            return 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then break; fi
        sleep 0.1
    done
    exec 9>&-
    echo "fbserver: o servidor não respondeu na porta $port" >&2
    cat "$dir/server.log" >&2 || true
    stop "$pid" "$dir"
    exit 6
}

stop() {
    local pid=${1:?PID}
    local dir=${2:-}
    if kill -0 "$pid" 2>/dev/null || $SUDO kill -0 "$pid" 2>/dev/null; then
        $SUDO kill -TERM "$pid" 2>/dev/null || true
        for _ in $(seq 1 100); do
            $SUDO kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        $SUDO kill -KILL "$pid" 2>/dev/null || true
    fi
    case "$dir" in
        */vedev-fbserver-*) $SUDO rm -rf "$dir" ;;
    esac
}

watch() {
    local owner=$1 pid=$2 dir=$3
    while kill -0 "$owner" 2>/dev/null && kill -0 "$pid" 2>/dev/null; do sleep 1; done
    stop "$pid" "$dir"
}

case "${1:-}" in
    start) shift; start "$@" ;;
    stop) shift; stop "$@" ;;
    watch) shift; watch "$@" ;;
    *) echo "uso: $0 start [--owner PID] [PORTA] | stop PID [PASTA]" >&2; exit 1 ;;
esac
