// Orgao, Unidade, MetasFiscaisAnexoI and InfoRemessa through whole runs,
// compared byte for byte with the expected files of tests/data/generator;
// and the contract every generator of the table keeps.
#include "base/Errors.h"
#include "base/Mensagem.h"
#include "files/structure/InfoRemessa.h"
#include "files/structure/Unidade.h"
#include "generator/run/Gerador.h"
#include "generator/run/TabelaGeradores.h"
#include "tests/generator/ArquivosDaRemessa.h"
#include "tests/generator/Esperado.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/UmGerador.h"
#include "tests/generator/VisaoGravadora.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::esperado;
using vedev::test::Instalacao;
using vedev::test::UmGerador;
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
    db.exec(u"INSERT INTO DESORC (EMPRESA, PODER, ORGAO, UNIDADE, DOTAC) VALUES (1, '1', '02', '01', 100)"_s);
    db.exec(u"INSERT INTO DESORC (EMPRESA, PODER, ORGAO, UNIDADE, DOTAC) VALUES (2, '2', '01', '01', 100)"_s);
    db.exec(u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, DTINIALT) VALUES (1, 'PPA', NULL)"_s);
    db.exec(u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, DTINIALT) VALUES (2, 'ALT', '01.01.2014')"_s);
    db.exec(u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, DTINIALT) VALUES (3, 'ALT', '01.06.2014')"_s);
    db.exec(u"INSERT INTO PPA_ACOES (CODACAO, CODLEI, EMPRESA, PODER, ORGAO, UNIDADE, TIPO_LANC) VALUES (1, 1, 1, '1', '03', '01', 'NV')"_s);
    db.exec(u"INSERT INTO PPA_ACOES (CODACAO, CODLEI, EMPRESA, PODER, ORGAO, UNIDADE, TIPO_LANC) VALUES (2, 3, 1, '9', '04', '01', 'IN')"_s);
    db.exec(u"INSERT INTO PPA_ACOES (CODACAO, CODLEI, EMPRESA, PODER, ORGAO, UNIDADE, TIPO_LANC) VALUES (3, 2, 1, '1', '02', '01', 'IN')"_s);
}

using test::esperado;

// Returns the file's bytes, or a marker text naming the path when it cannot be opened, so a
// missing file fails the comparison with the path shown rather than as an empty array.
QByteArray produzido(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return "nao gerado: " + caminho.toUtf8();
    return f.readAll();
}

} // namespace

// Each `_data` slot fills a table, and its partner slot runs once per row, reading the columns
// with QFETCH.
class TstGeradores : public QObject {
    Q_OBJECT
private slots:
    void remessa_data();
    void remessa();
    void metasSemArquivo();
    void infoRemessaSemCnpj();
    void caracteresDeControleNoBanco();
    void contratoBancoVazio_data();
    void contratoBancoVazio();
    void contratoCancelamento_data();
    void contratoCancelamento();
};

namespace {

// Builds a whole-run request for one entity. The reference is parsed from its display label, such
// as "00 - ORÇAMENTO", and the output goes under `pasta`. The entity position is fixed at 0.
Gerador::Pedido pedido(const QString &referencia, qint64 entidade, const QString &pasta)
{
    Gerador::Pedido p;
    p.referencia = Referencia::doTexto(referencia);
    p.entidade = entidade;
    p.pasta = pasta;
    p.posicaoEntidade = 0;
    return p;
}

} // namespace

// Rows give the reference label, the output subfolder, the files in the order the run reports
// them, and the log as "ARQUIVO|TIPOERRO|PROBLEMA" lines in record order.
void TstGeradores::remessa_data()
{
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<QString>("pasta");
    QTest::addColumn<QStringList>("arquivos");
    QTest::addColumn<QStringList>("log");
    // Every row expects this line, because unit 010301 is inserted with a NULL CODAUDESP. Its code
    // appears in the message without the leading zero.
    const QString semIdentificador = u"UnidadeOrcamentaria.xml|Impeditivo|Identificador da Unidade Orçamentária 10301 deverá ser informado!!!"_s;
    // The plan law without dates, no guidelines or budget law.
    const QString lei = u"LeiOrcamentaria.xml|Impeditivo|O Campo "_s;
    const QStringList semDatas{lei + u"Data Lei PPA não foi preenchido corretamente!, Inválido!!!"_s,
                               lei + u"Data LDO não foi preenchido corretamente!, Inválido!!!"_s,
                               lei + u"Data de Publicação LDO não foi preenchido corretamente!, Inválido!!!"_s,
                               lei + u"Data LOA não foi preenchido corretamente!, Inválido!!!"_s,
                               lei + u"Data de Publicação da Lei PPA não foi preenchido corretamente!, Inválido!!!"_s};
    // A plan change law without number and publication, in force from 1 January (and another from June).
    const QStringList alteracaoSemLei{u"AlteracaoLei.xml|Impeditivo|Lei de Alteração Orçamentária Não Preenchida!"_s,
                                      u"AlteracaoLei.xml|Impeditivo|Data da Lei de Alteração Orçamentária Não Preenchida!"_s};
    // The budget row adds the five missing-date messages (no PPA dates, no LDO row, no PARAMORC
    // row) and the unlinked allocation of ficha 1 in unit 0201.
    QTest::newRow("00") << u"00 - ORÇAMENTO"_s << u"ORC_INICIAL"_s << test::arquivosDaRemessa(Referencia::orcamento())
        << QStringList{semIdentificador} + semDatas
               + QStringList{u"LoaDespesa.xml|Impeditivo|Dotação da unidade 0201 (valor 100,00) fica fora do arquivo "
                             "LoaDespesa.xml: a ficha não tem vínculo!!!"_s};
    // Bimestre 1 expects the two change-law messages once, and the Indicativo line for commitment
    // 1, which has value 50 and no creditor.
    QTest::newRow("01") << u"01 - BIMESTRE"_s << u"BIM012014"_s << test::arquivosDaRemessa(Referencia::bimestre(1))
        << QStringList{semIdentificador} + alteracaoSemLei
               + QStringList{u"Empenho.xml|Indicativo|Empenho nº 1 de 10/05/2013 (valor 50.00) sem credor cadastrado (código ): o movimento ficou fora do arquivo"_s};
    // Bimestre 2 expects only the unit identifier line. Neither change law's DTINIALT gives a
    // message here.
    QTest::newRow("02") << u"02 - BIMESTRE"_s << u"BIM022014"_s << test::arquivosDaRemessa(Referencia::bimestre(2))
        << QStringList{semIdentificador};
    // The label has two spaces before REMESSA. Both change laws are reported, so the pair of
    // messages appears twice.
    QTest::newRow("08") << u"08ª  REMESSA"_s << u"BIM082014"_s << test::arquivosDaRemessa(Referencia::oitava())
        << QStringList{semIdentificador} + alteracaoSemLei + alteracaoSemLei;
}

// The result is ErrosImpeditivos in every row, because each expected log holds Impeditivo lines.
void TstGeradores::remessa()
{
    QFETCH(QString, referencia);
    QFETCH(QString, pasta);
    QFETCH(QStringList, arquivos);
    QFETCH(QStringList, log);
    Instalacao inst;
    preencheMunicipio(inst);
    // Without this call, MetaFiscalAnexoI gets zeros and an extra Indicativo log line, as
    // `metasSemArquivo` shows. That would change every row's log.
    inst.gravaMetas();
    VisaoGravadora visao;
    Cancelamento cancel;
    MensageiroGravador msgs;
    MensageiroEscopo escopo(&msgs);
    Gerador g(inst.contexto(visao, cancel));
    const Gerador::Resultado r = g.executa(pedido(referencia, 1, inst.saida));
    QCOMPARE(r, Gerador::Resultado::ErrosImpeditivos);

    // This compares the view's order unsorted, so the generation order is checked as well as the
    // set of files.
    QStringList linhas;
    for (const auto &l : visao.linhas)
        linhas << l.arquivo;
    QCOMPARE(linhas, arquivos);
    // The first two characters of the label ("00", "01", "02", "08") name the folder of expected
    // files.
    const QString ref = referencia.left(2);
    // The directory is listed by name, so it is compared with a sorted copy. Any extra or missing
    // file on disk fails here.
    const QStringList noDisco = QDir(inst.saida + pasta).entryList(QDir::Files, QDir::Name);
    QStringList ordenados = arquivos;
    ordenados.sort();
    QCOMPARE(noDisco, ordenados);
    for (const QString &a : arquivos) {
        const QByteArray obtido = produzido(inst.saida + pasta + u"/"_s + a);
        QCOMPARE(obtido, esperado(ref + u"/"_s + a));
    }

    QStringList logs;
    // This takes a reference to the log's record set, so the two loops below walk the same records
    // from `first()` each time.
    db::RecordSet &cds = g.log().registros();
    for (cds.first(); !cds.eof(); cds.next())
        logs << cds.text(u"ARQUIVO") + u"|"_s + cds.text(u"TIPOERRO") + u"|"_s + cds.text(u"PROBLEMA");
    QCOMPARE(logs, log);
    // Every UnidadeOrcamentaria.xml line must carry this correction text.
    for (cds.first(); !cds.eof(); cds.next())
        if (cds.text(u"ARQUIVO") == u"UnidadeOrcamentaria.xml")
            QCOMPARE(cds.text(u"CORRECAO"), u"Entre no Módulo VED-EV, clique no botão \"Tipo Unid.Orçam.\" e efetue o acerto."_s);
    const VisaoGravadora::Linha *u = visao.linha(u"UnidadeOrcamentaria.xml"_s);
    QCOMPARE(u->status, u"Arquivo com Erros Impeditivos"_s);
    // A file with no errors reports success even though the run as a whole ended with
    // ErrosImpeditivos.
    QCOMPARE(visao.linha(u"Orgao.xml"_s)->status, u"Arquivo Gerado com Sucesso"_s);
    // InfoRemessa.xml always reports exactly one record.
    QCOMPARE(visao.linha(u"InfoRemessa.xml"_s)->registros, 1);
}

// The installation gets only the budget laws and no `gravaMetas()`, so the worst log entry is
// Indicativo and the run result follows it.
void TstGeradores::metasSemArquivo()
{
    Instalacao inst;
    inst.preencheLeisDoOrcamento();
    VisaoGravadora visao;
    Cancelamento cancel;
    MensageiroGravador msgs;
    MensageiroEscopo escopo(&msgs);
    Gerador g(inst.contexto(visao, cancel));
    QCOMPARE(g.executa(pedido(u"00 - ORÇAMENTO"_s, 1, inst.saida)), Gerador::Resultado::ErrosIndicativos);
    QCOMPARE(produzido(inst.saida + u"ORC_INICIAL/MetaFiscalAnexoI.xml"_s), esperado(u"MetaFiscalZeros.xml"_s));
    // The zeros are not silent: the log says the targets' file is missing.
    db::RecordSet &log = g.log().registros();
    // The missing targets' file is the only thing logged.
    QCOMPARE(log.recordCount(), 1);
    log.first();
    QCOMPARE(log.text(u"ARQUIVO"), u"MetaFiscalAnexoI.xml"_s);
    QCOMPARE(log.text(u"TIPOERRO"), u"Indicativo"_s);
    QVERIFY(log.text(u"PROBLEMA").startsWith(u"Metas fiscais geradas com valor zero: o arquivo LDOMETAS.XML não foi encontrado"_s));
    // Registros, totalBarra and avancos are each 1. The bar is sized for the one zero record and
    // advanced once for it.
    const VisaoGravadora::Linha *l = visao.linha(u"MetaFiscalAnexoI.xml"_s);
    QCOMPARE(l->registros, 1);
    QCOMPARE(l->totalBarra, 1);
    QCOMPARE(l->avancos, 1);
    // No records in the structure files: shown as such.
    QCOMPARE(visao.linha(u"UnidadeOrcamentaria.xml"_s)->status, u"Arquivo sem Registros"_s);
    QCOMPARE(visao.linha(u"UnidadeOrcamentaria.xml"_s)->figura, int(FiguraSemRegistros));
}

// Entity 3 is the one `preencheMunicipio` inserts with a NULL CGC. That null is what yields the
// missing-CNPJ message.
void TstGeradores::infoRemessaSemCnpj()
{
    Instalacao inst;
    preencheMunicipio(inst);
    UmGerador h(inst, Referencia::bimestre(3), 3);
    // The second argument is the type label, and it shows up as the view line's `tipo`.
    QCOMPARE(h.gera(arquivoInfoRemessa(), u"03º Bimestre"_s), esperado(u"InfoRemessaSemCnpj.xml"_s));
    QCOMPARE(h.linhasLog(), QStringList{u"InfoRemessa.xml|Impeditivo|O Campo CNPJ não foi encontrado!, Inválido!!!"_s});
    db::RecordSet log = h.log.registros();
    log.first();
    QCOMPARE(log.text(u"CORRECAO"),
             u"Entre no Módulo Contas, em \"Paramêtros\", \"Sistema\" acesse \"Informações da Entidade\"> Clique em Alterar e Selecione o Campo \"Minha Entidade é\"!"_s);
    QCOMPARE(h.visao.linhas.last().status, u"Arquivo com Erros Impeditivos"_s);
    QCOMPARE(h.visao.linhas.last().tipo, u"03º Bimestre"_s);
}

// Control characters a unit's name holds in the database never make the file
// ill-formed.
void TstGeradores::caracteresDeControleNoBanco()
{
    // Ficha 1 gives unit 010201 a budget line, so the unit is written to the file.
    Instalacao inst;
    inst.db.exec(u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '1', '02', '01', 'N')"_s);
    // The name holds 0x01, 0x1B and 0x1F between and after its words.
    inst.db.exec(u"UPDATE TABUNIDADE SET NOME = ? WHERE CODLO = '010201'"_s,
                 {db::Value(u"SECRETARIA"_s + QChar(0x01) + u"DE"_s + QChar(0x1B) + u"SAUDE"_s + QChar(0x1F))});
    UmGerador h(inst, Referencia::bimestre(2));
    const QByteArray xml = h.gera(arquivoUnidade());
    // The whole document is parsed. The last `nome` element read is the one kept.
    QXmlStreamReader r(xml);
    QString nome;
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"nome"_s)
            nome = r.readElementText();
    }
    QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    // Each control character became one space, including the trailing 0x1F.
    QCOMPARE(nome, u"SECRETARIA DE SAUDE "_s);
}

// Every built generator, for every reference that calls it.
static void contrato_data()
{
    // The `referencia` column stores `numero()`, and the tests index `Referencia::todas()` with
    // it. Each number must therefore match that reference's position in the list.
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("referencia");
    for (const EntradaGerador &e : tabelaGeradores()) {
        for (const Referencia &r : Referencia::todas()) {
            if (e.chamadoPor(r))
                QTest::newRow(qPrintable(e.nome + u' ' + r.codigo())) << e.nome << r.numero();
        }
    }
}

namespace {
// Linear search by name. `qFatal` ends the run when the name is absent, so control never falls off
// the end.
const EntradaGerador &entrada(const QString &nome)
{
    for (const EntradaGerador &e : tabelaGeradores())
        if (e.nome == nome)
            return e;
    qFatal("generator not in the table");
}
} // namespace

// On a database without the municipality's rows each file is written whole,
// without records (a header file keeps its one record), and nothing fails.
void TstGeradores::contratoBancoVazio_data() { contrato_data(); }

void TstGeradores::contratoBancoVazio()
{
    QFETCH(QString, nome);
    QFETCH(int, referencia);
    Instalacao inst;
    // Emptying these four tables removes the municipality's rows that the installation otherwise
    // holds.
    for (const char *tabela : {"CONDIA_TCE", "CONPLA_TCE_MES", "TABUNIDADE", "TABEMPRESA"})
        inst.db.exec(u"DELETE FROM "_s + QString::fromLatin1(tabela));
    MensageiroGravador msgs;
    MensageiroEscopo escopo(&msgs);
    UmGerador h(inst, Referencia::todas().at(referencia));
    const DefinicaoArquivo &d = entrada(nome).definicao();
    QByteArray bytes;
    // Any Error thrown by a generator fails the row with the error's message.
    try {
        bytes = h.gera(d);
    } catch (const Error &e) {
        QFAIL(qPrintable(e.message()));
    }
    // Every file starts with the ISO-8859-1 declaration and the Sicap root, with CRLF line ends.
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Sicap>\r\n"));
    QVERIFY(bytes.endsWith("</Sicap>\r\n"));
    QCOMPARE(h.visao.linhas.size(), 1);
    QVERIFY(h.visao.linhas[0].preenchida);
    // At most one record: zero for data files, one for a header file.
    QVERIFY(h.visao.linhas[0].registros <= 1);
    // The count of opening tags of the definition's record element must equal the records the view
    // reports.
    QCOMPARE(int(bytes.count(QByteArray("<" + d.elemento().toLatin1() + ">"))), h.visao.linhas[0].registros);
    // No message may be sent to the messenger on an empty database.
    QVERIFY(msgs.mensagens.isEmpty());
}

// "Cancelar" pressed as soon as the file has started: it is left unfinished.
void TstGeradores::contratoCancelamento_data() { contrato_data(); }

void TstGeradores::contratoCancelamento()
{
    QFETCH(QString, nome);
    QFETCH(int, referencia);
    Instalacao inst;
    preencheMunicipio(inst);
    inst.gravaMetas();
    UmGerador h(inst, Referencia::todas().at(referencia));
    // This runs on each processing step. Once the view has the file's line, that is, once the file
    // has started, it triggers the cancellation.
    h.visao.aoProcessar = [&] {
        if (!h.visao.linhas.isEmpty())
            h.cancel.ativa();
    };
    const DefinicaoArquivo &d = entrada(nome).definicao();
    // A cancelled file yields no bytes.
    QCOMPARE(h.gera(d), QByteArray());
    // The file must not be left under the output path either.
    QVERIFY(!QFileInfo::exists(inst.saida + d.arquivo));
    QCOMPARE(h.visao.linhas.size(), 1);
    QVERIFY(!h.visao.linhas[0].preenchida);
    // The general progress never advanced.
    QCOMPARE(h.visao.avancosGerais, 0);
}

QTEST_GUILESS_MAIN(TstGeradores)
#include "tst_geradores.moc"
