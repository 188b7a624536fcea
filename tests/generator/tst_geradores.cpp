// Orgao, Unidade, MetasFiscaisAnexoI and InfoRemessa through whole runs,
// compared byte for byte with the expected files of tests/data/generator.
#include "base/Mensagem.h"
#include "files/structure/InfoRemessa.h"
#include "generator/core/Gerador.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/VisaoGravadora.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;
using vedev::test::VisaoGravadora;

namespace {

// Budget, plan, budget lines and commitments of a two-entity municipality.
void preencheMunicipio(Instalacao &inst)
{
    auto &db = inst.db;
    db.exec(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODLO_TCE) VALUES (3, 'FUNDO DE PREVIDÊNCIA', NULL, '030101')"_s);
    db.exec(u"INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('1', '03', '01', '010301', 'FUNDO MUNICIPAL DE SAÚDE', NULL)"_s);
    db.exec(u"INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('9', '04', '01', '090401', 'SECRETARIA DE OBRAS', NULL)"_s);
    // expense budget lines
    db.exec(u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, DOTAC, EXTRA) VALUES (1, 1, '1', '02', '01', 100, 'N')"_s);
    db.exec(u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, DOTAC, EXTRA) VALUES (2, 1, '1', '03', '01', 100, 'N')"_s);
    db.exec(u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, DOTAC, EXTRA) VALUES (3, 2, '2', '01', '01', 100, 'N')"_s);
    db.exec(u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, DOTAC, EXTRA) VALUES (4, 2, '1', '02', '01', 100, 'N')"_s);
    db.exec(u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, DOTAC, EXTRA) VALUES (10, 1, '1', '02', '01', 0, 'S')"_s);
    // commitments carried over from 2013: one to the works unit, an 'RD' one and one of value zero
    db.exec(u"INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM, ANO_RESTO, CODLO_ANT) VALUES (100, 10, 1, '10.05.2013', 50, 'OR', 2013, '090401')"_s);
    db.exec(u"INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM, ANO_RESTO, CODLO_ANT) VALUES (101, 10, 2, '10.05.2013', 0, 'OR', 2013, '010301')"_s);
    // initial budget and plan
    db.exec(u"INSERT INTO DESORC (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, DOTAC) VALUES (1, 1, '1', '02', '01', 100)"_s);
    db.exec(u"INSERT INTO DESORC (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, DOTAC) VALUES (2, 2, '2', '01', '01', 100)"_s);
    db.exec(u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, DTINIALT) VALUES (1, 'PPA', NULL)"_s);
    db.exec(u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, DTINIALT) VALUES (2, 'ALT', '01.01.2014')"_s);
    db.exec(u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, DTINIALT) VALUES (3, 'ALT', '01.06.2014')"_s);
    db.exec(u"INSERT INTO PPA_ACOES (CODACAO, CODLEI, EMPRESA, PODER, ORGAO, UNIDADE, TIPO_LANC) VALUES (1, 1, 1, '1', '03', '01', 'NV')"_s);
    db.exec(u"INSERT INTO PPA_ACOES (CODACAO, CODLEI, EMPRESA, PODER, ORGAO, UNIDADE, TIPO_LANC) VALUES (2, 3, 1, '9', '04', '01', 'IN')"_s);
    db.exec(u"INSERT INTO PPA_ACOES (CODACAO, CODLEI, EMPRESA, PODER, ORGAO, UNIDADE, TIPO_LANC) VALUES (3, 2, 1, '1', '02', '01', 'IN')"_s);
}

// Fiscal targets with the keys 1 and 3 only (and one the file does not use).
void gravaMetas(const QString &pasta)
{
    db::RecordSet rs(u"LDOMETAS"_s);
    rs.setFields({{u"COD"_s, db::FieldType::Text, 1, {}, false},
                  {u"DESCRICAO"_s, db::FieldType::Text, 40, {}, false},
                  {u"VCRRA"_s, db::FieldType::Float, 0, {}, false}});
    rs.createDataSet();
    const struct { const char16_t *cod; double v; } linhas[] = {{u"3", 1234.567}, {u"9", 7.0}, {u"1", 1500000.5}};
    for (const auto &l : linhas) {
        rs.append();
        rs.setValue(u"COD", db::Value(QString::fromUtf16(l.cod)));
        rs.setValue(u"DESCRICAO", db::Value(u"META"_s));
        rs.setValue(u"VCRRA", db::Value(l.v));
        rs.post();
    }
    rs.saveToFile(pasta + u"LDOMETAS.XML"_s);
}

QByteArray esperado(const QString &nome)
{
    QFile f(test::sourceDir() + u"/tests/data/generator/"_s + nome);
    if (!f.open(QIODevice::ReadOnly))
        return "arquivo esperado ausente: " + nome.toUtf8();
    QByteArray b = f.readAll();
    b.replace("@HOJE@", QDate::currentDate().toString(u"yyyy-MM-dd"_s).toLatin1());
    return b;
}

QByteArray produzido(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return "nao gerado: " + caminho.toUtf8();
    return f.readAll();
}

} // namespace

class TstGeradores : public QObject {
    Q_OBJECT
private slots:
    void remessa_data();
    void remessa();
    void metasSemArquivo();
    void infoRemessaSemCnpj();
};

void TstGeradores::remessa_data()
{
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<QString>("pasta");
    QTest::addColumn<QStringList>("arquivos");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("00") << u"00 - ORÇAMENTO"_s << u"ORC_INICIAL"_s
        << QStringList{u"Orgao.xml"_s, u"UnidadeOrcamentaria.xml"_s, u"MetaFiscalAnexoI.xml"_s, u"InfoRemessa.xml"_s}
        << QStringList{u"UnidadeOrcamentaria.xml|Impeditivo|Identificador da Unidade Orçamentária 10301 deverá ser informado!!!"_s};
    QTest::newRow("01") << u"01 - BIMESTRE"_s << u"BIM012014"_s
        << QStringList{u"Orgao.xml"_s, u"UnidadeOrcamentaria.xml"_s, u"InfoRemessa.xml"_s}
        << QStringList{u"UnidadeOrcamentaria.xml|Impeditivo|Identificador da Unidade Orçamentária 10301 deverá ser informado!!!"_s};
    QTest::newRow("02") << u"02 - BIMESTRE"_s << u"BIM022014"_s
        << QStringList{u"Orgao.xml"_s, u"UnidadeOrcamentaria.xml"_s, u"InfoRemessa.xml"_s}
        << QStringList{u"UnidadeOrcamentaria.xml|Impeditivo|Identificador da Unidade Orçamentária 10301 deverá ser informado!!!"_s};
    QTest::newRow("08") << u"08ª  REMESSA"_s << u"BIM082014"_s
        << QStringList{u"Orgao.xml"_s, u"UnidadeOrcamentaria.xml"_s, u"InfoRemessa.xml"_s}
        << QStringList{u"UnidadeOrcamentaria.xml|Impeditivo|Identificador da Unidade Orçamentária 10301 deverá ser informado!!!"_s};
}

void TstGeradores::remessa()
{
    QFETCH(QString, referencia);
    QFETCH(QString, pasta);
    QFETCH(QStringList, arquivos);
    QFETCH(QStringList, log);
    Instalacao inst;
    preencheMunicipio(inst);
    gravaMetas(inst.pastaDados);
    VisaoGravadora visao;
    Cancelamento cancel;
    MensageiroGravador msgs;
    MensageiroEscopo escopo(&msgs);
    Gerador g(inst.contexto(visao, cancel));
    const Gerador::Resultado r = g.executa({referencia, u"00001 - PREFEITURA MUNICIPAL DE TESTE"_s, inst.saida, 0});
    QCOMPARE(r, Gerador::Resultado::ErrosImpeditivos);

    QStringList linhas;
    for (const auto &l : visao.linhas)
        linhas << l.arquivo;
    QCOMPARE(linhas, arquivos);
    const QString ref = referencia.left(2);
    const QStringList noDisco = QDir(inst.saida + pasta).entryList(QDir::Files, QDir::Name);
    QStringList ordenados = arquivos;
    ordenados.sort();
    QCOMPARE(noDisco, ordenados);
    for (const QString &a : arquivos) {
        const QByteArray obtido = produzido(inst.saida + pasta + u"/"_s + a);
        QCOMPARE(obtido, esperado(ref + u"/"_s + a));
    }

    QStringList logs;
    db::RecordSet &cds = g.CdsLog();
    for (cds.first(); !cds.eof(); cds.next())
        logs << cds.text(u"ARQUIVO") + u"|"_s + cds.text(u"TIPOERRO") + u"|"_s + cds.text(u"PROBLEMA");
    QCOMPARE(logs, log);
    for (cds.first(); !cds.eof(); cds.next())
        QCOMPARE(cds.text(u"CORRECAO"), u"Entre no Módulo VED-EV, clique no botão \"Tipo Unid.Orçam.\" e efetue o acerto."_s);
    const VisaoGravadora::Linha *u = visao.linha(u"UnidadeOrcamentaria.xml"_s);
    QCOMPARE(u->status, u"Arquivo com Erros Impeditivos"_s);
    QCOMPARE(visao.linha(u"Orgao.xml"_s)->status, u"Arquivo Gerado com Sucesso"_s);
    QCOMPARE(visao.linha(u"InfoRemessa.xml"_s)->registros, 1);
}

void TstGeradores::metasSemArquivo()
{
    Instalacao inst;
    VisaoGravadora visao;
    Cancelamento cancel;
    MensageiroGravador msgs;
    MensageiroEscopo escopo(&msgs);
    Gerador g(inst.contexto(visao, cancel));
    QCOMPARE(g.executa({u"00 - ORÇAMENTO"_s, u"00001"_s, inst.saida, 0}), Gerador::Resultado::Sucesso);
    QCOMPARE(produzido(inst.saida + u"ORC_INICIAL/MetaFiscalAnexoI.xml"_s), esperado(u"MetaFiscalZeros.xml"_s));
    const VisaoGravadora::Linha *l = visao.linha(u"MetaFiscalAnexoI.xml"_s);
    QCOMPARE(l->registros, 1);
    QCOMPARE(l->totalBarra, 1);
    QCOMPARE(l->avancos, 1);
    // No records in the structure files: shown as such.
    QCOMPARE(visao.linha(u"UnidadeOrcamentaria.xml"_s)->status, u"Arquivo sem Registros"_s);
    QCOMPARE(visao.linha(u"UnidadeOrcamentaria.xml"_s)->figura, int(FiguraSemRegistros));
}

void TstGeradores::infoRemessaSemCnpj()
{
    Instalacao inst;
    preencheMunicipio(inst);
    VisaoGravadora visao;
    Cancelamento cancel;
    Gerador g(inst.contexto(visao, cancel));
    g.Entidade = u"3"_s;
    g.Bim = u"03"_s;
    g.Ano = u"2014"_s;
    QVERIFY(g.definePeriodo());
    g.Caminho = inst.saida;
    g.Tipo_Arq = u"03º Bimestre"_s;
    gerarInfoRemessa(g);
    QCOMPARE(produzido(inst.saida + u"InfoRemessa.xml"_s), esperado(u"InfoRemessaSemCnpj.xml"_s));
    QCOMPARE(g.CdsLog().recordCount(), 1);
    g.CdsLog().first();
    QCOMPARE(g.CdsLog().text(u"TIPOERRO"), u"Impeditivo"_s);
    QCOMPARE(g.CdsLog().text(u"PROBLEMA"), u"O Campo CNPJ não foi encontrado!, Inválido!!!"_s);
    QCOMPARE(g.CdsLog().text(u"CORRECAO"),
             u"Entre no Módulo Contas, em \"Paramêtros\", \"Sistema\" acesse \"Informações da Entidade\"> Clique em Alterar e Selecione o Campo \"Minha Entidade é\"!"_s);
    QCOMPARE(visao.linhas.last().status, u"Arquivo com Erros Impeditivos"_s);
}

QTEST_GUILESS_MAIN(TstGeradores)
#include "tst_geradores.moc"
