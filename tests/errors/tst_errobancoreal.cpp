// Update-error messages that read the database through a private connection.
#include "app/core/TDM.h"
#include "base/Errors.h"
#include "app/core/AmbienteErrosPrograma.h"
#include "errors/core/AppException.h"
#include "errors/core/TrataErroAtualizacao.h"
#include "tests/support/TempDatabase.h"

#include <QtTest>

using namespace vedev;
using namespace Qt::StringLiterals;

namespace {

// Server text of a lock exception raised by a trigger. Handling it makes TrataErroAtualizacao read
// the lock columns of CADCLI over a private connection, as the bloqueio rows show.
const QString MsgBloqueio = u"exception 3\nE_BLOQUEIO\nOperação não permitida, banco de dados bloqueado!\nAt trigger 'TRG_BLOQUEIO'"_s;
// A unique-index duplicate on UNQ1_DESCON_DETALHE. It carries every token of the discount detail
// rule, and its unique-index wording also yields the primary-key message, so this one text can
// produce two messages.
const QString MsgDesconto = u"attempt to store duplicate value (visible to active transactions) in unique index \"UNQ1_DESCON_DETALHE\"\nProblematic key value is (\"ID_RECEIT_DESCON_DETALHE\" = 1, \"COD_DESCSUB\" = 2, \"COD_SUBORD\" = 3)"_s;
// Prefix of the fallback message; the raw server text follows it directly after the carriage
// return.
const QString Generico = u"Ocorreram Problemas...\r"_s;

// Attachments of the user's own, seen from the fixture's connection (itself included).
qint64 conexoesAbertas(test::TempDatabase &db)
{
    // MON$SYSTEM_FLAG = 0 keeps only user attachments. A result of 1 therefore means the fixture's
    // connection is the only one left, so any private connection the handler opened has been
    // closed again.
    db::RecordSet rs = db.query(u"SELECT COUNT(*) AS N FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0"_s);
    rs.first();
    return rs.value(u"N").toInt();
}

} // namespace

// Runs the update-error handler against a temporary database, so the private reads, their SQL and
// the closing of their connection are exercised for real instead of through a scripted query.
class TstErroBancoReal : public QObject {
    Q_OBJECT
private slots:
    void bloqueio_data();
    void bloqueio();
    void desconto_data();
    void desconto();
    void falhaDaLeituraFechaAConexao();
    void reconectaAConexaoPrincipal();
};

// BLOQBANCO 'S' gives the long lock text with the user's name and message, then 'Erro:' and the
// raw text; 'N' and a NULL column both give the raw text alone.
void TstErroBancoReal::bloqueio_data()
{
    QTest::addColumn<QString>("bloqBanco");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("S") << u"S"_s
                       << u"Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\rA Operação será cancelada.\r\rUsuário responsável pelo bloqueio: JOÃO\rMensagem do usuário: Encerramento do exercício\r\rErro:"_s
            + MsgBloqueio;
    QTest::newRow("N") << u"N"_s << MsgBloqueio;
    QTest::newRow("nulo") << QString() << MsgBloqueio;
}

void TstErroBancoReal::bloqueio()
{
    QFETCH(QString, bloqBanco);
    QFETCH(QString, esperado);

    test::TempDatabase db;
    // A null QString is bound as db::Value(), an SQL NULL, so the 'nulo' row checks a NULL column
    // and not an empty string.
    db.exec(u"INSERT INTO CADCLI (MEXER, CLNT1, EMPRESA, BLOQBANCO, BLOQNOME, BLOQMSG) VALUES (2014, 'PREFEITURA', 1, ?, ?, ?)"_s,
            {bloqBanco.isNull() ? db::Value() : db::Value(bloqBanco), db::Value(u"JOÃO"_s),
             db::Value(u"Encerramento do exercício"_s)});

    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    AmbienteErros amb;
    int aberturas = 0;
    // Counts each request for connection settings, which is one per private connection the handler
    // opens.
    amb.parametrosConexao = [&] { ++aberturas; return db.params(); };
    AmbienteErrosEscopo ambiente(amb);

    QVERIFY(TrataErroAtualizacao(MsgBloqueio));
    // One lock read needs one set of settings; a second request would mean a second connection was
    // opened.
    QCOMPARE(aberturas, 1);
    QCOMPARE(gravador.mensagens.size(), 1);
    QCOMPARE(gravador.mensagens[0].texto, esperado);
    QCOMPARE(gravador.mensagens[0].titulo, u"Erro"_s);
    QCOMPARE(conexoesAbertas(db), 1); // the private one is closed
}

void TstErroBancoReal::desconto_data()
{
    // Both parameters live under module CONTAS. The rule applies when either one reads 'N', and
    // the ' N ' row shows the value is trimmed before it is compared.
    QTest::addColumn<QString>("receitaDetalhe");
    QTest::addColumn<QString>("ctaPagDesco");
    QTest::addColumn<bool>("regra");
    QTest::newRow("RECEITA_DETALHE N com brancos") << u" N "_s << u"S"_s << true;
    QTest::newRow("CTA_PAG_DESCO N") << u"S"_s << u"N"_s << true;
    QTest::newRow("ambos S") << u"S"_s << u"S"_s << false;
    QTest::newRow("sem parametros") << QString() << QString() << false;
}

void TstErroBancoReal::desconto()
{
    QFETCH(QString, receitaDetalhe);
    QFETCH(QString, ctaPagDesco);
    QFETCH(bool, regra);

    test::TempDatabase db;
    // With no parameter rows nothing reads 'N', so the 'sem parametros' row leaves the rule off.
    if (!receitaDetalhe.isNull()) {
        db.exec(u"INSERT INTO CONFIG_TOLM (MODULO, PARAMETRO, VALOR) VALUES ('CONTAS', 'RECEITA_DETALHE', ?)"_s,
                {db::Value(receitaDetalhe)});
        db.exec(u"INSERT INTO CONFIG_TOLM (MODULO, PARAMETRO, VALOR) VALUES ('CONTAS', 'CTA_PAG_DESCO', ?)"_s,
                {db::Value(ctaPagDesco)});
        // Another module's parameter of the same name is not read.
        db.exec(u"INSERT INTO CONFIG_TOLM (MODULO, PARAMETRO, VALOR) VALUES ('FOLHA', 'RECEITA_DETALHE', 'N')"_s);
    }

    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    AmbienteErros amb;
    amb.parametrosConexao = [&] { return db.params(); };
    AmbienteErrosEscopo ambiente(amb);

    QVERIFY(TrataErroAtualizacao(MsgDesconto));
    // The unique-index message always follows; the rule's message comes first when it applies.
    QCOMPARE(gravador.mensagens.size(), regra ? 2 : 1);
    if (regra) {
        QVERIFY(gravador.mensagens[0].texto.startsWith(u"Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\r"_s));
        QVERIFY(gravador.mensagens[0].texto.endsWith(u"Descrição do problema: \r"_s + MsgDesconto));
        QCOMPARE(gravador.mensagens[0].titulo, u"Atenção"_s);
        QCOMPARE(gravador.mensagens[0].icone, Icone::Aviso);
    }
    QVERIFY(gravador.mensagens.last().texto.startsWith(u"Atenção!!! \r\rViolação de Chave Primária!"_s));
    // The parameter read happened and its connection was closed; only the fixture remains
    // attached.
    QCOMPARE(conexoesAbertas(db), 1);
}

// Empty schema: the private connection opens but the SELECT fails. The handler falls back to the
// generic text and still closes the connection.
void TstErroBancoReal::falhaDaLeituraFechaAConexao()
{
    // A database without the suite's tables: the connection opens, the read fails.
    test::TempDatabase vazio(test::TempDatabase::Schema::Empty);
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    AmbienteErros amb;
    amb.parametrosConexao = [&] { return vazio.params(); };
    AmbienteErrosEscopo ambiente(amb);

    QVERIFY(TrataErroAtualizacao(MsgBloqueio));
    QCOMPARE(gravador.mensagens.size(), 1);
    QCOMPARE(gravador.mensagens[0].texto, Generico + MsgBloqueio);
    QCOMPARE(conexoesAbertas(vazio), 1);

    gravador.mensagens.clear();
    // The unique-index wording gives the primary-key message, and 'Falha catastrófica' makes the
    // handler read the lock, which fails on the empty schema. The discount parameter read fails as
    // well and adds no message.
    const QString ambos = MsgDesconto + u"; Falha catastrófica"_s;
    QVERIFY(TrataErroAtualizacao(ambos));
    // The index message, then the generic one: the failed lock read turns "handled" off.
    QCOMPARE(gravador.mensagens.size(), 2);
    QCOMPARE(gravador.mensagens[1].texto, Generico + ambos);
    QCOMPARE(conexoesAbertas(vazio), 1);
}

// After a network error, the main connection of TDM is dropped and opened again with freshly read
// settings, and a failed re-read must not escape the handler.
void TstErroBancoReal::reconectaAConexaoPrincipal()
{
    test::TempDatabase db;
    TDM dm;
    bool configuracaoValida = true;
    int leituras = 0;
    // Each call counts one read; once configuracaoValida is false, it throws as a missing settings
    // file would.
    auto configuracao = [&] {
        ++leituras;
        if (!configuracaoValida)
            throw FileError(u"Arquivo de configuração não encontrado: /x/TOLM.INI"_s);
        return db.params();
    };
    dm.conecta(configuracao());
    // CURRENT_CONNECTION is the attachment's own id, so a different value after the error proves a
    // new attachment was made and the old one was not kept.
    const auto idConexao = [&dm] {
        db::RecordSet rs = dm.Conexao.query(u"SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE"_s);
        rs.first();
        return rs.value(u"ID").toInt();
    };
    const qint64 antes = idConexao();

    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TfrmAppException tratador;
    TratadorExcecoesEscopo instalado(&tratador);
    // Wires the handler environment to dm and to configuracao, so a reconnect reads the settings
    // through this same counting lambda.
    AmbienteErrosEscopo ambiente(ambienteErrosDoPrograma(dm, configuracao));

    // protegido returns false when its callable throws. The network error is shown once and
    // triggers the reconnect.
    QVERIFY(!protegido([] { throw DbLayerError(u"Unable to complete network request to host \"srv\""_s); }));
    QCOMPARE(gravador.mensagens.size(), 1);
    QCOMPARE(leituras, 2); // the settings are read again
    QVERIFY(dm.Conexao.isOpen());
    QVERIFY(idConexao() != antes);
    QCOMPARE(conexoesAbertas(db), 2); // the fixture and the new main connection: the old one is gone

    // The private reads use the same settings.
    QVERIFY(TrataErroAtualizacao(MsgBloqueio));
    // This test inserts no lock row, so the read finds no 'S' and the raw text is shown, as it is
    // with 'N'.
    QCOMPARE(gravador.mensagens.last().texto, MsgBloqueio);

    // A reconnect that fails comes back to the handler and the program goes on.
    configuracaoValida = false;
    gravador.mensagens.clear();
    QVERIFY(!protegido([] { throw DbLayerError(u"Unable to complete network request"_s); }));
    // Two messages are shown, and the second carries the FileError text. The failed reconnect was
    // caught and reported instead of leaving protegido as an exception.
    QCOMPARE(gravador.mensagens.size(), 2);
    QCOMPARE(gravador.mensagens[1].texto,
             u"O seguinte erro ocorreu...\rErro:Arquivo de configuração não encontrado: /x/TOLM.INI"_s);
}

QTEST_GUILESS_MAIN(TstErroBancoReal)
#include "tst_errobancoreal.moc"
