// The common edit behaviour without widgets, on the sub-group table: each
// operation, its messages, what reaches the database, and that no
// transaction is left open behind it.
#include "base/Mensagem.h"
#include "errors/core/TrataErroAtualizacao.h"
#include "params/core/JanelasVinculos.h"
#include "params/core/ModeloRegistros.h"
#include "params/core/SessaoEdicao.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace vedev;
using namespace vedev::params;
using vedev::test::textos;
using namespace Qt::StringLiterals;

namespace {

// Expected start of the message for a primary-key violation; the duplicate-key row appends the
// database's own error text to it with no separator, so both parts are checked as one string.
const QString kPk = u"Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r"_s;

// Picks one scenario of operacoes: each value selects a branch of the switch there and matches one
// row of operacoes_data.
enum class Caso {
    Alterar,
    Inserir,
    Excluir,
    ExcluirDoTce,
    Obrigatorio,
    ChaveDuplicada,
    Conflito,
    CancelarRestaura,
    GrupoDesconhecido,
    TextoComAspas,
};

// Reads every sub-group row through the given connection, ordered by GRUPO then SUBGRUPO, and
// joins its five columns with '|'. Whole tables then compare as string lists, e.g.
// "0010|01|Um|N|S".
QStringList linhasDaTabela(db::Connection &c)
{
    QStringList out;
    db::RecordSet rs = c.query(u"SELECT * FROM TCEAL_SUBGRUPO ORDER BY GRUPO, SUBGRUPO"_s);
    for (rs.first(); !rs.eof(); rs.next())
        out << rs.text(u"GRUPO") + u'|' + rs.text(u"SUBGRUPO") + u'|' + rs.text(u"DESCRICAO") + u'|'
                   + rs.text(u"TCE") + u'|' + rs.text(u"DESDOBRA");
    return out;
}


// Table contents right after init, in the format and order of linhasDaTabela. Every operation that
// is refused or cancelled must leave exactly this.
const QStringList kInicio = {u"0010|01|Um|N|S"_s, u"0010|02|Dois|S|S"_s};

} // namespace

// Lets Caso be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(Caso)

class TstSessaoEdicao : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void operacoes_data();
    void operacoes();
    void fecharPerguntaAntesDeDescartar_data();
    void fecharPerguntaAntesDeDescartar();
    void alterarSemRegistros();
    void modeloConsistente();

private:
    // A fresh database for each test function, created in init and dropped in cleanup, so no test
    // sees rows written by another.
    std::unique_ptr<test::TempDatabase> m_db;
};

void TstSessaoEdicao::init()
{
    m_db = std::make_unique<test::TempDatabase>();
    // Group 0010 must exist for the inserts below to pass the group check; 0099 is never created,
    // which the unknown-group case relies on.
    m_db->exec(u"INSERT INTO TCEAL_GRUPO (GRUPO, DESCRICAO, TCE, DESDOBRA) VALUES ('0010', 'Grupo', 'S', 'S')"_s);
    m_db->exec(u"INSERT INTO TCEAL_GRUPO (GRUPO, DESCRICAO, TCE, DESDOBRA) VALUES ('0020', 'Fechado', 'S', 'N')"_s);
    m_db->exec(u"INSERT INTO TCEAL_SUBGRUPO (GRUPO, SUBGRUPO, DESCRICAO, TCE, DESDOBRA) VALUES ('0010', '01', 'Um', 'N', 'S')"_s);
    // Sub-group 02 has TCE 'S': ExcluirDoTce needs it to refuse the delete, and the filter in
    // modeloConsistente keeps only this row.
    m_db->exec(u"INSERT INTO TCEAL_SUBGRUPO (GRUPO, SUBGRUPO, DESCRICAO, TCE, DESDOBRA) VALUES ('0010', '02', 'Dois', 'S', 'S')"_s);
}

void TstSessaoEdicao::cleanup() { m_db.reset(); }

void TstSessaoEdicao::operacoes_data()
{
    // Columns: the scenario, what confirmar or excluir returned, every message recorded in order,
    // and the table as a separate connection reads it afterwards.
    QTest::addColumn<Caso>("caso");
    QTest::addColumn<bool>("gravou");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QStringList>("tabela");
    QTest::addColumn<QString>("descricao"); // DESCRICAO of the current row in the session afterwards

    QTest::newRow("alterar") << Caso::Alterar << true << QStringList()
                             << QStringList{u"0010|01|Um mudado|N|S"_s, kInicio[1]} << u"Um mudado"_s;
    QTest::newRow("inserir") << Caso::Inserir << true << QStringList()
                             << QStringList{kInicio[0], kInicio[1], u"0010|03|Três|N|S"_s} << u"Três"_s;
    // One confirmation question is recorded. After the delete, the session's current row is
    // sub-group 02, hence "Dois".
    QTest::newRow("excluir") << Caso::Excluir << true << QStringList{u"Deseja realmente excluir o Registro?"_s}
                             << QStringList{kInicio[1]} << u"Dois"_s;
    // Only the refusal is recorded, although Sim is queued: the question is never asked for a row
    // defined by the TCE.
    QTest::newRow("excluir um do TCE")
        << Caso::ExcluirDoTce << false << QStringList{u"Exclusão não permitida!!!\rSubGrupo definido pelo TCE!!!"_s}
        << kInicio << u"Dois"_s;
    QTest::newRow("campo obrigatório vazio")
        << Caso::Obrigatorio << false << QStringList{u"Campo \"Descrição\" não pode ser vazio!!!"_s} << kInicio
        << QString();
    // Two messages in order, the translated key violation and then the generic write error. The
    // session keeps the typed "Outro".
    QTest::newRow("chave duplicada")
        << Caso::ChaveDuplicada << false
        << QStringList{kPk + u"VIOLATION OF PRIMARY OR UNIQUE KEY CONSTRAINT \"PK_TCEAL_SUBGRUPO\" ON TABLE \"TCEAL_SUBGRUPO\"\nPROBLEMATIC KEY VALUE IS (\"GRUPO\" = '0010', \"SUBGRUPO\" = '01')"_s,
                       u"Erro ao Gravar o Registro!!!"_s}
        << kInicio << u"Outro"_s;
    // The other connection's "Dele" stays in the table, while the session still shows its own
    // "Meu".
    QTest::newRow("alterado por outra conexão")
        << Caso::Conflito << false
        << QStringList{u"Ocorreram Problemas...\rRecord not found or changed by another user"_s,
                       u"Erro ao Gravar o Registro!!!"_s}
        << QStringList{u"0010|01|Dele|N|S"_s, kInicio[1]} << u"Meu"_s;
    // No message, no write, and DESCRICAO returns to the value read from the database.
    QTest::newRow("cancelar restaura") << Caso::CancelarRestaura << false << QStringList() << kInicio << u"Um"_s;
    // The unknown group is reported by name, and no row is written.
    QTest::newRow("grupo desconhecido")
        << Caso::GrupoDesconhecido << false
        << QStringList{u"Grupo \"0099\" não existe na tabela de Grupos do VED-EV."_s} << kInicio << u"Nova"_s;
    // The quoted text is stored as one DESCRICAO value, and the table still holds all three rows.
    QTest::newRow("texto com aspas é só texto")
        << Caso::TextoComAspas << true << QStringList()
        << QStringList{kInicio[0], kInicio[1], u"0010|03|'; DROP TABLE TCEAL_SUBGRUPO; --|N|S"_s}
        << u"'; DROP TABLE TCEAL_SUBGRUPO; --"_s;
}

void TstSessaoEdicao::operacoes()
{
    QFETCH(Caso, caso);
    QFETCH(bool, gravou);
    QFETCH(QStringList, mensagens);
    QFETCH(QStringList, tabela);
    QFETCH(QString, descricao);

    // The gravador records each message and answers questions from respostas. The escopo sends
    // messages to it for as long as the escopo lives.
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    db::Connection &c = m_db->connection();
    SessaoEdicao s(c, definicaoCadSubGrupo());
    // Database errors go through TrataErroAtualizacao, which produces the texts expected in the
    // duplicate-key and conflict rows.
    s.defineTradutor([](const QString &erro) { TrataErroAtualizacao(erro); });
    s.abre();
    QCOMPARE(s.linhas(), 2);

    // ok stays false for CancelarRestaura, which never calls confirmar, and that matches its
    // gravou of false.
    bool ok = false;
    // A new row always goes after the two seeded ones, at index 2. An empty desc leaves DESCRICAO
    // untyped, which the Obrigatorio case needs.
    auto insere = [&](const QString &grupo, const QString &sub, const QString &desc) {
        QVERIFY(s.inserir());
        QCOMPARE(s.linhaAtual(), 2);
        QVERIFY(s.digita(u"GRUPO"_s, grupo));
        QVERIFY(s.digita(u"SUBGRUPO"_s, sub));
        if (!desc.isEmpty())
            QVERIFY(s.digita(u"DESCRICAO"_s, desc));
    };
    switch (caso) {
    case Caso::Alterar:
        QVERIFY(s.alterar());
        QVERIFY(s.digita(u"DESCRICAO"_s, u"Um mudado"_s));
        ok = s.confirmar();
        break;
    case Caso::Inserir:
        insere(u"0010"_s, u"03"_s, u"Três"_s);
        ok = s.confirmar();
        break;
    case Caso::Excluir:
        // Answers Sim to the confirmation question so the delete goes ahead.
        gravador.respostas = {Sim};
        ok = s.excluir();
        break;
    case Caso::ExcluirDoTce:
        // Row 1 is sub-group 02, the one with TCE 'S'.
        QVERIFY(s.vaiPara(1));
        gravador.respostas = {Sim};
        ok = s.excluir();
        break;
    case Caso::Obrigatorio:
        insere(u"0010"_s, u"04"_s, QString());
        ok = s.confirmar();
        QCOMPARE(s.campoComFalha(), u"DESCRICAO"_s);
        break;
    case Caso::ChaveDuplicada:
        insere(u"0010"_s, u"01"_s, u"Outro"_s);
        ok = s.confirmar();
        break;
    // The edit starts before the other connection changes the row, so confirmar finds the stored
    // row no longer matches what the session read.
    case Caso::Conflito: {
        QVERIFY(s.alterar());
        QVERIFY(s.digita(u"DESCRICAO"_s, u"Meu"_s));
        // The expected table shows "Dele" afterwards, so this connection's update stays in the
        // database.
        db::Connection outra;
        outra.open(m_db->params());
        outra.execute(u"UPDATE TCEAL_SUBGRUPO SET DESCRICAO = 'Dele' WHERE GRUPO = '0010' AND SUBGRUPO = '01'"_s);
        outra.close();
        ok = s.confirmar();
        break;
    }
    case Caso::CancelarRestaura:
        QVERIFY(s.alterar());
        QVERIFY(s.digita(u"DESCRICAO"_s, u"Mudado"_s));
        QCOMPARE(s.valor(u"DESCRICAO"_s).toString(), u"Mudado"_s);
        s.cancelar();
        break;
    case Caso::GrupoDesconhecido:
        insere(u"0099"_s, u"01"_s, u"Nova"_s);
        ok = s.confirmar();
        QCOMPARE(s.campoComFalha(), u"GRUPO"_s);
        break;
    case Caso::TextoComAspas:
        insere(u"0010"_s, u"03"_s, u"'; DROP TABLE TCEAL_SUBGRUPO; --"_s);
        ok = s.confirmar();
        break;
    }

    QCOMPARE(ok, gravou);
    QCOMPARE(textos(gravador), mensagens);
    // This holds for failed writes as well as successful ones.
    QVERIFY(!c.inTransaction()); // nothing left for the next writer to commit
    // A separate connection sees exactly what was committed.
    db::Connection leitura;
    leitura.open(m_db->params());
    QCOMPARE(linhasDaTabela(leitura), tabela);
    // A refused write keeps the user's edits and the edit mode.
    const bool recusadaNaGravacao = !gravou && caso != Caso::CancelarRestaura && caso != Caso::ExcluirDoTce;
    QCOMPARE(s.emEdicao(), recusadaNaGravacao);
    QCOMPARE(s.temAlteracoes(), recusadaNaGravacao);
    QCOMPARE(s.valor(u"DESCRICAO"_s).toString(), descricao);
}

void TstSessaoEdicao::fecharPerguntaAntesDeDescartar_data()
{
    // Columns: whether anything was typed, the queued answer, whether podeFechar should allow
    // closing, and how many questions appear.
    QTest::addColumn<bool>("digitou");
    QTest::addColumn<Botao>("resposta");
    QTest::addColumn<bool>("fecha");
    QTest::addColumn<int>("perguntas");
    // Entering edit mode without typing leaves nothing to lose, so no question is asked and the
    // window may close.
    QTest::newRow("nothing typed") << false << Nao << true << 0;
    QTest::newRow("typed, keeps editing") << true << Nao << false << 1;
    QTest::newRow("typed, discards") << true << Sim << true << 1;
}

void TstSessaoEdicao::fecharPerguntaAntesDeDescartar()
{
    QFETCH(bool, digitou);
    QFETCH(Botao, resposta);
    QFETCH(bool, fecha);
    QFETCH(int, perguntas);
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    // The answer is used only if the question is asked.
    gravador.respostas = {resposta};
    SessaoEdicao s(m_db->connection(), definicaoCadSubGrupo());
    s.abre();
    QVERIFY(s.alterar());
    if (digitou)
        QVERIFY(s.digita(u"DESCRICAO"_s, u"Digitado"_s));
    QCOMPARE(s.podeFechar(), fecha);
    QCOMPARE(gravador.mensagens.size(), perguntas);
    if (perguntas) {
        // The question offers Sim and Nao, with Nao as the default so Enter keeps the edits.
        QCOMPARE(gravador.mensagens[0].botoes, int(Sim | Nao));
        QCOMPARE(gravador.mensagens[0].padrao, Nao);
    }
    QCOMPARE(s.emEdicao(), !fecha);
    // Discarding restores the value read from the database; refusing to close keeps the typed
    // text.
    QCOMPARE(s.valor(u"DESCRICAO"_s).toString(), digitou && !fecha ? u"Digitado"_s : u"Um"_s);
    // No branch writes anything to the table.
    QCOMPARE(linhasDaTabela(m_db->connection()), kInicio);
}

void TstSessaoEdicao::alterarSemRegistros()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    // An empty table, so the session opens with no current row.
    m_db->exec(u"DELETE FROM TCEAL_SUBGRUPO"_s);
    SessaoEdicao s(m_db->connection(), definicaoCadSubGrupo());
    s.abre();
    QVERIFY(!s.alterar());
    QVERIFY(!s.excluir());
    // Both refusals come as messages, in call order, and the first is titled "Erro".
    QCOMPARE(textos(gravador), (QStringList{u"Não há registros para Alterar!!!"_s, u"Não há registros para Excluir!!!"_s}));
    QCOMPARE(gravador.mensagens[0].titulo, u"Erro"_s);
    QVERIFY(!s.emEdicao());
}

// The grid's model stays consistent through every kind of change of rows.
void TstSessaoEdicao::modeloConsistente()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    // Sim answers the delete question further down.
    gravador.respostas = {Sim};
    SessaoEdicao s(m_db->connection(), definicaoCadSubGrupo());
    ModeloRegistros modelo(s);
    // The tester checks the model's invariants and change signals after each change and reports
    // problems as QtTest failures. It is created before abre, so the first load is checked too.
    QAbstractItemModelTester tester(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
    s.abre();
    QCOMPARE(modelo.rowCount(), 2);
    QCOMPARE(modelo.columnCount(), 4);
    QCOMPARE(modelo.headerData(2, Qt::Horizontal).toString(), u"Descrição"_s);
    QCOMPARE(modelo.index(0, 2).data().toString(), u"Um"_s);
    // Column 2 shows DESCRICAO with the header "Descrição".
    QVERIFY(!(modelo.flags(modelo.index(0, 2)) & Qt::ItemIsEditable)); // this window edits in its fields

    // The new row appears in the model at once, and cancelar removes it again.
    QVERIFY(s.inserir());
    QCOMPARE(modelo.rowCount(), 3);
    s.digita(u"GRUPO"_s, u"0010"_s);
    s.digita(u"SUBGRUPO"_s, u"07"_s);
    s.digita(u"DESCRICAO"_s, u"Sete"_s);
    QCOMPARE(modelo.index(2, 2).data().toString(), u"Sete"_s);
    s.cancelar();
    QCOMPARE(modelo.rowCount(), 2);

    QVERIFY(s.inserir());
    s.digita(u"GRUPO"_s, u"0010"_s);
    s.digita(u"SUBGRUPO"_s, u"07"_s);
    s.digita(u"DESCRICAO"_s, u"Sete"_s);
    QVERIFY(s.confirmar());
    QCOMPARE(modelo.rowCount(), 3);
    // Row 0 is sub-group 01, so 02 and 07 remain after the delete.
    QVERIFY(s.vaiPara(0));
    QVERIFY(s.excluir());
    QCOMPARE(modelo.rowCount(), 2);
    // Only sub-group 02 passes the filter, as the check of column 1 below shows. The inserted 07
    // never got TCE 'S'.
    s.defineFiltro(db::RecordSet::fieldEquals(u"TCE"_s, u"S"_s));
    QCOMPARE(modelo.rowCount(), 1);
    s.abre(); // the filter stays across readings
    QCOMPARE(modelo.rowCount(), 1);
    QCOMPARE(modelo.index(0, 1).data().toString(), u"02"_s);
}

QTEST_MAIN(TstSessaoEdicao)
#include "tst_sessaoedicao.moc"
