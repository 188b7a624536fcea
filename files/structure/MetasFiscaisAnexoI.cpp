/*
 * Builds the single-record fiscal targets file from LDOMETAS.XML in the year's data folder. kMetas
 * pairs each output element with the COD key of its row in that file. campos() turns the same
 * table into one value field per entry, so field i and kMetas[i] describe the same target. gera
 * appends one record and fills each field from the matching row, or with 0.00 when the file is
 * absent. It then posts the record, logs an indicative message if the file was missing, advances
 * the progress bar and finalizes.
 */
#include "files/structure/MetasFiscaisAnexoI.h"

#include "base/Configuracao.h"
#include "format/Formata.h"
#include "generator/core/ArquivoEmAndamento.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Element and the target's key in LDOMETAS.XML.
struct Meta {
    const char16_t *elemento;
    const char16_t *chave;
};
// The order of this table fixes both the element order in the file and the index gera uses to find
// each key.
constexpr Meta kMetas[] = {
    {u"metaReceitaAnual", u"1"},        {u"receitaPrimaria", u"2"},
    {u"metaDespesaAnual", u"3"},        {u"despesaPrimaria", u"4"},
    {u"resultadoPrimario", u"5"},       {u"resultadoNominal", u"6"},
    {u"dividaPublicaConsolidada", u"7"}, {u"dividaConsolidadaLiquida", u"8"},
};

// The value of the first row of the key in COD order; "0" when there is none.
QString valorDaMeta(db::RecordSet &metas, QStringView chave)
{
    // Rescans the set from its first row on every call, so the calls can come in any order. With a
    // repeated key, the first row in COD order wins.
    for (metas.first(); !metas.eof(); metas.next()) {
        if (metas.text(u"COD").trimmed() == chave)
            return metas.text(u"VCRRA");
    }
    // A missing key yields "0", which FormataCampo then formats like any other value.
    return u"0"_s;
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    execucao.visao().mostraBarraLinha(1);

    const QString ldo = localizaArquivo(CaminhoPadrao(u"D"_s, execucao.parametros().ambiente), u"LDOMETAS.XML"_s);
    db::RecordSet &rs = arquivo.registros();
    // The record is appended before the branch, so exactly one record is written whether or not
    // LDOMETAS.XML exists.
    rs.append();
    if (QFileInfo::exists(ldo)) {
        db::RecordSet metas(u"CdsXml"_s);
        metas.loadFromFile(ldo);
        metas.open();
        metas.setOrderBy(u"COD"_s);
        for (int i = 0; i < definicao.campos.size(); ++i) {
            const Campo &c = definicao.campos.at(i);
            // i indexes kMetas because campos() built definicao.campos from kMetas in the same
            // order, one field per entry.
            arquivo.gravaCampo(c, FormataCampo(u"V", valorDaMeta(metas, kMetas[i].chave), c.tamanhoFormato()));
        }
    } else {
        for (const Campo &c : definicao.campos)
            arquivo.gravaCampo(c, u"0.00"_s);
    }
    rs.post();
    // The file's absence is tested again here because the record has to be posted before the
    // message is logged.
    if (!QFileInfo::exists(ldo)) {
        // Zeros the court would take for the approved targets: say why they are zero.
        arquivo.LOG(Gravidade::Indicativo,
                    u"Metas fiscais geradas com valor zero: o arquivo LDOMETAS.XML não foi encontrado em "_s
                        + QDir::toNativeSeparators(QFileInfo(ldo).absolutePath()) + u"."_s,
                    u"Cadastre as metas fiscais no módulo da LDO do exercício, que grava o arquivo LDOMETAS.XML, e gere a remessa novamente."_s);
    }

    execucao.visao().avancaBarraLinha();
    arquivo.finaliza();
}

// Every target is a monetary value of width 15 with two decimals; no field has a column, because
// gera fills all of them itself.
QList<Campo> campos()
{
    QList<Campo> r;
    for (const Meta &m : kMetas)
        r.append({.elemento = QString::fromUtf16(m.elemento), .largura = 15, .formato = Formato::Valor, .tamanho = 2});
    return r;
}

} // namespace

const DefinicaoArquivo &arquivoMetasFiscaisAnexoI()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"MetasFiscaisAnexoI"_s,
        .arquivo = u"MetaFiscalAnexoI.xml"_s,
        .campos = campos(),
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &) { return QStringList{}; },
    };
    return definicao;
}

} // namespace vedev
