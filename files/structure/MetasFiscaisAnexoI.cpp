#include "files/structure/MetasFiscaisAnexoI.h"

#include "base/Configuracao.h"
#include "format/Formata.h"
#include "generator/core/GeracaoArquivo.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vedev {

void gerarMetasFiscaisAnexoI(Gerador &g)
{
    // Element and the target's key in LDOMETAS.XML.
    static const struct { const char16_t *elemento; const char16_t *chave; } metas[] = {
        {u"metaReceitaAnual", u"1"},        {u"receitaPrimaria", u"2"},
        {u"metaDespesaAnual", u"3"},        {u"despesaPrimaria", u"4"},
        {u"resultadoPrimario", u"5"},       {u"resultadoNominal", u"6"},
        {u"dividaPublicaConsolidada", u"7"}, {u"dividaConsolidadaLiquida", u"8"},
    };
    static const ArquivoRemessa arquivo = [] {
        ArquivoRemessa a{u"MetasFiscaisAnexoI"_s, u"MetaFiscalAnexoI.xml"_s, {}};
        for (const auto &m : metas)
            a.campos.append({{QString::fromUtf16(m.elemento), 'S', 15}, QString(), u"V"_s, 2});
        return a;
    }();

    g.CRIAR_ARQ(g.Tipo_Arq, arquivo.arquivo);
    db::RecordSet &rs = preparaConjunto(g, arquivo);
    g.visao().mostraBarraLinha(1);

    const QString ldo = localizaArquivo(CaminhoPadrao(u"D"_s, g.ambiente()), u"LDOMETAS.XML"_s);
    rs.append();
    if (QFileInfo::exists(ldo)) {
        db::RecordSet &xml = g.CdsXml();
        xml.close();
        xml.loadFromFile(ldo);
        xml.open();
        xml.setOrderBy(u"COD"_s);
        for (const auto &m : metas) {
            QString bruto = u"0"_s;
            // first row of the key in COD order
            for (xml.first(); !xml.eof(); xml.next()) {
                if (xml.text(u"COD").trimmed() == QStringView(m.chave)) {
                    bruto = xml.text(u"VCRRA");
                    break;
                }
            }
            rs.setValue(QString::fromUtf16(m.elemento), FormataCampo(u"V", bruto, 2));
        }
        xml.setOrderBy(QString());
    } else {
        for (const auto &m : metas)
            rs.setValue(QString::fromUtf16(m.elemento), u"0.00"_s);
    }
    rs.post();

    g.visao().avancaBarraLinha();
    if (g.cancelado())
        return;
    g.Fecha_arq(g.Tipo_Arq, arquivo.arquivo, rs, rs.recordCount());
}

} // namespace vedev
