#!/usr/bin/env bash
# Installs what is needed, builds, and runs the program's main job on the
# embedded demo installation:
#   ./run.sh               opens the program (vedev) on the demo installation;
#                          without a display it runs the generation below
#   ./run.sh --gerar [CODE] generates the remittance CODE ("00" to "08",
#                          default "01") of the demo's main entity into ./saida
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh

# The demo installation is created once, under ./demo, and used from then on.
# vedev-demo names TOLM.INI only when it finishes, so a missing one means
# none was made or an earlier attempt failed or was interrupted: (re)create it.
# To recreate it by hand: build/bin/vedev-demo --pasta demo --substituir
if [ ! -f demo/TOLM.INI ]; then
    build/bin/vedev-demo --pasta demo --substituir
fi
# The program reads this TOLM.INI instead of the one beside the executable.
export VEDEV_TOLM_INI="$PWD/demo/TOLM.INI"

gerar() {
    local codigo="${1:-01}"
    local entidade=1 # the demo's prefeitura, its client entity
    mkdir -p saida
    echo "Gerando a referência $codigo da entidade $entidade em ./saida ..."
    local rc=0
    build/bin/vedev-gerar --referencia "$codigo" --entidade "$entidade" --pasta saida \
        --config "$VEDEV_TOLM_INI" --relatorio saida/LOG_ERROS.pdf || rc=$?
    case $rc in
        0) echo "Resumo: arquivos gerados com sucesso." ;;
        1) echo "Resumo: arquivos gerados com erros indicativos (relatório em saida/LOG_ERROS.pdf)." ;;
        2) echo "Resumo: arquivos gerados com erros impeditivos (relatório em saida/LOG_ERROS.pdf)." ;;
        3) echo "Resumo: geração interrompida por uma validação ou verificação." ;;
        130) echo "Resumo: geração cancelada." ;;
        *) echo "Resumo: falha do ambiente (código $rc)."; return "$rc" ;;
    esac
    # Errors in the demo's data are expected (it carries a few on purpose).
    return 0
}

if [ "${1:-}" = "--gerar" ]; then
    gerar "${2:-01}"
elif [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "Sem tela disponível: executando a geração em linha de comando."
    gerar "01"
else
    exec build/bin/vedev "$@"
fi
