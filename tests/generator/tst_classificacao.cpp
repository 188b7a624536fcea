// The classification files (functions, subfunctions, programmes, projects and
// activities), the resource codes and the expense headings, each run alone on
// a small municipality and compared byte for byte with its expected file.
#include "files/execution/RotinasDespesa.h"
#include "files/structure/Funcao.h"
#include "files/structure/Programa.h"
#include "files/structure/ProjetoAtividade.h"
#include "files/structure/RecursoVinculado.h"
#include "files/structure/RubricaDespesa.h"
#include "files/structure/SubFuncao.h"
#include "tests/generator/Esperado.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/UmGerador.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;
using vedev::test::UmGerador;
using vedev::test::esperado;

namespace {

// Two entities (the chamber of kind 8), their budget lines, the initial
// budget, the plan with a change law in force on 1 January and one of June,
// and a carried-over commitment of a project the budget no longer has.
void preencheClassificacao(Instalacao &inst)
{
    test::executa(inst.db, {
        u"UPDATE TABEMPRESA SET TIPO = 8 WHERE EMPRESA = 2"_s,
        u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO) VALUES (3, 'FUNDO MUNICIPAL DE SAUDE', '11.222.333/0001-44', 3)"_s,
        u"INSERT INTO TABFUNCAO (FUNCAO, NOME) VALUES ('01', 'Legislativa')"_s,
        u"INSERT INTO TABFUNCAO (FUNCAO, NOME) VALUES ('04', 'Administração')"_s,
        u"INSERT INTO TABFUNCAO (FUNCAO, NOME) VALUES ('10', 'Saúde')"_s,
        u"INSERT INTO TABFUNCAO (FUNCAO, NOME) VALUES ('12', 'Educação')"_s,
        u"INSERT INTO TABFUNCAO (FUNCAO, NOME) VALUES ('20', 'Agricultura')"_s,
        u"INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('031', 'Ação Legislativa')"_s,
        u"INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('122', 'Administração Geral')"_s,
        u"INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('301', 'Atenção Básica')"_s,
        u"INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('361', 'Ensino Fundamental')"_s,
        u"INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('606', 'Extensão Rural')"_s,
        u"INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO, PUBLICO) VALUES ('0001', 'Gestão Administrativa', 'Manter a administração', 'Servidores')"_s,
        u"INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO, PUBLICO) VALUES ('0002', 'Processo Legislativo', NULL, NULL)"_s,
        u"INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO, PUBLICO) VALUES ('0003', 'Educação Básica', 'Ampliar o acesso à educação', 'Alunos')"_s,
        u"INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO, PUBLICO) VALUES ('0004', 'Saúde para Todos', 'Atenção básica', 'Usuários do SUS')"_s,
        u"INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO, PUBLICO) VALUES ('0008', 'Desenvolvimento Rural', '', 'Produtores')"_s,
        u"INSERT INTO TABPROJATIV (PROJATIV, NOME, UNIDADE) VALUES ('2001', 'Manutenção do Gabinete', 'Mês')"_s,
        u"INSERT INTO TABPROJATIV (PROJATIV, NOME, UNIDADE) VALUES ('2003', 'Manutenção da Câmara', 'Mês')"_s,
        u"INSERT INTO TABPROJATIV (PROJATIV, NOME, UNIDADE) VALUES ('2004', 'Ensino Fundamental', 'Aluno')"_s,
        u"INSERT INTO TABPROJATIV (PROJATIV, NOME, UNIDADE) VALUES ('2006', 'Atenção Básica', 'Atendimento')"_s,
        u"INSERT INTO TABPROJATIV (PROJATIV, NOME, UNIDADE) VALUES ('2009', 'Serviços Urbanos', 'Mês')"_s,
        u"INSERT INTO TABPROJATIV (PROJATIV, NOME, UNIDADE) VALUES ('2012', 'Apoio ao Produtor Rural', 'Produtor')"_s,
        // budget lines: the prefecture, the chamber, a health line shared by the chamber's project, and a carried-over line
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, EXTRA) VALUES (1, 1, '1', '02', '01', '04', '122', '0001', '2001', 'N')"_s,
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, EXTRA) VALUES (2, 1, '1', '02', '01', '04', '122', '0001', '2001', 'N')"_s,
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, EXTRA) VALUES (3, 2, '2', '01', '01', '01', '031', '0002', '2003', 'N')"_s,
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, EXTRA) VALUES (4, 3, '1', '08', '01', '10', '301', '0004', '2003', 'N')"_s,
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (10, 1, '00', '99', '99', 'S')"_s,
        u"INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM, ANO_RESTO, CFPRO_ANT) VALUES (100, 10, 1, '10.05.2013', 50, 'OR', 2013, '15.452.0005.2009')"_s,
        u"INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM, ANO_RESTO, CFPRO_ANT) VALUES (101, 1, 2, '10.02.2014', 50, 'OR', NULL, '15.452.0005.2012')"_s,
        // initial budget and the plan
        u"INSERT INTO DESORC (EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV) VALUES (1, '1', '02', '01', '04', '122', '0001', '2001')"_s,
        u"INSERT INTO DESORC (EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV) VALUES (2, '2', '01', '01', '01', '031', '0002', '2003')"_s,
        u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, DTINIALT) VALUES (1, 'PPA', NULL)"_s,
        u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, DTINIALT) VALUES (2, 'ALT', '01.01.2014')"_s,
        u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, DTINIALT) VALUES (3, 'ALT', '01.06.2014')"_s,
        u"INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (3, '0003')"_s,
        u"INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (4, '0004')"_s,
        u"INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (8, '0008')"_s,
        u"INSERT INTO PPA_ACOES (CODACAO, CODLEI, CODPROG, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROJATIV, TIPO_LANC) VALUES (1, 1, 3, 1, '1', '04', '01', '12', '361', '2004', 'NV')"_s,
        u"INSERT INTO PPA_ACOES (CODACAO, CODLEI, CODPROG, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROJATIV, TIPO_LANC) VALUES (2, 3, 4, 1, '1', '08', '01', '10', '301', '2006', 'IN')"_s,
        u"INSERT INTO PPA_ACOES (CODACAO, CODLEI, CODPROG, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROJATIV, TIPO_LANC) VALUES (3, 2, 8, 1, '1', '07', '01', '20', '606', '2012', 'IN')"_s,
    });
}

// Maps a data row's name to its file definition. Every name other than the three tested falls
// through to ProjetoAtividade, which is how the "ProjAtiv" rows reach it.
const DefinicaoArquivo &definicao(const QString &nome)
{
    // The comparisons are exact QString equality, so case and spelling must match the data rows.
    if (nome == u"Funcao")
        return arquivoFuncao();
    if (nome == u"SubFuncao")
        return arquivoSubFuncao();
    if (nome == u"Programa")
        return arquivoPrograma();
    return arquivoProjetoAtividade();
}

// Every log record written in arquivo() must carry this correction. Only the Programa rows log
// anything, so it is the one correction that case checks.
const QString kCorrecaoPrograma = u"Entre no Módulo PPA/LDO, clique no Menu Tabelas Auxiliares > 05 - Programas."_s;

} // namespace

// Qt Test runs each private slot as a test function. Each slot ending in _data supplies the rows
// for the slot of the same name without that suffix.
class TstClassificacao : public QObject {
    Q_OBJECT
private slots:
    void arquivo_data();
    void arquivo();
    void programaSemObjetivoNemPublico();
    void nivelDespesa_data();
    void nivelDespesa();
    void recursosDoExercicio();
    void recursoSemFinalidadeNemTipo();
    void rubricas();
};

// Each file for the entity 1, by reference: the expected file and the log.
void TstClassificacao::arquivo_data()
{
    // nome picks the definition through definicao(), and referencia is an index into
    // Referencia::todas(). esperado names the file test::esperado loads, and log is compared as an
    // ordered list.
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("referencia");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QStringList>("log");
    // An empty list means no log lines, and in arquivo() it also selects the "Arquivo Gerado com
    // Sucesso" status.
    const QStringList semLog;
    // Budget: the entity's own budget and plan actions (the June change law left out).
    QTest::newRow("Funcao 00") << u"Funcao"_s << 0 << u"Funcao/00.xml"_s << semLog;
    // Bimester: every entity's budget lines.
    QTest::newRow("Funcao 02") << u"Funcao"_s << 2 << u"Funcao/02.xml"_s << semLog;
    // Reference 8 shares reference 2's expected file, so both must generate identical bytes.
    QTest::newRow("Funcao 08") << u"Funcao"_s << 8 << u"Funcao/02.xml"_s << semLog;
    QTest::newRow("SubFuncao 00") << u"SubFuncao"_s << 0 << u"SubFuncao/00.xml"_s << semLog;
    QTest::newRow("SubFuncao 07") << u"SubFuncao"_s << 7 << u"SubFuncao/07.xml"_s << semLog;
    // Only program 0008 is logged here: its OBJETIVO is an empty string rather than NULL and still
    // counts as empty. Program 0002 belongs to the chamber's budget, not entity 1's.
    QTest::newRow("Programa 00") << u"Programa"_s << 0 << u"Programa/00.xml"_s
        << QStringList{u"Programa.xml|Indicativo|Objetivo do Programa 0008 vazio!!!"_s};
    QTest::newRow("Programa 01") << u"Programa"_s << 1 << u"Programa/01.xml"_s
        << QStringList{u"Programa.xml|Indicativo|Objetivo do Programa 0002 vazio!!!"_s,
                       u"Programa.xml|Indicativo|Público Alvo do Programa 0002 vazio!!!"_s};
    QTest::newRow("ProjAtiv 00") << u"ProjAtiv"_s << 0 << u"ProjetoAtividade/00.xml"_s << semLog;
    // The entity's lines plus the former project of its carried-over commitment.
    QTest::newRow("ProjAtiv 03") << u"ProjAtiv"_s << 3 << u"ProjetoAtividade/03.xml"_s << semLog;
    // Reference 7 shares reference 3's expected file, including the former project of the
    // carried-over commitment.
    QTest::newRow("ProjAtiv 07") << u"ProjAtiv"_s << 7 << u"ProjetoAtividade/03.xml"_s << semLog;
    // Every entity: the chamber's project twice, with the chamber's and the fund's identifier.
    QTest::newRow("ProjAtiv 08") << u"ProjAtiv"_s << 8 << u"ProjetoAtividade/08.xml"_s << semLog;
}

// Each data row builds a fresh Instalacao and fills it again, so rows share no database state.
void TstClassificacao::arquivo()
{
    QFETCH(QString, nome);
    QFETCH(int, referencia);
    QFETCH(QString, esperado);
    QFETCH(QStringList, log);
    Instalacao inst;
    preencheClassificacao(inst);
    UmGerador h(inst, Referencia::todas().at(referencia));
    // The generated bytes must equal the expected file exactly, line endings included.
    QCOMPARE(h.gera(definicao(nome)), test::esperado(esperado));
    QCOMPARE(h.linhasLog(), log);
    db::RecordSet rs = h.log.registros();
    // The isActive guard comes before walking the log records. Each record found must carry the
    // program correction text.
    if (rs.isActive())
        for (rs.first(); !rs.eof(); rs.next())
            QCOMPARE(rs.text(u"CORRECAO"), kCorrecaoPrograma);
    // One generation of one file yields exactly one line in the view.
    QCOMPARE(h.visao.linhas.size(), 1);
    // This data only logs Indicativo lines, so any log means "Arquivo com Erros Indicativos". An
    // Impeditivo line, as in recursoSemFinalidadeNemTipo, gives the impeditive status instead.
    QCOMPARE(h.visao.linhas[0].status, log.isEmpty() ? u"Arquivo Gerado com Sucesso"_s : u"Arquivo com Erros Indicativos"_s);
}

// Both texts empty: two indicative lines and one record with the empty elements.
void TstClassificacao::programaSemObjetivoNemPublico()
{
    Instalacao inst;
    preencheClassificacao(inst);
    // Unlike arquivo(), this builds UmGerador with the extra argument 2 on the fourth bimester.
    UmGerador h(inst, Referencia::bimestre(4), 2);
    const QByteArray b = h.gera(arquivoPrograma());
    // count() returns qsizetype, cast to int to match the literal's type in QCOMPARE.
    QCOMPARE(int(b.count("<Programa>")), 3);
    // The exact CRLF-joined run checks that 0002's NULL objective and public are written as empty
    // elements, in this order, not left out.
    QVERIFY(b.contains("<idPrograma>0002</idPrograma>\r\n<nome>Processo Legislativo</nome>\r\n<objetivo></objetivo>\r\n"
                       "<publicoAlvo></publicoAlvo>\r\n"));
    // One indicative line per missing text, as in the "Programa 01" row.
    QCOMPARE(h.linhasLog().size(), 2);
}

void TstClassificacao::nivelDespesa_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nivel");
    QTest::newRow("categoria") << u"3.0.00.00.00.00.00.00.00"_s << u"01"_s;
    QTest::newRow("grupo") << u"3.3.00.00.00.00.00.00.00"_s << u"02"_s;
    QTest::newRow("modalidade") << u"3.3.90.00.00.00.00.00.00"_s << u"03"_s;
    QTest::newRow("elemento") << u"3.3.90.39.00.00.00.00.00"_s << u"04"_s;
    QTest::newRow("subelemento") << u"3.3.90.39.05.00.00.00.00"_s << u"05"_s;
    QTest::newRow("nível 6") << u"3.3.90.39.05.01.00.00.00"_s << u"06"_s;
    QTest::newRow("nível 7") << u"3.3.90.39.05.01.10.00.00"_s << u"07"_s;
    QTest::newRow("nível 8") << u"3.3.90.39.05.01.10.01.00"_s << u"08"_s;
    QTest::newRow("nível 9") << u"3.3.90.39.05.01.10.01.01"_s << u"09"_s;
    // the last group that is set decides, not the first that is zero
    QTest::newRow("grupo zerado no meio") << u"3.3.00.39.00.00.00.00.00"_s << u"04"_s;
    // A zero category does not stop the count: the second group is the last set one, giving "02".
    QTest::newRow("só a categoria zerada") << u"0.3.00.00.00.00.00.00.00"_s << u"02"_s;
    // a short code: the missing groups are zeros, not "set"
    QTest::newRow("código curto") << u"3.3.90.30"_s << u"04"_s;
    // With no nonzero group the result must be an empty string; QCOMPARE treats null and empty
    // QString as equal.
    QTest::newRow("tudo zero") << u"0.0.00.00.00.00.00.00.00"_s << QString();
    QTest::newRow("vazio") << QString() << QString();
}

// Calls the free function directly, with no database or generator.
void TstClassificacao::nivelDespesa()
{
    QFETCH(QString, codigo);
    QFETCH(QString, nivel);
    QCOMPARE(NivelDespesa(codigo), nivel);
}

// Only the year's codes, plus the synthetic source, whatever the entity.
void TstClassificacao::recursosDoExercicio()
{
    // No preencheClassificacao here: the only data is the three TCEAL_VINCULO rows, and the 2013
    // row (0060) must be left out.
    Instalacao inst;
    test::executa(inst.db, {
        u"INSERT INTO TCEAL_VINCULO (GRUPO, SUBGRUPO, DESDOBRO, DESCRICAO, FINALIDADE, TIPO, VINCULO_TCE, ANO) VALUES ('0010', '00', '000', 'Recursos Ordinários', 'Livre aplicação', '3 - Municipal', '001000000', 2014)"_s,
        u"INSERT INTO TCEAL_VINCULO (GRUPO, SUBGRUPO, DESDOBRO, DESCRICAO, FINALIDADE, TIPO, VINCULO_TCE, ANO) VALUES ('0050', '00', '000', 'Transferências do SUS', 'Custeio da saúde', '1 - Federal', '005000000', 2014)"_s,
        u"INSERT INTO TCEAL_VINCULO (GRUPO, SUBGRUPO, DESDOBRO, DESCRICAO, FINALIDADE, TIPO, VINCULO_TCE, ANO) VALUES ('0060', '00', '000', 'Assistência Social', 'Proteção básica', '1 - Federal', '006000000', 2013)"_s,
    });
    // References 0, 2 and 8 must produce the same bytes, so the listing depends on neither the
    // reference nor the extra argument 2.
    for (int ref : {0, 2, 8}) {
        UmGerador h(inst, Referencia::todas().at(ref), 2);
        QCOMPARE(h.gera(arquivoRecursoVinculado()), esperado(u"RecursoVinculado/exercicio.xml"_s));
        QVERIFY(h.linhasLog().isEmpty());
    }
    // A year without codes: the synthetic source alone.
    inst.db.exec(u"DELETE FROM TCEAL_VINCULO"_s);
    // The same installation is reused after the DELETE, on the first bimester without the extra
    // argument.
    UmGerador h(inst, Referencia::bimestre(1));
    QCOMPARE(h.gera(arquivoRecursoVinculado()), esperado(u"RecursoVinculado/sintetica.xml"_s));
    // The synthetic source alone counts as one record in the view.
    QCOMPARE(h.visao.linhas[0].registros, 1);
}

// A FINALIDADE of two spaces is logged as empty yet written unchanged. A NULL TIPO is written as 0
// and is an Impeditivo problem.
void TstClassificacao::recursoSemFinalidadeNemTipo()
{
    Instalacao inst;
    inst.db.exec(u"INSERT INTO TCEAL_VINCULO (GRUPO, SUBGRUPO, DESDOBRO, DESCRICAO, FINALIDADE, TIPO, VINCULO_TCE, ANO) VALUES ('0099', '00', '000', 'Outros Recursos', '  ', NULL, '009900000', 2014)"_s);
    UmGerador h(inst, Referencia::bimestre(2));
    const QByteArray b = h.gera(arquivoRecursoVinculado());
    // A loose check that a resource record was written at all before the exact element run is
    // tested.
    QVERIFY(b.contains("<Recurso"));
    QVERIFY(b.contains("<idRecursoVinculado>009900000</idRecursoVinculado>\r\n<nome>Outros Recursos</nome>\r\n"
                       "<finalidade>  </finalidade>\r\n<tipo>0</tipo>\r\n"));
    // Log order is fixed: the indicative finalidade line comes before the impeditive tipo line.
    QCOMPARE(h.linhasLog(), (QStringList{u"RecursoVinculado.xml|Indicativo|Finalidade do Vinculo do VED-EV (009900000) vazio!!!"_s,
                                        u"RecursoVinculado.xml|Impeditivo|Tipo do Vinculo do VED-EV (009900000) não pode ser vazio!!!"_s}));
    db::RecordSet rs = h.log.registros();
    for (rs.first(); !rs.eof(); rs.next())
        QCOMPARE(rs.text(u"CORRECAO"), u"Clique no botão Cadatro de Vinculos e efetue o acerto."_s);
    // One Impeditivo line makes the status impeditive even though an indicative line is also
    // logged.
    QCOMPARE(h.visao.linhas[0].status, u"Arquivo com Erros Impeditivos"_s);
}

// Valid headings only, 16 digits, their level and kind.
void TstClassificacao::rubricas()
{
    Instalacao inst;
    test::executa(inst.db, {
        u"INSERT INTO TABCATEC_SUB (CATECSUB, NOME, TIPO_CAT, VALIDO) VALUES ('3.0.00.00.00.00.00.00.00', 'Despesas Correntes', 'S', 'S')"_s,
        u"INSERT INTO TABCATEC_SUB (CATECSUB, NOME, TIPO_CAT, VALIDO) VALUES ('3.3.90.30.00.00.00.00.00', 'Material de Consumo', 'S', 'S')"_s,
        u"INSERT INTO TABCATEC_SUB (CATECSUB, NOME, TIPO_CAT, VALIDO) VALUES ('3.3.90.30.16.00.00.00.00', 'Material de Expediente', 'A', 'S')"_s,
        u"INSERT INTO TABCATEC_SUB (CATECSUB, NOME, TIPO_CAT, VALIDO) VALUES ('3.3.90.92.00.00.00.00.00', 'Despesas de Exercícios Anteriores', 'A', 'N')"_s,
        u"INSERT INTO TABCATEC_SUB (CATECSUB, NOME, TIPO_CAT, VALIDO) VALUES ('3.3.90.39.05.01.10.01.01', 'Serviço de nível nove', 'A', 'S')"_s,
    });
    // References 0, 1 and 8 all expect the same file with no log.
    for (int ref : {0, 1, 8}) {
        UmGerador h(inst, Referencia::todas().at(ref), 2);
        QCOMPARE(h.gera(arquivoRubricaDespesa()), esperado(u"RubricaDespesa/rubricas.xml"_s));
        QVERIFY(h.linhasLog().isEmpty());
    }
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstClassificacao)
#include "tst_classificacao.moc"
