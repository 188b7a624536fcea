/*
 * Turns a Resultado into a Relatorio. Each finding becomes one row of a four-column data set:
 * file, place, level and problem. Fixed bands are then laid out: page header, title with folder,
 * reference and counts, a group header per file, the detail row, and a closing summary. The band
 * field names must match the column names given to DadosRelatorio.
 */
#include "conferencia/core/RelatorioConferencia.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vedev::conferencia {

Relatorio relatorioConferencia(const Resultado &res)
{
    Relatorio r;
    r.titulo = u"Conferência da Remessa do VED/EV"_s;
    DadosRelatorio dados(QStringList{u"ARQUIVO"_s, u"ONDE"_s, u"NIVEL"_s, u"PROBLEMA"_s});
    auto linha = [&](const QString &arquivo, const QString &onde, const QString &nivel, const QString &problema) {
        dados.adiciona({db::Value(arquivo), db::Value(onde), db::Value(nivel), db::Value(problema)});
    };
    // An unreadable folder is written as the first row, under "(pasta)".
    if (res.ilegivel)
        linha(u"(pasta)"_s, QString(), u"Erro"_s, res.motivoIlegivel);
    // Grouped by file, in the order found within each file.
    QList<Achado> achados = res.achados;
    // stable_sort keeps each file's findings in the order they were found. Files follow QString
    // order, and findings with no file sort first.
    std::stable_sort(achados.begin(), achados.end(),
                     [](const Achado &x, const Achado &y) { return x.arquivo < y.arquivo; });
    for (const Achado &a : achados) {
        QStringList onde;
        if (a.linha > 0)
            onde << u"linha "_s + QString::number(a.linha);
        if (a.registro > 0)
            onde << u"registro "_s + QString::number(a.registro);
        if (!a.elemento.isEmpty())
            onde << a.elemento;
        linha(a.arquivo.isEmpty() ? u"(pasta)"_s : a.arquivo, onde.join(u", "_s),
              a.nivel == Nivel::Erro ? u"Erro"_s : u"Aviso"_s, a.problema);
    }
    // Checks that were not made are added after the sort, under the label "Não conferido" with no
    // level.
    for (const QString &n : res.naoFeitas)
        linha(u"Não conferido"_s, QString(), QString(), n);
    r.dados = dados;

    // W is the printable width in millimetres, and every band below is placed in millimetres from
    // the left edge. In the detail row, NIVEL spans 2 to 16, ONDE 16 to 66, and PROBLEMA runs from
    // 68 to W.
    const double W = r.pagina.paintRect(QPageLayout::Millimeter).width();
    r.cabecalhoPagina.altura = 11;
    r.cabecalhoPagina.texto(r.titulo, 0, 1, W, 8).bold().tamanho(14).alinhado(Qt::AlignHCenter | Qt::AlignVCenter);
    r.tituloRelatorio.altura = 12;
    r.tituloRelatorio.texto(u"Pasta: "_s + res.pasta, 0, 1, W, 5).quebrando();
    r.tituloRelatorio.texto(u"Referência: "_s + (res.referencia.isEmpty() ? u"desconhecida"_s : res.referencia)
                                + u"    Erros: "_s + QString::number(res.erros()) + u"    Avisos: "_s
                                + QString::number(res.avisos()),
                            0, 6, W, 5);

    GrupoRelatorio arquivo;
    arquivo.campo = u"ARQUIVO"_s;
    arquivo.manterJunto = true;
    arquivo.cabecalho.altura = 9;
    arquivo.cabecalho.linha(0, 1, W, 0.4);
    arquivo.cabecalho.campo(u"ARQUIVO"_s, 0, 2.5, W, 6).bold().tamanho(11);
    r.grupos.append(arquivo);

    BandaRelatorio detalhe;
    detalhe.altura = 5.5;
    detalhe.campo(u"NIVEL"_s, 2, 1, 14, 4.5).bold();
    detalhe.campo(u"ONDE"_s, 16, 1, 50, 4.5).quebrando();
    detalhe.campo(u"PROBLEMA"_s, 68, 1, W - 68, 4.5).quebrando();
    r.detalhe = {detalhe};

    r.resumo.altura = 10;
    r.resumo.linha(0, 2, W, 0.4);
    // The clean message appears only when there are no errors, no warnings and the folder was
    // readable.
    r.resumo.texto(res.erros() == 0 && res.avisos() == 0 && !res.ilegivel ? u"Nenhum problema encontrado."_s
                                                                          : u"Corrija os erros antes de enviar a remessa."_s,
                   0, 4, W, 5);
    r.rodapePadrao();
    return r;
}

} // namespace vedev::conferencia
