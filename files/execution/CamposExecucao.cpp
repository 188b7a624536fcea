#include "files/execution/CamposExecucao.h"

#include "format/Formata.h"
#include "generator/core/ConferenciaRecusada.h"
#include "generator/core/ParametrosGeracao.h"

using namespace Qt::StringLiterals;

namespace vedev {

QString comZeros(const LinhaOrigem &l, QStringView coluna, int casas)
{
    const db::Value &v = l.valor(coluna);
    qint64 n = 0;
    if (v.isInteger()) {
        n = v.toInt();
    } else if (!v.isNull()) {
        const QString t = v.toString().trimmed();
        if (!t.isEmpty())
            n = v.toInt();
    }
    const QString digitos = QString::number(n < 0 ? -n : n).rightJustified(casas, u'0');
    return n < 0 ? QString(u"-"_s + digitos) : digitos;
}

QString chaveEmpenho(const LinhaOrigem &l, QStringView ano, QStringView mes, QStringView numero)
{
    return l.texto(ano) + comZeros(l, mes, 2) + comZeros(l, numero, 7);
}

QString chaveAnoNumero(const LinhaOrigem &l, QStringView ano, QStringView numero)
{
    return l.texto(ano) + comZeros(l, numero, 9);
}

QString documentoCredor(const LinhaOrigem &l)
{
    const QString tipo = l.texto(u"CODTIP").trimmed();
    if (tipo == u"01"_s)
        return FormataCampo(u"I", l.texto(u"CODCREDOR"), 14);
    if (tipo == u"02"_s)
        return FormataCampo(u"I", l.texto(u"CODCREDOR"), 11);
    return QString();
}

void registraDescartes(ArquivoEmAndamento &arquivo, const QList<Descarte> &descartes, bool filtro)
{
    const ParametrosGeracao &p = arquivo.parametros();
    for (const Descarte &d : descartes) {
        fazConferencia(arquivo, d.conferencia, [&] {
            const auto rs = abreFiltrado(arquivo.execucao().conexao(), d.sql, filtro, p.entidade);
            while (rs->next())
                arquivo.LOG(Gravidade::Indicativo, d.problema(rs->row()), d.correcao);
        });
    }
}

void geraComDescartes(Execucao &execucao, const DefinicaoArquivo &definicao, const QList<Descarte> &descartes)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    const Consulta consulta = definicao.consulta(execucao.parametros());
    db::Cursor &geral = arquivo.SQL(consulta);
    const bool completo = arquivo.percorre(geral, [&](const LinhaOrigem &linha) {
        arquivo.preencheRegistro(linha);
        if (definicao.confere)
            definicao.confere(linha);
        arquivo.posta();
    });
    if (!completo)
        return;
    registraDescartes(arquivo, descartes, consulta.filtraEntidade);
    if (!arquivo.cancelado())
        arquivo.finaliza();
}

} // namespace vedev
