/*
 * Builds the data and helpers of the revenue-file tests. preencheReceitas first writes the court's
 * heading table to the installation's file through gravaTabelaTce. It then fills RECTAB headings,
 * VINCODIGO links, RECDIS fichas, the RECORC budget, RECORC_DEDUCOES, RECALP changes and RECEIT
 * entries. Array rows go in through parameterised exec calls and the rest as literal statements.
 * aposContaReceita runs the revenue-heading file and then the file under test on one UmGerador,
 * and guardaSeDiferente keeps a result that differs from the bytes of esperadoReceitas.
 */
#pragma once
// The revenue side of a small municipality for the revenue files: headings at
// every level (imported, local, synthetic without analytic below, sent,
// invalid, 9..., 9000, 9999, 95), the court's 917 headings, budget lines of
// two entities with resources, budget and its changes, revenue in January to
// April, deductions through deduction lines, and the faults the files report.
#include "db/RecordSet.h"

#include <QDir>
#include <QFile>
#include "files/structure/ContaReceita.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/UmGerador.h"
#include "tests/support/TestSupport.h"

namespace vedev::test {

using namespace Qt::StringLiterals;

// An expected file of the revenue tests.
inline QByteArray esperadoReceitas(const QString &nome)
{
    // The name is looked up under generator/receitas/ through arquivoDeDados.
    return arquivoDeDados(u"generator/receitas/"_s + nome);
}

// The revenue-heading file, then `definicao`, in one run as the driver calls them.
inline QByteArray aposContaReceita(UmGerador &h, const DefinicaoArquivo &definicao,
                                   const QString &tipoArquivo = QStringLiteral("Relacional"))
{
    // The heading file runs with '0201' as default unit, and its returned bytes are discarded.
    h.parametros.unidadePadrao = u"0201"_s;
    h.gera(arquivoContaReceita());
    // Both lists are recorded as produced in h.estado before the second file runs.
    h.estado.produzidos.insert(Produto::ListaReceitas);
    h.estado.produzidos.insert(Produto::ListaDeducoes);
    // A new log run starts between the two files.
    h.log.iniciaExecucao();
    // tipoArquivo defaults to "Relacional", and only the second file's bytes are returned.
    return h.gera(definicao, tipoArquivo);
}

// A file that differs from its expected bytes is kept in the temporary
// folder, to be checked by hand before it replaces the expected one.
inline void guardaSeDiferente(const QByteArray &obtido, const QByteArray &esperado, const QString &nome)
{
    // Equal bytes leave the temporary folder untouched, so a copy kept by an earlier mismatch
    // stays there.
    if (obtido == esperado)
        return;
    // The kept copy is named vedev-obtido- plus the expected name, and WriteOnly truncates, so a
    // later mismatch replaces the earlier copy.
    QFile f(QDir::tempPath() + u"/vedev-obtido-"_s + nome);
    // If the file cannot be opened, nothing is written and nothing is reported.
    if (f.open(QIODevice::WriteOnly))
        f.write(obtido);
}

// Writes the rows as a RecordSet named cdsContaReceita with text columns CODIGO (30), DESCRICAO
// (256), TIPO (10) and NIVEL (10). Each row must hold at least four strings, which are taken by
// position, and strings past the fourth are ignored.
inline void gravaTabelaTce(const QString &arquivo, const QList<QStringList> &linhas)
{
    using namespace Qt::StringLiterals;
    db::RecordSet rs(u"cdsContaReceita"_s);
    rs.setFields({{u"CODIGO"_s, db::FieldType::Text, 30}, {u"DESCRICAO"_s, db::FieldType::Text, 256},
                  {u"TIPO"_s, db::FieldType::Text, 10}, {u"NIVEL"_s, db::FieldType::Text, 10}});
    rs.createDataSet();
    for (const QStringList &l : linhas) {
        rs.append();
        // Index i follows the setFields order, so l[0] is the code and l[3] the level.
        for (int i = 0; i < 4; ++i)
            rs.setValue(i, db::Value(l.at(i)));
        rs.post();
    }
    rs.saveToFile(arquivo);
}

// The court's table: the 917 headings (levels unpadded, as the court writes
// them) and a few others that the file does not take from it.
inline void gravaTabelaTce(const QString &arquivo)
{
    using namespace Qt::StringLiterals;
    // Codes are 16 digits without dots, unlike RECTAB's dotted codes, and levels are text.
    // 9171010200000000 starts with the digits of the COD_TCE that RECORC_DEDUCOES gives ficha 104.
    gravaTabelaTce(arquivo, {
        {u"1112020000000000"_s, u"IPTU"_s, u"A"_s, u"5"_s},
        {u"9171000000000000"_s, u"Dedução de Receita para a Formação do FUNDEB - União"_s, u"S"_s, u"4"_s},
        {u"9171010000000000"_s, u"Dedução da Participação na Receita da União"_s, u"S"_s, u"5"_s},
        {u"9171010200000000"_s, u"Dedução da Cota-Parte do FPM"_s, u"A"_s, u"6"_s},
        {u"9172010100000000"_s, u"Dedução da Cota-Parte do ICMS"_s, u"A"_s, u"6"_s},
        {u"9999000000000000"_s, u"Não é 917"_s, u"A"_s, u"1"_s},
    });
}

// Sets TIPO of entities 1 and 2 with an UPDATE, so their TABEMPRESA rows must already exist to
// take it. The court table is then written to inst.tabelaReceitas before any row is inserted.
inline void preencheReceitas(Instalacao &inst)
{
    using namespace Qt::StringLiterals;
    auto &db = inst.db;
    db.exec(u"UPDATE TABEMPRESA SET TIPO = 1 WHERE EMPRESA = 1"_s);
    db.exec(u"UPDATE TABEMPRESA SET TIPO = 8 WHERE EMPRESA = 2"_s);
    gravaTabelaTce(inst.tabelaReceitas);

    // CODRE, CODRE_ORIGEM, NOMRE, TIPO, NIVEL, VALIDO, IMPORTADO, ENVIADO_TCE
    const struct { const char16_t *codre, *origem, *nome, *tipo; int nivel; const char16_t *valido, *importado, *enviado; } rubricas[] = {
        {u"1000.00.00.00.00.00.00.00", u"=", u"Receitas Correntes", u"S", 1, u"S", u"S", u"N"},
        {u"1100.00.00.00.00.00.00.00", u"=", u"Receita Tributária", u"S", 2, u"S", u"S", u"N"},
        {u"1110.00.00.00.00.00.00.00", u"=", u"Impostos", u"S", 3, u"S", u"S", nullptr},
        {u"1112.00.00.00.00.00.00.00", u"=", u"Impostos sobre o Patrimônio e a Renda", u"S", 4, u"S", u"S", u"N"},
        {u"1112.02.00.00.00.00.00.00", u"=", u"Imposto Predial e Territorial Urbano", u"A", 5, u"S", u"S", u"N"},
        {u"1112.02.00.01.00.00.00.00", u"1112.02.00.00.00.00.00.00", u"IPTU - Exercício Corrente", u"A", 7, u"S", u"N", u"N"},
        {u"1112.04.00.00.00.00.00.00", u"=", u"Imposto sobre a Renda", u"S", 5, u"S", u"S", u"N"},
        {u"1112.04.31.00.00.00.00.00", u"=", u"IRRF sobre Rendimentos do Trabalho", u"A", 6, u"S", u"S", u"N"},
        // a synthetic chain without any analytic heading below it
        {u"1113.00.00.00.00.00.00.00", u"=", u"Impostos sobre a Produção", u"S", 4, u"S", u"S", u"N"},
        {u"1113.05.00.00.00.00.00.00", u"=", u"ISS", u"S", 5, u"S", u"S", u"N"},
        {u"1200.00.00.00.00.00.00.00", u"=", u"Contribuições (inválida)", u"S", 2, u"N", u"S", u"N"},
        {u"1300.00.00.00.00.00.00.00", u"=", u"Receita Patrimonial (já enviada)", u"S", 2, u"S", u"S", u"S"},
        {u"1700.00.00.00.00.00.00.00", u"=", u"Transferências Correntes", u"S", 2, u"S", u"S", u"N"},
        {u"1720.00.00.00.00.00.00.00", u"=", u"Transferências Intergovernamentais", u"S", 3, u"S", u"S", u"N"},
        {u"1721.00.00.00.00.00.00.00", u"=", u"Transferências da União", u"S", 4, u"S", u"S", u"N"},
        {u"1721.01.00.00.00.00.00.00", u"=", u"Participação na Receita da União", u"S", 5, u"S", u"S", u"N"},
        {u"1721.01.02.00.00.00.00.00", u"=", u"Cota-Parte do FPM", u"A", 6, u"S", u"S", u"N"},
        // imported synthetic headings down to level 9, a local analytic one at level 10
        {u"1722.00.00.00.00.00.00.00", u"=", u"Transferências dos Estados", u"S", 4, u"S", u"S", u"N"},
        {u"1722.01.00.00.00.00.00.00", u"=", u"Participação na Receita dos Estados", u"S", 5, u"S", u"S", u"N"},
        {u"1722.01.01.00.00.00.00.00", u"=", u"Cota-Parte do ICMS", u"S", 6, u"S", u"S", u"N"},
        {u"1722.01.01.05.00.00.00.00", u"=", u"ICMS - Nível 7", u"S", 7, u"S", u"S", u"N"},
        {u"1722.01.01.05.01.00.00.00", u"=", u"ICMS - Nível 8", u"S", 8, u"S", u"S", u"N"},
        {u"1722.01.01.05.01.02.00.00", u"=", u"ICMS - Nível 9", u"S", 9, u"S", u"S", u"N"},
        {u"1722.01.01.05.01.02.03.00", u"1722.01.01.05.01.02.00.00", u"ICMS - Nível 10 (local)", u"A", 10, u"S", u"N", u"N"},
        // deductions: imported 9 headings, the 9000 heading, a 9999 heading, local 95 headings
        {u"9000.00.00.00.00.00.00.00", u"=", u"Deduções da Receita", u"S", 1, u"S", u"S", u"N"},
        {u"9100.00.00.00.00.00.00.00", u"=", u"Deduções da Receita Corrente", u"S", 2, u"S", u"S", u"N"},
        {u"9110.00.00.00.00.00.00.00", u"=", u"Deduções da Receita Tributária", u"S", 3, u"S", u"S", u"N"},
        {u"9112.00.00.00.00.00.00.00", u"=", u"Deduções de Impostos sobre o Patrimônio", u"S", 4, u"S", u"S", u"N"},
        {u"9112.02.00.00.00.00.00.00", u"=", u"Restituições de IPTU", u"A", 5, u"S", u"S", u"N"},
        {u"9999.99.00.00.00.00.00.00", u"=", u"Receita Especial 9999", u"A", 5, u"S", u"S", u"N"},
        {u"9510.17.21.01.02.00.00.00", nullptr, u"(-) Dedução FUNDEB - FPM", u"A", 8, u"S", u"N", u"N"},
        {u"9510.17.22.01.01.00.00.00", nullptr, u"(-) Dedução FUNDEB - ICMS", u"A", 8, u"S", u"N", u"N"},
    };
    // An origem of '=' stores the heading's own code, so 1000.00.00.00.00.00.00.00 gets that same
    // CODRE_ORIGEM. A nullptr gives a NULL origin (the local 95 headings), and any other text is
    // stored as given, which points the local 1112 and 1722 headings at their imported parents.
    for (const auto &r : rubricas) {
        const QString codre = QString::fromUtf16(r.codre);
        const db::Value origem = !r.origem ? db::Value()
            : QStringView(r.origem) == u"=" ? db::Value(codre) : db::Value(QString::fromUtf16(r.origem));
        // A nullptr enviado gives a NULL ENVIADO_TCE, used only by heading 1110. VALIDO 'N' marks
        // only 1200, and ENVIADO_TCE 'S' only 1300.
        db.exec(u"INSERT INTO RECTAB (CODRE, CODRE_ORIGEM, NOMRE, TIPO, NIVEL, VALIDO, IMPORTADO, ENVIADO_TCE) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {db::Value(codre), origem, db::Value(QString::fromUtf16(r.nome)), db::Value(QString::fromUtf16(r.tipo)),
                 db::Value(r.nivel), db::Value(QString::fromUtf16(r.valido)), db::Value(QString::fromUtf16(r.importado)),
                 r.enviado ? db::Value(QString::fromUtf16(r.enviado)) : db::Value()});
    }

    // resource links: one without a court code
    db.exec(u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCULO_TCE) VALUES ('001', '000', 'LIVRE', '001000000')"_s);
    db.exec(u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCULO_TCE) VALUES ('001', '020', 'MDE', '002000000')"_s);
    db.exec(u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCULO_TCE) VALUES ('002', '000', 'FUNDEB', '003000000')"_s);
    // Group 099 has a NULL court code, and ficha 105 uses it.
    db.exec(u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCULO_TCE) VALUES ('099', '001', 'SEM TCE', NULL)"_s);

    // FICHA, EMPRESA, CODRE, EXTRA, VINGRUPO, VINCODIGO
    const struct { int ficha, empresa; const char16_t *codre, *extra, *grupo, *codigo; } fichas[] = {
        {101, 1, u"1112.02.00.01.00.00.00.00", u"N", u"001", u"000"},
        {102, 1, u"1112.04.31.00.00.00.00.00", u"N", u"001", u"020"},
        {103, 1, u"1721.01.02.00.00.00.00.00", u"N", u"001", u"000"},
        {104, 1, u"9510.17.21.01.02.00.00.00", u"N", u"002", u"000"},
        {105, 1, u"1722.01.01.05.01.02.03.00", u"N", u"099", u"001"},
        {106, 1, u"9112.02.00.00.00.00.00.00", u"N", u"001", u"000"},
        {107, 1, u"9999.99.00.00.00.00.00.00", u"N", u"001", u"000"},
        {108, 1, u"1999.99.00.00.00.00.00.00", u"N", u"001", u"000"}, // heading missing from RECTAB
        {109, 1, u"1112.02.00.00.00.00.00.00", u"N", u"001", u"020"}, // same origin, another court resource
        {110, 1, u"9000.00.00.00.00.00.00.00", u"N", u"001", u"000"},
        {111, 1, u"9510.17.22.01.01.00.00.00", u"N", u"002", u"000"}, // deduction line without court code
        {201, 2, u"1112.02.00.00.00.00.00.00", u"N", u"001", u"000"},
        {501, 1, nullptr, u"S", u"001", u"000"},                       // extra-budget: no heading
    };
    // Values follow the insert's column order, and a nullptr codre gives extra-budget ficha 501 a
    // NULL CODRE.
    for (const auto &f : fichas) {
        db.exec(u"INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, VINGRUPO, VINCODIGO) VALUES (?, ?, ?, ?, ?, ?)"_s,
                {db::Value(f.ficha), db::Value(f.empresa), f.codre ? db::Value(QString::fromUtf16(f.codre)) : db::Value(),
                 db::Value(QString::fromUtf16(f.extra)), db::Value(QString::fromUtf16(f.grupo)),
                 db::Value(QString::fromUtf16(f.codigo))});
    }

    // The budget is keyed by entity and heading rather than by ficha, and deduction headings take
    // negative amounts.
    const struct { int empresa; const char16_t *codre; const char16_t *valor; } orcamento[] = {
        {1, u"1112.02.00.01.00.00.00.00", u"1200.00"},
        {1, u"1112.04.31.00.00.00.00.00", u"600.00"},
        {1, u"1721.01.02.00.00.00.00.00", u"5000.00"},
        {1, u"1722.01.01.05.01.02.03.00", u"300.00"},
        {1, u"9112.02.00.00.00.00.00.00", u"-80.00"},
        {1, u"9510.17.21.01.02.00.00.00", u"-1000.00"},
        {1, u"1999.99.00.00.00.00.00.00", u"100.00"}, // heading missing from RECTAB
        {2, u"1112.02.00.00.00.00.00.00", u"500.00"},
    };
    // Amounts go in as text and are cast to NUMERIC(15,2) in the statement, so 1200.00 reaches the
    // column through the database's decimal conversion rather than through a floating-point
    // parameter.
    for (const auto &o : orcamento)
        db.exec(u"INSERT INTO RECORC (EMPRESA, CODRE, TOTOR) VALUES (?, ?, CAST(? AS NUMERIC(15,2)))"_s,
                {db::Value(o.empresa), db::Value(QString::fromUtf16(o.codre)), db::Value(QString::fromUtf16(o.valor))});
    // Ficha 104's deduction budget of -1000.00 equals the RECORC amount of its heading.
    db.exec(u"INSERT INTO RECORC_DEDUCOES (CODRE_REF, FICHA, CODRE, COD_TCE, VALOR) VALUES "
            "('9510.17.21.01.02.00.00.00', 104, '9510.17.21.01.02.00.00.00', '9171.01.02.00.00.00.00', -1000.00)"_s);
    // Ficha 103 gains 250, deduction ficha 104 takes -50 through FICHA_DEDUZ with FICHA NULL, and
    // ficha 108, whose heading is missing, gains 40 in April.
    db.exec(u"INSERT INTO RECALP (FICHA, FICHA_DEDUZ, DTLAN, VALOR) VALUES (103, NULL, '10.03.2014', 250.00)"_s);
    db.exec(u"INSERT INTO RECALP (FICHA, FICHA_DEDUZ, DTLAN, VALOR) VALUES (NULL, 104, '15.03.2014', -50.00)"_s);
    db.exec(u"INSERT INTO RECALP (FICHA, FICHA_DEDUZ, DTLAN, VALOR) VALUES (108, NULL, '15.04.2014', 40.00)"_s);

    // NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ
    const struct { int nlanc, ficha; const char16_t *data, *valor; int deduz; } lancamentos[] = {
        {1, 101, u"10.01.2014", u"100.00", 0},  {2, 101, u"10.03.2014", u"300.00", 0}, {3, 101, u"10.04.2014", u"50.00", 0},
        {4, 102, u"10.02.2014", u"40.00", 0},   {5, 102, u"10.03.2014", u"60.00", 0},
        {6, 103, u"10.01.2014", u"1000.00", 0}, {7, 103, u"10.02.2014", u"1000.00", 0},
        {8, 103, u"10.03.2014", u"1200.00", 0}, {9, 103, u"10.04.2014", u"800.00", 0},
        {10, 104, u"10.01.2014", u"-200.00", 104}, {11, 104, u"10.02.2014", u"-200.00", 104},
        {12, 104, u"10.03.2014", u"-240.00", 0}, // planted: a deduction entry without its deduction line
        {13, 104, u"10.04.2014", u"-160.00", 104},
        {14, 105, u"10.03.2014", u"30.00", 0},
        {15, 106, u"10.01.2014", u"-5.00", 0},  {16, 106, u"10.04.2014", u"-7.00", 0},
        {17, 107, u"10.02.2014", u"12.00", 0},
        {18, 108, u"10.03.2014", u"99.00", 0},  // planted: heading missing from RECTAB
        {19, 110, u"10.02.2014", u"8.00", 0},   // planted: heading 9000
        {20, 109, u"10.04.2014", u"10.00", 0},
        {21, 111, u"10.02.2014", u"-30.00", 111}, // planted: deduction line without court code
        {22, 201, u"10.01.2014", u"70.00", 0},  {23, 201, u"10.03.2014", u"20.00", 0},
        {24, 501, u"10.01.2014", u"33.00", 0},
        {25, 103, u"10.07.2014", u"900.00", 0}, // after the 2nd bimester
    };
    // A deduz of 0 stores a NULL FICHADEDUZ. Ficha 103 takes 1000 + 1000 + 1200 + 800 = 4000 from
    // January to April, plus 900 in July. Ficha 104 takes -800, of which -560 name ficha 104 as
    // deduction line and entry 12's -240 names none. Ficha 101 takes 450 against a budget of 1200.
    for (const auto &l : lancamentos) {
        // The date goes in as its 'dd.mm.yyyy' text, and the value is cast as in the budget.
        db.exec(u"INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (?, ?, ?, CAST(? AS NUMERIC(15,2)), ?)"_s,
                {db::Value(l.nlanc), db::Value(l.ficha), db::Value(QString::fromUtf16(l.data)),
                 db::Value(QString::fromUtf16(l.valor)), l.deduz ? db::Value(l.deduz) : db::Value()});
    }
}

} // namespace vedev::test
