// The account search with balances and the entity search, driven offscreen:
// typed texts reach the database as parameters, the caller's filter, the
// user-accounts box, the balances of one entity or of all.
#include "base/Mensagem.h"
#include "params/core/Pesquisas.h"
#include "params/gui/FormBase.h"
#include "params/gui/FrmLocalizaPCASP.h"
#include "params/gui/Grade.h"
#include "tests/support/TempDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace vedev;
using namespace vedev::params;
using namespace Qt::StringLiterals;

// Each test function gets its own temporary database, because QtTest runs init() before every test
// function.
class TstFrmPesquisas : public QObject {
    Q_OBJECT
private slots:
    void init();
    void procura_data();
    void procura();
    void parametrosNuncaNoTexto();
    void filtroDoChamador();
    void saldosPorEntidade();
    void entidadeInexistenteAbreAPesquisa();
    void pesquisaEmpresaPorLetra();

private:
    // init() replaces this database before each test, which destroys the previous one, so every
    // test starts from the same rows.
    std::unique_ptr<test::TempDatabase> m_db;
    // This is rebuilt in init() and pointed at the new database's connection; left alone, it would
    // keep the address of a connection that went away with the old database.
    ContextoParametros m_ctx;
    // Returns the BALCO value of every row in the window's session, in session order, so a
    // comparison checks the order of the accounts as well as which accounts are present.
    QStringList contas(TFrmLocaliza &w)
    {
        QStringList out;
        for (int i = 0; i < w.sessao().linhas(); ++i)
            out << w.sessao().valor(i, w.sessao().coluna(u"BALCO"_s)).toString();
        return out;
    }
};

void TstFrmPesquisas::init()
{
    m_db = std::make_unique<test::TempDatabase>();
    m_ctx = ContextoParametros();
    m_ctx.conexao = &m_db->connection();
    // Entities 1 and 2 have budget lines and entity 3 has none. The four accounts fall into groups
    // '1' and '7', and only one of them has USUARIO 'S'. The three journal lines all post to
    // 11111010100000000: 100.50 debit for UG 1, 10 debit for UG 2, and 30 credit for UG 1. The
    // doubled quote stores the apostrophe in D'OESTE.
    m_db->runScript(uR"(
INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA');
INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CAMARA');
INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (3, 'SEM ORCAMENTO');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (1, 1, 'N');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA) VALUES (1, 2, 'N');
INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, GRUPO, ESPECIFIC, USUARIO, FUNCAO) VALUES ('11111000000000000', 'CAIXA', 'S', '1', NULL, NULL, 'Caixa geral');
INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, GRUPO, ESPECIFIC, USUARIO, FUNCAO) VALUES ('11111010100000000', 'CAIXA E BANCOS DO MUNICIPIO', 'A', '1', 'FR', NULL, 'Registra o caixa');
INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, GRUPO, ESPECIFIC, USUARIO, FUNCAO) VALUES ('11111020100000000', 'BANCO D''OESTE CONTA MOVIMENTO', 'A', '1', NULL, 'S', NULL);
INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, GRUPO, ESPECIFIC, USUARIO, FUNCAO) VALUES ('72111010100000000', 'CONTROLE DA DISPONIBILIDADE', 'A', '7', 'FR', NULL, NULL);
INSERT INTO CONDIA_TCE (SEQUENCIA, UG, BALCO, DEBIT, CREDI) VALUES (1, 1, '11111010100000000', 100.50, 0);
INSERT INTO CONDIA_TCE (SEQUENCIA, UG, BALCO, DEBIT, CREDI) VALUES (2, 2, '11111010100000000', 10, 0);
INSERT INTO CONDIA_TCE (SEQUENCIA, UG, BALCO, DEBIT, CREDI) VALUES (3, 1, '11111010100000000', 0, 30);
)"_s);
}

void TstFrmPesquisas::procura_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("sistema");
    QTest::addColumn<QStringList>("esperado");
    // The accounts in code order; the rows below pick their expected result from this list by
    // index.
    const QStringList todas = {u"11111000000000000"_s, u"11111010100000000"_s, u"11111020100000000"_s,
                               u"72111010100000000"_s};
    QTest::newRow("nothing typed: every account by code") << QString() << QString() << QString() << todas;
    // Only the third account's code begins with 1111102; the first account, 11111000…, shares just
    // the first five digits.
    QTest::newRow("code starts with") << u"1111102"_s << QString() << QString() << QStringList{todas[2]};
    // The ';' splits the text into two words. 11111000000000000 'CAIXA' starts with the first word
    // but lacks the second, so only the account whose title also contains MUNICIPIO is left.
    QTest::newRow("first word starts, the others are contained")
        << QString() << u"caixa;municipio"_s << QString() << QStringList{todas[1]};
    QTest::newRow("an apostrophe is a character") << QString() << u"banco d'oeste"_s << QString()
                                                  << QStringList{todas[2]};
    // Account 72111010100000000 is the only one in group 7.
    QTest::newRow("system group") << QString() << QString() << u"7"_s << QStringList{todas[3]};
}

void TstFrmPesquisas::procura()
{
    QFETCH(QString, codigo);
    QFETCH(QString, descricao);
    QFETCH(QString, sistema);
    QFETCH(QStringList, esperado);
    TFrmLocalizaPCASP w(m_ctx);
    w.show();
    QCOMPARE(w.windowTitle(), u"Pesquisar Conta do Plano"_s);
    // The whole chart is listed before any search is made.
    QCOMPARE(contas(w).size(), 4);
    QCOMPARE(w.CbSistema->count(), 3); // blank, "1" and "7"
    // The texts go in as key presses, so they reach the fields the way a user would type them.
    QTest::keyClicks(w.EdtCodigo, codigo);
    QTest::keyClicks(w.EdtDescricao, descricao);
    // An empty value leaves the group box on the item it opened with.
    if (!sistema.isEmpty())
        w.CbSistema->setCurrentText(sistema);
    w.BtnProcurar->click();
    QCOMPARE(contas(w), esperado);
    // The '.' and '_' are stripped before the check, so a field whose text holds only those
    // characters counts as empty.
    QCOMPARE(w.EdtCodigo->text().remove(u'.').remove(u'_'), QString()); // the code field is cleared
}

void TstFrmPesquisas::parametrosNuncaNoTexto()
{
    PesquisaPlano p;
    // The four inputs fill five placeholders. The text "x' OR '1'='1;b" becomes two title
    // patterns, the first word as an uppercase prefix and the second as a contained match, and the
    // code "111" becomes a prefix pattern.
    p.procura({u"1"_s, u"x' OR '1'='1;b"_s, u"111"_s, u"FR"_s});
    // The quoted '1' typed into the title never appears in the SQL string; it reaches the database
    // only as a parameter.
    QVERIFY(!p.sql().contains(u"'1'"_s));
    QCOMPARE(p.sql(), u"select BALCO,TIPO,TITCO,D_C,GRUPO,ESPECIFIC,USUARIO,FUNCAO, IDENTIFICADOR_SUP_FINAN from CONPLA_TCE   WHERE (GRUPO='' OR GRUPO=?) AND  (Upper(TITCO) like ?) AND  (Upper(TITCO) like ?) AND BALCO LIKE ? AND  ESPECIFIC =? ORDER BY BALCO"_s);
    QCOMPARE(p.parametros().size(), 5);
    QCOMPARE(p.parametros()[1].toString(), u"X' OR '1'='1%"_s);
    QCOMPARE(p.parametros()[2].toString(), u"%B%"_s);
    QCOMPARE(p.parametros()[3].toString(), u"111%"_s);
    SessaoEdicao s(m_db->connection(), p.definicao());
    s.abre();
    // Run against the real database, the quoted text is an ordinary title pattern and matches no
    // account.
    QCOMPARE(s.linhas(), 0);
    // The table still holds its four accounts after the query ran.
    QCOMPARE(m_db->query(u"SELECT COUNT(*) FROM CONPLA_TCE"_s).value(0).toInt(), 4);
}

void TstFrmPesquisas::filtroDoChamador()
{
    TFrmLocalizaPCASP w(m_ctx);
    // The filter is set on the session before procura() runs, so even the first listing keeps only
    // the accounts whose code starts with 7211.
    w.sessao().defineFiltro([](const db::RowView &r) { return r.text(u"BALCO").startsWith(u"7211"_s); });
    defineTag(&w, 2); // a call for a single account
    w.procura();
    w.show();
    QCOMPARE(contas(w), QStringList{u"72111010100000000"_s});
    w.BtnProcurar->click(); // the caller's filter stays in force
    QCOMPARE(contas(w).size(), 1);
    // Ticking the user-accounts box replaces it; unticking shows the whole chart.
    w.CkUsuario->setChecked(true);
    // 11111020100000000 is the only account with USUARIO 'S'.
    QCOMPARE(contas(w), QStringList{u"11111020100000000"_s});
    w.CkUsuario->setChecked(false);
    // After unticking, all four accounts show, so the caller's 7211 filter is not restored.
    QCOMPARE(contas(w).size(), 4);
}

void TstFrmPesquisas::saldosPorEntidade()
{
    TFrmLocalizaPCASP w(m_ctx);
    w.show();
    // Finds the row for 11111010100000000 and returns its SALDO as text; an empty string means the
    // row was not found.
    const auto saldo = [&w] {
        SessaoEdicao &s = w.sessao();
        for (int i = 0; i < s.linhas(); ++i)
            if (s.valor(i, s.coluna(u"BALCO"_s)).toString() == u"11111010100000000"_s)
                return s.valor(i, s.coluna(u"SALDO"_s)).toString();
        return QString();
    };
    // Debits minus credits over both UGs: 100.50 + 10 − 30 = 80.50.
    QCOMPARE(saldo(), u"80.50"_s); // the whole journal
    // Row 0 is 11111000000000000, the first account by code, and no journal line posts to it.
    QVERIFY(w.sessao().valor(0, w.sessao().coluna(u"SALDO"_s)).isNull()); // no entries, no balance
    w.EdtEntidade->setText(u"1"_s);
    // This is called directly, as it would be when focus leaves the field, and it reloads the
    // balances for the typed entity.
    w.saiDaEntidade();
    // The line for UG 2 drops out: 100.50 − 30 = 70.50.
    QCOMPARE(saldo(), u"70.50"_s);
    // Row 1 is 11111010100000000, whose FUNCAO is shown in the memo.
    w.sessao().vaiPara(1);
    QCOMPARE(w.MemoFuncao->toPlainText(), u"Registra o caixa"_s);
}

void TstFrmPesquisas::entidadeInexistenteAbreAPesquisa()
{
    TFrmLocalizaPCASP w(m_ctx);
    w.show();
    int linhas = -1;
    // The hook stands in for the modal run, so the lookup dialog is inspected and accepted on its
    // first row without blocking the test.
    w.executaModal = [&](QDialog &d) {
        auto &lista = static_cast<TFrmLocaliza &>(d);
        lista.show();
        linhas = lista.sessao().linhas();
        lista.sessao().vaiPara(0);
        return int(QDialog::Accepted);
    };
    // No entity has this code, and the code carries an apostrophe.
    w.EdtEntidade->setText(u"9'9"_s);
    w.saiDaEntidade();
    // Entities 1 and 2 have DESDIS or RECDIS lines; entity 3 has none and is left out.
    QCOMPARE(linhas, 2); // the entities with budget lines
    QCOMPARE(w.EdtEntidade->text(), u"2"_s); // by name: CAMARA first
    // After the choice, the balances are reloaded and all four accounts are still listed.
    QCOMPARE(w.sessao().linhas(), 4);
}

void TstFrmPesquisas::pesquisaEmpresaPorLetra()
{
    auto w = criaPesquisaEmpresa(m_ctx, nullptr);
    w->show();
    QCOMPARE(w->windowTitle(), u"Pesquisa de Empresas"_s);
    // The entities are listed by name (CAMARA, PREFEITURA, SEM ORCAMENTO), and the grid starts on
    // the first of them.
    QCOMPARE(w->valor(u"NOME"_s).toString(), u"CAMARA"_s);
    QTest::keyClicks(w->grade(), u"p"_s);
    // Typing 'p' moves to the first name starting with P, PREFEITURA, which is entity 1.
    QCOMPARE(w->valor(u"EMPRESA"_s).toString(), u"1"_s);
    QTest::keyClick(w->grade(), Qt::Key_Return);
    QCOMPARE(w->result(), int(QDialog::Accepted));
}

QTEST_MAIN(TstFrmPesquisas)
#include "tst_frmpesquisas.moc"
