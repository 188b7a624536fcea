// The unit, bank-account and extra-budget type windows, driven offscreen on
// a fixture database: typed codes, picks from the code lists, refusals, and
// what a separate connection reads back.
#include "base/Mensagem.h"
#include "params/core/JanelasTipos.h"
#include "params/gui/FrmEdicao.h"
#include "params/gui/FrmLocaliza.h"
#include "params/gui/Grade.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace vedev;
using namespace vedev::params;
using vedev::test::textos;
using namespace Qt::StringLiterals;

namespace {

// Picks which of the three window definitions a test opens; it is a QTest data column, hence the
// Q_DECLARE_METATYPE below.
enum class Janela { UnidOrc, ContaBancaria, Extra };

// Maps each enumerator to its definition factory; the trailing return {} is reached only for a
// value outside the three enumerators and yields a default-constructed definition.
DefinicaoJanela definicao(Janela j)
{
    switch (j) {
    case Janela::UnidOrc: return definicaoUnidOrc();
    case Janela::ContaBancaria: return definicaoContaBancaria();
    case Janela::Extra: return definicaoExtra();
    }
    return {};
}

// The row's key and the column the window writes, read through a separate connection.
struct Alvo {
    // Selects the written column as V so every window is read back with rs.text(u"V"); the
    // bank-account query keeps %1 because that window has two editable code columns (TIPO_AL and
    // CLASS_AL), and altera replaces it with the column under test.
    QString sql;
};

// Each target row starts with NULL in the column it checks (unit 010201 CODAUDESP, account 1002
// TIPO_AL and CLASS_AL, extra 20 TIPO_TCE), so a refused entry reads back empty and matches the
// empty expected value.
Alvo alvo(Janela j)
{
    switch (j) {
    case Janela::UnidOrc: return {u"SELECT CODAUDESP AS V FROM TABUNIDADE WHERE CODLO = '010201'"_s};
    case Janela::ContaBancaria: return {u"SELECT %1 AS V FROM DESCON WHERE CONTA = '1002'"_s};
    case Janela::Extra: return {u"SELECT TIPO_TCE AS V FROM EXTRA WHERE EXTRA = 20"_s};
    }
    return {};
}


} // namespace

// Needed for QTest::addColumn<Janela> and QFETCH(Janela, ...) to store the enum in test data.
Q_DECLARE_METATYPE(Janela)

class TstFrmTipos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void altera_data();
    void altera();
    void listaSoUnidadesEmUso();
    void teclasSoNaEdicao_data();
    void teclasSoNaEdicao();
    void cancelarNaListaNaoMuda();
    void cancelarRelendo();
    void escolhaModalDeVerdade();
    void fecharComEdicaoPergunta();
    void teclasRapidasSoNaCelulaClicada_data();
    void teclasRapidasSoNaCelulaClicada();

private:
    // Replaced by init() before every test function, so each test gets a fresh database and the
    // previous one is destroyed when the unique_ptr is reassigned.
    std::unique_ptr<test::TempDatabase> m_db;
    // Holds a pointer into m_db's connection; init() resets it after m_db is replaced so it never
    // points into a destroyed database. Windows receive it on construction.
    ContextoParametros m_ctx;
    // Builds the window for j and shows it, so the grid has geometry and focus for the key events
    // the tests send.
    std::unique_ptr<TFrmEdicao> abre(Janela j);
    // Linear scan of the window's session rows; returns the first row whose field reads as valor,
    // or -1 when none does.
    int linhaDe(TFrmEdicao &w, const QString &campo, const QString &valor);
};

void TstFrmTipos::initTestCase() {}

// Fixture: of the three units only 010201 (used by DESDIS) and 010301 (used by PPA_ACOES) are
// referenced, and 010901 is referenced nowhere. Account 1001 and extra 10 have their codes set,
// while 1002 and 20 hold NULL. The doubled apostrophe in D''OESTE is SQL escaping.
void TstFrmTipos::init()
{
    m_db = std::make_unique<test::TempDatabase>();
    m_ctx.conexao = &m_db->connection();
    m_db->runScript(uR"(
INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('01', '02', '01', '010201', 'GABINETE', NULL);
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('01', '03', '01', '010301', 'FINANÇAS D''OESTE', 1);
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('01', '09', '01', '010901', 'SEM USO', NULL);
INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '01', '02', '01', 'N');
INSERT INTO PPA_ACOES (CODACAO, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (1, 1, '01', '03', '01');
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, BALCO, TIPO_AL, CLASS_AL) VALUES ('1001', 1, '001', '1234', '311101', '1', '1');
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, BALCO, TIPO_AL, CLASS_AL) VALUES ('1002', 1, '001', '1234', '311102', NULL, NULL);
INSERT INTO EXTRA (EXTRA, EMPRESA, DESCRICAO, TIPO_TCE) VALUES (10, 1, 'INSS', 3);
INSERT INTO EXTRA (EXTRA, EMPRESA, DESCRICAO, TIPO_TCE) VALUES (20, 1, 'ISS', NULL);
)"_s);
}

std::unique_ptr<TFrmEdicao> TstFrmTipos::abre(Janela j)
{
    auto w = std::make_unique<TFrmEdicao>(m_ctx, definicao(j));
    w->show();
    return w;
}

int TstFrmTipos::linhaDe(TFrmEdicao &w, const QString &campo, const QString &valor)
{
    SessaoEdicao &s = w.sessao();
    for (int i = 0; i < s.linhas(); ++i)
        if (s.valor(i, s.coluna(campo)).toString() == valor)
            return i;
    return -1;
}

// tecla 0 means the text is typed into the cell; any other key opens the code list and entrada is
// the first-column value picked there. An empty esperado paired with a message means a refusal.
// For example, "unit picked 05 is 5" picks the list row reading "05", but the column reads back
// "5". "x'; DROP" is refused as an invalid identifier and leaves the row NULL.
void TstFrmTipos::altera_data()
{
    QTest::addColumn<Janela>("janela");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("tecla");      // 0: typed in the cell
    QTest::addColumn<QString>("entrada"); // typed text, or the code picked from the list
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("unit typed") << Janela::UnidOrc << u"CODAUDESP"_s << 0 << u"5"_s << u"5"_s << QString();
    QTest::newRow("unit picked 05 is 5") << Janela::UnidOrc << u"CODAUDESP"_s << int(Qt::Key_F2) << u"05"_s << u"5"_s
                                         << QString();
    QTest::newRow("unit 13") << Janela::UnidOrc << u"CODAUDESP"_s << 0 << u"13"_s << QString()
                             << u"Identificador Inválido!"_s;
    QTest::newRow("unit 0") << Janela::UnidOrc << u"CODAUDESP"_s << 0 << u"0"_s << QString() << u"Identificador Inválido!"_s;
    QTest::newRow("unit not a number") << Janela::UnidOrc << u"CODAUDESP"_s << 0 << u"x'; DROP"_s << QString()
                                       << u"Identificador Inválido!"_s;
    QTest::newRow("account type picked") << Janela::ContaBancaria << u"TIPO_AL"_s << int(Qt::Key_F2) << u"3"_s << u"3"_s
                                         << QString();
    QTest::newRow("account class picked") << Janela::ContaBancaria << u"CLASS_AL"_s << int(Qt::Key_F3) << u"9"_s
                                          << u"9"_s << QString();
    QTest::newRow("account type typed") << Janela::ContaBancaria << u"TIPO_AL"_s << 0 << u"2"_s << u"2"_s << QString();
    QTest::newRow("account type not in the list")
        << Janela::ContaBancaria << u"TIPO_AL"_s << 0 << u"7"_s << QString()
        << u"Código \"7\" não existe na lista \"Tipo de Conta Bancária\".\rPressione F2 para escolher um código da lista."_s;
    QTest::newRow("extra type picked") << Janela::Extra << u"TIPO_TCE"_s << int(Qt::Key_F1) << u"7"_s << u"7"_s
                                       << QString();
    QTest::newRow("extra type not in the list")
        << Janela::Extra << u"TIPO_TCE"_s << 0 << u"8"_s << QString()
        << u"Código \"8\" não existe na lista \"Tipo de Ficha Extra\".\rPressione F1 para escolher um código da lista."_s;
}

// Opens a window, checks browse mode, selects the target cell, enters edit mode, enters the value
// by typing or by picking, confirms, then reads the column back through a second connection.
void TstFrmTipos::altera()
{
    QFETCH(Janela, janela);
    QFETCH(QString, campo);
    QFETCH(int, tecla);
    QFETCH(QString, entrada);
    QFETCH(QString, esperado);
    QFETCH(QString, mensagem);
    // The recorder captures every message instead of showing it, for as long as the scope object
    // lives.
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);

    auto w = abre(janela);
    GradeParametros *grade = w->findChild<GradeParametros *>(u"DBGrid1"_s);
    QVERIFY(grade);
    // Browse state: only Alterar is active, and these windows hide their insert and delete panels;
    // isVisibleTo is relative to the window, so the check does not depend on the window being on
    // screen.
    QVERIFY(w->BtnAlterar->isEnabled());
    QVERIFY(!w->BtnOk->isEnabled());
    QVERIFY(!w->findChild<QWidget *>(u"pnlBtnIncluir"_s)->isVisibleTo(w.get()));
    QVERIFY(!w->findChild<QWidget *>(u"pnlBtnExcluir"_s)->isVisibleTo(w.get()));

    // The key column and value name the same rows that alvo reads back.
    const QString chave = janela == Janela::UnidOrc ? u"CODLO"_s : (janela == Janela::Extra ? u"EXTRA"_s : u"CONTA"_s);
    const QString valorChave = janela == Janela::UnidOrc ? u"010201"_s : (janela == Janela::Extra ? u"20"_s : u"1002"_s);
    const int linha = linhaDe(*w, chave, valorChave);
    QVERIFY(linha >= 0);
    int coluna = -1;
    // Finds the grid column bound to campo through the model's column description; the last match
    // wins, and coluna stays -1 if none matches.
    for (int c = 0; c < grade->model()->columnCount(); ++c)
        if (static_cast<ModeloRegistros *>(grade->model())->colunaGrade(c).campo == campo)
            coluna = c;
    grade->setCurrentIndex(grade->model()->index(linha, coluna));

    // Entering edit mode adds the "(F" key hint to the edited column's title; the final check
    // expects it gone after confirming.
    w->BtnAlterar->click();
    QVERIFY(w->BtnOk->isEnabled());
    QVERIFY(!w->BtnAlterar->isEnabled());
    QVERIFY(grade->isEnabled());
    QVERIFY(grade->model()->headerData(coluna, Qt::Horizontal).toString().contains(u"(F"_s));

    if (tecla) {
        QString rotulo;
        // Replaces the modal exec: the lambda shows the list, records its label, moves to the row
        // whose first column equals entrada, and reports Accepted, so the window applies the
        // current list row.
        w->executaModal = [&](QDialog &d) {
            auto &lista = static_cast<TFrmLocaliza &>(d);
            lista.show();
            rotulo = lista.lblCampo->text();
            for (int i = 0; i < lista.sessao().linhas(); ++i)
                if (lista.sessao().valor(i, 0).toString() == entrada)
                    lista.sessao().vaiPara(i);
            return int(QDialog::Accepted);
        };
        QTest::keyClick(grade, Qt::Key(tecla));
        // For units, the list label names the row being edited as CODLO - NOME.
        if (janela == Janela::UnidOrc)
            QCOMPARE(rotulo, u"010201 - GABINETE"_s);
    } else {
        // With "13", the "1" sent to the grid opens the editor, and "3" goes into that QLineEdit;
        // for a one-character entry, mid(1) is empty and nothing more is typed.
        QTest::keyClicks(grade, entrada.left(1)); // the first key opens the cell's editor
        QLineEdit *editor = grade->findChild<QLineEdit *>();
        QVERIFY(editor);
        QTest::keyClicks(editor, entrada.mid(1));
    }
    w->BtnOk->click();

    // A refusal yields exactly one message; an accepted value yields none.
    QCOMPARE(textos(gravador), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // Confirming must leave no transaction open on the window's connection, whether it wrote or
    // refused.
    QVERIFY(!m_db->connection().inTransaction());
    // A separate connection sees only committed data, so a value left uncommitted would read back
    // as the old NULL.
    db::Connection leitura;
    leitura.open(m_db->params());
    QString sql = alvo(janela).sql;
    // Only the bank-account query contains %1; on the others the replace changes nothing.
    sql.replace(u"%1"_s, campo);
    const db::RecordSet rs = leitura.query(sql);
    QCOMPARE(rs.text(u"V"), esperado);
    // A refused value never entered the row: "Confirmar" had nothing to write and browses again.
    QVERIFY(w->BtnAlterar->isEnabled());
    QVERIFY(!w->sessao().temAlteracoes());
    if (!mensagem.isEmpty())
        QCOMPARE(gravador.mensagens[0].titulo, u"Atenção"_s);
    // Edit-mode titles are gone again.
    QVERIFY(!grade->model()->headerData(coluna, Qt::Horizontal).toString().contains(u"(F"_s));
}

// Only the two referenced units are listed (2 rows), so 010901 is absent; the title keeps its
// three leading spaces.
void TstFrmTipos::listaSoUnidadesEmUso()
{
    auto w = abre(Janela::UnidOrc);
    QCOMPARE(w->sessao().linhas(), 2);
    QCOMPARE(linhaDe(*w, u"CODLO"_s, u"010901"_s), -1);
    QCOMPARE(w->PnTitulo->text(), u"   Classificação do Identificador da Unidade Executora"_s);
    QVERIFY(w->windowTitle().startsWith(u"VED-EV (Vrs. "_s));
}

// abertas is how many times the list dialog is expected to open: 0 in browse mode, and 0 for a key
// that belongs to another window.
void TstFrmTipos::teclasSoNaEdicao_data()
{
    QTest::addColumn<Janela>("janela");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("edicao");
    QTest::addColumn<int>("abertas");
    QTest::newRow("F2 browsing") << Janela::UnidOrc << int(Qt::Key_F2) << false << 0;
    QTest::newRow("F2 editing") << Janela::UnidOrc << int(Qt::Key_F2) << true << 1;
    QTest::newRow("F3 only on bank accounts") << Janela::UnidOrc << int(Qt::Key_F3) << true << 0;
    QTest::newRow("F3 on bank accounts") << Janela::ContaBancaria << int(Qt::Key_F3) << true << 1;
    QTest::newRow("F1 only on extra") << Janela::ContaBancaria << int(Qt::Key_F1) << true << 0;
    QTest::newRow("F1 on extra") << Janela::Extra << int(Qt::Key_F1) << true << 1;
}

void TstFrmTipos::teclasSoNaEdicao()
{
    QFETCH(Janela, janela);
    QFETCH(int, tecla);
    QFETCH(bool, edicao);
    QFETCH(int, abertas);
    auto w = abre(janela);
    int n = 0;
    // Counts each attempt to open a dialog and answers Rejected, so no value changes.
    w->executaModal = [&](QDialog &) {
        ++n;
        return int(QDialog::Rejected);
    };
    if (edicao)
        w->BtnAlterar->click();
    QTest::keyClick(w->DBGrid1, Qt::Key(tecla));
    QCOMPARE(n, abertas);
}

// The current row is extra 10 with TIPO_TCE 3; a list cancelled with F1 leaves it at 3 with no
// pending change.
void TstFrmTipos::cancelarNaListaNaoMuda()
{
    auto w = abre(Janela::Extra);
    w->BtnAlterar->click();
    w->executaModal = [](QDialog &) { return int(QDialog::Rejected); };
    QTest::keyClick(w->DBGrid1, Qt::Key_F1);
    QVERIFY(!w->sessao().temAlteracoes());
    QCOMPARE(w->sessao().valor(u"TIPO_TCE"_s).toString(), u"3"_s);
}

// Row 0 (010201, CODAUDESP NULL) gets 4 in the session while the database changes row 1's name
// behind the window; the update must come before Cancelar so the check proves a reread rather than
// a stale row.
void TstFrmTipos::cancelarRelendo()
{
    auto w = abre(Janela::UnidOrc);
    w->BtnAlterar->click();
    QVERIFY(w->sessao().defineValor(u"CODAUDESP"_s, u"4"_s));
    m_db->exec(u"UPDATE TABUNIDADE SET NOME = 'FINANÇAS NOVA' WHERE CODLO = '010301'"_s);
    w->BtnCancel->click();
    QVERIFY(!w->sessao().emEdicao());
    QCOMPARE(w->sessao().valor(0, w->sessao().coluna(u"CODAUDESP"_s)).toString(), QString());
    // "Cancelar" of the unit window reads the table afresh.
    QCOMPARE(w->sessao().valor(1, w->sessao().coluna(u"NOME"_s)).toString(), u"FINANÇAS NOVA"_s);
    QVERIFY(w->BtnAlterar->isEnabled());
}

// The real modal path: the list opens over the window and "Confirmar" is clicked on it.
void TstFrmTipos::escolhaModalDeVerdade()
{
    // Row 1 is account 1002, whose TIPO_AL starts NULL.
    auto w = abre(Janela::ContaBancaria);
    w->sessao().vaiPara(1);
    w->BtnAlterar->click();
    QString titulo;
    // keyClick blocks inside the list's modal loop; this zero-delay timer runs from that loop,
    // finds the open list, moves it to row 2 and clicks its Confirmar, the same path a user takes.
    QTimer::singleShot(0, qApp, [&] {
        auto *lista = qobject_cast<TFrmLocaliza *>(QApplication::activeModalWidget());
        if (!lista)
            return;
        titulo = lista->PnTitulo->text();
        lista->sessao().vaiPara(2);
        lista->BtnOk->click();
    });
    QTest::keyClick(w->DBGrid1, Qt::Key_F2);
    QCOMPARE(titulo, u"   Tipo de Conta Bancária"_s);
    QCOMPARE(w->sessao().valor(u"TIPO_AL"_s).toString(), u"3"_s);
    w->BtnOk->click();
    // Read through the window's own connection after Confirmar; row 2 of the type list carries
    // code 3.
    QCOMPARE(m_db->query(u"SELECT TIPO_AL FROM DESCON WHERE CONTA = '1002'"_s).text(u"TIPO_AL"), u"3"_s);
}

// A pending edit makes close() ask first. Nao keeps the window open (close returns false, one
// "Atenção" message); Sim lets it close, and extra 10 still holds 3, so the typed 5 was not
// written.
void TstFrmTipos::fecharComEdicaoPergunta()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    auto w = abre(Janela::Extra);
    w->BtnAlterar->click();
    QVERIFY(w->sessao().defineValor(u"TIPO_TCE"_s, u"5"_s));
    gravador.respostas = {Nao};
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(gravador.mensagens.size(), 1);
    QCOMPARE(gravador.mensagens[0].titulo, u"Atenção"_s);
    gravador.respostas = {Sim};
    QVERIFY(w->close());
    QCOMPARE(m_db->query(u"SELECT TIPO_TCE FROM EXTRA WHERE EXTRA = 10"_s).text(u"TIPO_TCE"), u"3"_s);
}

// financas is always "1", the fixture value of unit 010301, proving the neighbouring row is
// untouched; gabinete is empty when the entry is refused.
void TstFrmTipos::teclasRapidasSoNaCelulaClicada_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("gabinete");  // the clicked unit afterwards
    QTest::addColumn<QString>("financas");  // the next unit, whose identifier is 1
    QTest::newRow("refused 13") << u"13"_s << u"Identificador Inválido!"_s << QString() << u"1"_s;
    QTest::newRow("accepted 7") << u"7"_s << QString() << u"7"_s << u"1"_s;
    QTest::newRow("accepted 12") << u"12"_s << QString() << u"12"_s << u"1"_s;
}

// A click on the current cell, then keys at once: the first key before the
// double-click interval ends, the rest after it, as a quick typist does.
// The keys belong to the clicked cell; no other row may change.
void TstFrmTipos::teclasRapidasSoNaCelulaClicada()
{
    QFETCH(QString, entrada);
    QFETCH(QString, mensagem);
    QFETCH(QString, gabinete);
    QFETCH(QString, financas);
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    auto w = abre(Janela::UnidOrc);
    // Mouse clicks and focusWidget() only behave as for a user once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    GradeParametros *grade = w->DBGrid1;
    w->BtnAlterar->click();
    const int linha = linhaDe(*w, u"CODLO"_s, u"010201"_s);
    QVERIFY(linha >= 0);
    // Unit 010301 must be the next row down, the neighbour whose value financas checks.
    QVERIFY(linhaDe(*w, u"CODLO"_s, u"010301"_s) == linha + 1);
    const QModelIndex celula = grade->model()->index(linha, 2);
    grade->setCurrentIndex(celula);
    QVERIFY(grade->selectionModel()->isSelected(celula));

    // A click on the cell that is already current; the first key follows at once, inside the
    // double-click interval.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(celula).center());
    QTest::keyClick(QApplication::focusWidget(), entrada.at(0).toLatin1());
    // Waits past the double-click interval (plus 150 ms), so each later key arrives as an ordinary
    // keystroke to whatever has focus then, normally the open editor.
    QTest::qWait(QApplication::doubleClickInterval() + 150);
    for (const QChar c : entrada.mid(1))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    // Return commits the editor before Confirmar saves the row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    w->BtnOk->click();

    db::Connection leitura;
    leitura.open(m_db->params());
    // ORDER BY CODLO puts 010201, 010301 and 010901 at rows 0, 1 and 2; column 1 is CODAUDESP.
    const db::RecordSet rs = leitura.query(u"SELECT CODLO, CODAUDESP FROM TABUNIDADE ORDER BY CODLO"_s);
    // Still three units: nothing was inserted or deleted.
    QCOMPARE(rs.recordCount(), 3);
    QCOMPARE(rs.at(1, 1).toString(), financas);
    QCOMPARE(rs.at(0, 1).toString(), gabinete);
    QCOMPARE(textos(gravador), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
}

QTEST_MAIN(TstFrmTipos)
#include "tst_frmtipos.moc"
