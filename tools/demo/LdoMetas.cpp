/*
 * Builds an in-memory data set of fixed fiscal targets and saves it as the budget-guidelines
 * targets file. Each of the eight rows gets a current value, a value deflated to the previous
 * year's prices and a share of GDP, all scaled by escala.
 */
#include "tools/demo/LdoMetas.h"

#include "db/RecordSet.h"

using namespace Qt::StringLiterals;

namespace vedev::demo {

void gravaMetasFiscais(const QString &arquivo, int ano, int escala)
{
    struct Meta {
        const char16_t *cod, *descricao;
        qint64 milhares;
    };
    static const Meta kMetas[] = {
        {u"1", u"Receita Total", 60450},
        {u"2", u"Receitas Primárias (I)", 58920},
        {u"3", u"Despesa Total", 59800},
        {u"4", u"Despesas Primárias (II)", 58450},
        {u"5", u"Resultado Primário (III) = (I - II)", 470},
        {u"6", u"Resultado Nominal", -380},
        {u"7", u"Dívida Pública Consolidada", 6200},
        {u"8", u"Dívida Consolidada Líquida", 2150},
    };
    db::RecordSet rs(u"CdsXml"_s);
    rs.setFields({{u"COD"_s, db::FieldType::Text, 1},
                  {u"DESCRICAO"_s, db::FieldType::Text, 80},
                  {u"VCRRA"_s, db::FieldType::Decimal, 0},
                  {u"VCONST"_s, db::FieldType::Decimal, 0},
                  {u"PPIB"_s, db::FieldType::Decimal, 0}});
    rs.createDataSet();
    // Constant values at the previous year's prices (an assumed 4.5% inflation).
    for (const Meta &x : kMetas) {
        // The amounts are in thousands and Decimal scale 2 counts cents, hence the factor of
        // 100000. For example, 470 with escala 1 gives 47000000 cents, that is 470,000.00.
        const qint64 corrente = x.milhares * 100000 * escala;
        rs.append();
        rs.setValue(u"COD", QString::fromUtf16(x.cod));
        // The year is appended to each description, for example "Receita Total - " followed by
        // ano.
        rs.setValue(u"DESCRICAO", QString(QString::fromUtf16(x.descricao) + u" - "_s + QString::number(ano)));
        rs.setValue(u"VCRRA", db::Decimal{corrente, 2});
        // Dividing by 1.045 is done as ×1000/1045 in integers, which truncates toward zero;
        // 47000000 cents gives 44976076.
        rs.setValue(u"VCONST", db::Decimal{corrente * 1000 / 1045, 2});
        // An integer ratio at scale 4, truncated toward zero. 60450 with escala 1 gives
        // 604500000/51000000 = 11, stored as 0.0011; -380 gives 0.
        rs.setValue(u"PPIB", db::Decimal{x.milhares * escala * 10000 / 51000000, 4});
        rs.post();
    }
    rs.saveToFile(arquivo);
}

} // namespace vedev::demo
