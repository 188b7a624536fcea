/*
 * Generates a remittance file from the whole query result. The file's record set gets its fields
 * from the layout and is reset. Each row of CdsGeral then fills one record through FormataCampo,
 * passes the optional check and is posted. Fecha_arq finishes the file only when the cancel flag
 * stayed off.
 */
#include "generator/core/GeracaoArquivo.h"

#include "format/Formata.h"

namespace vedev {

QList<CampoXml> ArquivoRemessa::layout() const
{
    QList<CampoXml> r;
    for (const CampoArquivo &c : campos)
        r.append(c.campo);
    return r;
}

db::RecordSet &preparaConjunto(Gerador &g, const ArquivoRemessa &a)
{
    db::RecordSet &rs = g.conjunto(a.conjunto);
    // Fields are set only while the set has none, so a set kept from an earlier run keeps the
    // fields it already has.
    if (rs.fieldCount() == 0)
        rs.setFields(definicoesXml(a.layout()));
    reiniciaRegistro(rs);
    return rs;
}

void gravaCampo(db::RecordSet &rs, const CampoXml &campo, const QString &formatado)
{
    // For 'I' fields, text that does not parse as a whole number, such as "12a", stores a null
    // value instead of 0.
    if (campo.tipo == 'I') {
        bool ok = false;
        const qint64 n = formatado.toLongLong(&ok);
        rs.setValue(campo.nome, ok ? db::Value(n) : db::Value());
    } else {
        rs.setValue(campo.nome, db::Value(formatado));
    }
}

void preencheRegistro(Gerador &g, const ArquivoRemessa &a, db::RecordSet &rs)
{
    const db::RecordSet &geral = g.CdsGeral();
    rs.append();
    for (const CampoArquivo &c : a.campos) {
        // A field's own valor function takes precedence over its column.
        const QString bruto = c.valor ? c.valor(g, geral) : geral.text(c.coluna);
        gravaCampo(rs, c.campo, FormataCampo(c.tipo, bruto, c.tamanho));
    }
}

bool geraArquivo(Gerador &g, const ArquivoRemessa &a, const QString &sql, bool filtro,
                 const ConfereLinha &confere)
{
    g.CRIAR_ARQ(g.Tipo_Arq, a.arquivo);
    db::RecordSet &rs = preparaConjunto(g, a);
    g.SQL(sql, filtro);
    db::RecordSet &geral = g.CdsGeral();
    for (geral.first(); !geral.eof();) {
        preencheRegistro(g, a, rs);
        if (confere)
            confere(g, geral);
        rs.post();
        geral.next();
        g.visao().processaEventos();
        g.visao().avancaBarraLinha();
        if (g.cancelado())
            return false;
    }
    // An empty result never enters the loop, so the flag is tested again here.
    if (g.cancelado()) // cancelled while the query ran
        return false;
    g.Fecha_arq(g.Tipo_Arq, a.arquivo, rs, rs.recordCount());
    return true;
}

} // namespace vedev
