// The revenue-parameter windows and the publication window driven offscreen
// on a fixture database: each entity's default unit, the court codes of the
// deduction lines against the court's heading table, the publication dates.
#include "base/Mensagem.h"
#include "params/core/JanelasReceitas.h"
#include "params/gui/FrmEntidadeCODLO.h"
#include "params/gui/FrmLocaliza.h"
#include "params/gui/FrmPublicacao.h"
#include "params/gui/FrmReceitaDed.h"
#include "params/gui/Grade.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace vedev;
using namespace vedev::params;
using vedev::test::textos;
using namespace Qt::StringLiterals;

namespace {

// How a field gets its text: keys, code, the accessibility interface (as
// screen readers and GUI test tools set it), or a paste.
enum class Modo { Teclas, Codigo, Acessibilidade, Colagem };

// Sets a field's text in one of four ways. A QVERIFY failure here returns from this helper only,
// but the failure is still recorded against the running test.
void preenche(QLineEdit *e, const QString &texto, Modo modo)
{
    switch (modo) {
    case Modo::Teclas:
        QTest::keyClicks(e, texto);
        break;
    case Modo::Codigo:
        e->setText(texto);
        break;
    case Modo::Acessibilidade: {
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(e);
        QVERIFY(i && i->editableTextInterface());
        // The accessibility path replaces everything from position 0 to the current character
        // count, so any text already in the field is overwritten.
        i->editableTextInterface()->replaceText(0, i->textInterface()->characterCount(), texto);
        break;
    }
    case Modo::Colagem:
        // The text goes through the system clipboard and is pasted at the cursor.
        QGuiApplication::clipboard()->setText(texto);
        e->paste();
        break;
    }
}

// Chooses a drop-down item without the keyboard: through its list's
// accessibility (as a screen reader does), or by code.
void escolhe(QComboBox *c, const QString &item, Modo modo)
{
    // The item must exist in the list; its index drives all three ways of choosing it.
    const int i = c->findText(item);
    QVERIFY(i >= 0);
    if (modo == Modo::Acessibilidade) {
        QAccessibleInterface *lista = QAccessible::queryAccessibleInterface(c->view());
        QVERIFY(lista && lista->tableInterface());
        QAccessibleInterface *celula = lista->tableInterface()->cellAt(i, 0);
        QVERIFY(celula && celula->actionInterface());
        // Toggling row i of the popup list, as a screen reader does, chooses the item.
        celula->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    } else if (modo == Modo::Teclas) {
        c->setFocus();
        // Home goes to the first item, and each Down press moves one item, so i presses reach
        // index i.
        QTest::keyClick(c, Qt::Key_Home);
        for (int k = 0; k < i; ++k)
            QTest::keyClick(c, Qt::Key_Down);
    } else {
        c->setCurrentIndex(i);
    }
    // Whichever way was used, the combo box must now show the item.
    QCOMPARE(c->currentText(), item);
}

} // namespace

// This registration lets Modo be used as a data-table column in QTest::addColumn.
Q_DECLARE_METATYPE(Modo)

class TstFrmReceitas : public QObject {
    Q_OBJECT
private slots:
    void init();
    void unidadePadraoPorF2();
    void unidadePadraoDigitada_data();
    void unidadePadraoDigitada();
    void unidadePadraoVoltarNaoGrava();
    void deducaoEscolhida();
    void deducaoSinteticaRecusada();
    void deducaoDigitada_data();
    void deducaoDigitada();
    void deducaoPintura();
    void publicacaoInsere();
    void publicacaoPreenchidaDeOutroModo_data();
    void publicacaoPreenchidaDeOutroModo();
    void publicacaoDataVazia();
    void publicacaoTextoSoNaEdicao();
    void publicacaoOrdem();

private:
    std::unique_ptr<test::TempDatabase> m_db;
    ContextoParametros m_ctx;
    // Returns the first column of the first row as text, so a NULL compares equal to an empty
    // QString.
    QString texto(const QString &sql) { return m_db->query(sql).value(0).toString(); }
};

void TstFrmReceitas::init()
{
    m_db = std::make_unique<test::TempDatabase>();
    m_ctx = ContextoParametros();
    m_ctx.conexao = &m_db->connection();
    // The court's heading table in the installation's auxiliary-tables folder.
    m_ctx.ambiente = test::instalacaoComTabelaReceitas(m_db->folder(),
                                                      {{u"91700000000000"_s, u"Deduções"_s, u"S"_s},
                                                       {u"91710000000000"_s, u"Deduções FPM"_s, u"A"_s},
                                                       {u"91720000000000"_s, u"Deduções ITR"_s, u"A"_s},
                                                       {u"11120000000000"_s, u"IPTU"_s, u"A"_s}});

    m_db->runScript(uR"(
INSERT INTO CADCLI (MEXER, CLNT1, EMPRESA) VALUES (2025, 'MUNICIPIO', 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CODLO_TCE) VALUES (1, 'PREFEITURA', NULL);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CODLO_TCE) VALUES (2, 'CAMARA', '0201001');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('01', '020', '01', '0102001', 'GABINETE');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('01', '030', '01', '0103001', 'FINANCAS');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('02', '010', '01', '0201001', 'CAMARA');
INSERT INTO DESORC (EMPRESA, PODER, ORGAO, UNIDADE) VALUES (1, '01', '020', '01');
INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (2, 1, '01', '030', '01', 'N');
INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (3, 2, '02', '010', '01', 'N');
INSERT INTO RECTAB (CODRE, NOMRE, TIPO, NIVEL, VALIDO) VALUES ('9510.17.21.01.02', 'DEDUCAO FPM', 'A', 5, 'S');
INSERT INTO RECTAB (CODRE, NOMRE, TIPO, NIVEL, VALIDO) VALUES ('9510.17.21.01.05', 'DEDUCAO ITR', 'A', 5, 'S');
INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (10, 1, '9510.17.21.01.02', 'N');
INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (11, 1, '9510.17.21.01.05', 'N');
INSERT INTO RECORC_DEDUCOES (CODRE_REF, FICHA, CODRE, COD_TCE) VALUES ('9510.17.21.01.02', 10, '9510.17.21.01.02', '9171.00.00.00.00.00');
INSERT INTO RECORC_DEDUCOES (CODRE_REF, FICHA, CODRE, COD_TCE) VALUES ('9510.17.21.01.05', 11, '9510.17.21.01.05', NULL);
INSERT INTO TCEAL_PUBL (TIPO, BIMESTRE, EXERCICIO, LOCAL, DATA) VALUES ('RGF', 1, 2025, 'Mural', '2025-03-30');
INSERT INTO TCEAL_PUBL (TIPO, BIMESTRE, EXERCICIO, LOCAL, DATA) VALUES ('RREO', 1, 2025, 'Mural', '2025-03-30');
INSERT INTO TCEAL_PUBL (TIPO, BIMESTRE, EXERCICIO, LOCAL, DATA) VALUES ('RGF', 2, 2024, 'Diário', '2024-05-30');
)"_s);
}

void TstFrmReceitas::unidadePadraoPorF2()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFEntidadeCODLO w(m_ctx);
    w.show();
    QCOMPARE(w.windowTitle(), u"Unidades Orçamentárias padrão por Entidade"_s);
    QCOMPARE(w.sessao().linhas(), 2);
    // Column 2, the unit code, accepts edits, and its header is underlined.
    QVERIFY(w.DBGrid1->model()->flags(w.DBGrid1->model()->index(0, 2)) & Qt::ItemIsEditable); // always editable
    QCOMPARE(w.DBGrid1->model()->headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().underline(), true);
    int linhas = -1;
    w.executaModal = [&](QDialog &d) {
        auto &lista = static_cast<TFrmLocaliza &>(d);
        lista.show();
        linhas = lista.sessao().linhas();
        // Picks row 1 of the lookup, which holds 0103001 FINANCAS.
        lista.sessao().vaiPara(1);
        return int(QDialog::Accepted);
    };
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    QCOMPARE(linhas, 2); // the entity's own units only
    QCOMPARE(w.sessao().valor(u"CODLO_TCE"_s).toString(), u"0103001"_s);
    QCOMPARE(w.sessao().valor(u"UNIDADE"_s).toString(), u"FINANCAS"_s);
    // The choice stays in the session until "&OK" writes it.
    QVERIFY(m_db->query(u"SELECT CODLO_TCE FROM TABEMPRESA WHERE EMPRESA = 1"_s).value(0).isNull()); // not yet written
    w.BtnOk->click();
    QCOMPARE(textos(gravador), QStringList{u"Alteração Salva Com Sucesso!"_s});
    QCOMPARE(texto(u"SELECT CODLO_TCE FROM TABEMPRESA WHERE EMPRESA = 1"_s), u"0103001"_s);
    // Saving writes only the unit; the entity's name stays as it was.
    QCOMPARE(texto(u"SELECT NOME FROM TABEMPRESA WHERE EMPRESA = 1"_s), u"PREFEITURA"_s);
    QVERIFY(w.sessao().emEdicao()); // still editable after "&OK"
}

void TstFrmReceitas::unidadePadraoDigitada_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<QString>("mensagem");
    // 0102001 reaches entity 1 through DESORC and is accepted. 0201001 belongs only to entity 2,
    // so it is refused and the column stays NULL.
    QTest::newRow("a unit of the entity") << u"0102001"_s << u"0102001"_s << QString();
    QTest::newRow("another entity's unit")
        << u"0201001"_s << QString()
        << u"Unidade \"0201001\" não é uma unidade orçamentária da entidade 1.\rPressione F2 para escolher uma unidade da lista."_s;
}

void TstFrmReceitas::unidadePadraoDigitada()
{
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    QFETCH(QString, mensagem);
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFEntidadeCODLO w(m_ctx);
    w.show();
    // The code goes in through the model, as a grid editor would enter it.
    w.DBGrid1->model()->setData(w.DBGrid1->model()->index(0, 2), digitado);
    if (mensagem.isEmpty())
        QCOMPARE(w.sessao().valor(u"UNIDADE"_s).toString(), u"GABINETE"_s); // the name follows the code
    w.BtnOk->click();
    // value(0) is empty when no message was raised; each row expects exactly one message first.
    QCOMPARE(textos(gravador).value(0), mensagem.isEmpty() ? u"Alteração Salva Com Sucesso!"_s : mensagem);
    QCOMPARE(texto(u"SELECT CODLO_TCE FROM TABEMPRESA WHERE EMPRESA = 1"_s), gravado);
}

void TstFrmReceitas::unidadePadraoVoltarNaoGrava()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFEntidadeCODLO w(m_ctx);
    w.show();
    w.DBGrid1->model()->setData(w.DBGrid1->model()->index(0, 2), u"0102001"_s);
    // The first "Voltar" is answered "Nao", which keeps the form open with the edit still pending.
    gravador.respostas = {Nao};
    w.BtnVoltar->click();
    QVERIFY(w.isVisible()); // asked, and the user kept editing
    gravador.respostas = {Sim};
    w.BtnVoltar->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(gravador.mensagens.size(), 2);
    // Closing through "Sim" discards the edit, so entity 1 keeps its NULL.
    QVERIFY(m_db->query(u"SELECT CODLO_TCE FROM TABEMPRESA WHERE EMPRESA = 1"_s).value(0).isNull());
}

void TstFrmReceitas::deducaoEscolhida()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmReceitaDed w(m_ctx);
    w.show();
    QCOMPARE(w.sessao().linhas(), 2);
    QVERIFY(w.sessao().vaiPara(1));
    QString rotulo;
    int linhas = 0;
    w.executaModal = [&](QDialog &d) {
        auto &lista = static_cast<TFrmLocaliza &>(d);
        lista.show();
        rotulo = lista.lblCampo->text();
        linhas = lista.sessao().linhas();
        // Row 2 of the lookup is the second analytic 917 heading, 91720000000000.
        lista.sessao().vaiPara(2);
        return int(QDialog::Accepted);
    };
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    QCOMPARE(rotulo, QString()); // browse mode: F2 does nothing
    w.BtnAlterar->click();
    // In edit mode the column header shows that F2 opens the list; after "&OK" it returns to plain
    // text.
    QCOMPARE(w.DBGrid1->model()->headerData(4, Qt::Horizontal).toString(), u"Código TCE (F2)"_s);
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    // The lookup's label names the line being edited as its code, a dash, and its name.
    QCOMPARE(rotulo, u"9510.17.21.01.05 - DEDUCAO ITR"_s);
    QCOMPARE(linhas, 3); // 917 headings, synthetic and analytic
    w.BtnOk->click();
    QCOMPARE(textos(gravador), QStringList());
    // A code chosen from the list is stored as it appears in the table, without points.
    QCOMPARE(texto(u"SELECT COD_TCE FROM RECORC_DEDUCOES WHERE FICHA = 11"_s), u"91720000000000"_s);
    QCOMPARE(w.DBGrid1->model()->headerData(4, Qt::Horizontal).toString(), u"Código TCE"_s);
}

void TstFrmReceitas::deducaoSinteticaRecusada()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    QWidget pai;
    // The list is read from the heading table that init() wrote into the installation folder.
    auto lista = criaListaReceitaDeducao(m_ctx, m_db->folder() + u"/TABDEF/VEDEV_RECEITAS_2013.XML"_s, &pai);
    lista->show();
    lista->sessao().vaiPara(0); // the synthetic heading
    lista->BtnCancel->click();
    // On the synthetic heading the click is refused with a message, and the list stays open.
    QVERIFY(lista->isVisible());
    QCOMPARE(textos(gravador), QStringList{u"Conta Sintética não pode ser Relacionada!"_s});
    lista->sessao().vaiPara(1);
    lista->BtnCancel->click();
    // On the analytic heading in row 1, the same click closes the list.
    QVERIFY(!lista->isVisible());
}

void TstFrmReceitas::deducaoDigitada_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<bool>("recusado");
    QTest::newRow("analytic 917, with points") << u"9172.00.00.00.00.00"_s << u"9172.00.00.00.00.00"_s << false;
    QTest::newRow("synthetic 917") << u"91700000000000"_s << QString() << true;
    QTest::newRow("not a deduction") << u"11120000000000"_s << QString() << true;
}

void TstFrmReceitas::deducaoDigitada()
{
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    QFETCH(bool, recusado);
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmReceitaDed w(m_ctx);
    w.show();
    w.BtnAlterar->click();
    w.DBGrid1->model()->setData(w.DBGrid1->model()->index(1, 4), digitado);
    w.BtnOk->click();
    QCOMPARE(gravador.mensagens.size(), recusado ? 1 : 0);
    QCOMPARE(texto(u"SELECT COD_TCE FROM RECORC_DEDUCOES WHERE FICHA = 11"_s), gravado);
}

// Lines whose court code is empty or no analytic 917 heading are marked.
void TstFrmReceitas::deducaoPintura()
{
    TFrmReceitaDed w(m_ctx);
    w.show();
    // The grid has a paint callback set, and the test calls it directly.
    QVERIFY(w.DBGrid1->pinta);
    QAbstractItemModel *m = w.DBGrid1->model();
    PinturaCelula valida, vazia;
    // Both cells start white, so any other colour comes from the callback.
    valida.fundo = vazia.fundo = Qt::white;
    w.DBGrid1->pinta(m->index(0, 4), false, valida); // 9171.00.00.00.00.00: digits of an analytic heading
    w.DBGrid1->pinta(m->index(1, 4), false, vazia);
    QCOMPARE(valida.fundo, QColor(0xC0, 0xDC, 0xC0));
    QCOMPARE(vazia.fundo, QColor(0xFF, 0x80, 0x80));
    PinturaCelula marcada;
    // With the second argument true, the cell comes out plain red whatever it holds.
    w.DBGrid1->pinta(m->index(1, 0), true, marcada);
    QCOMPARE(marcada.fundo, QColor(Qt::red));
}

void TstFrmReceitas::publicacaoInsere()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmPublicacao w(m_ctx);
    w.show();
    w.BtnIncluir->click();
    w.CbTipo->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), so the signal is emitted by hand for the window
    // to react to the type; index 1 is RREO.
    emit w.CbTipo->activated(1);
    QTest::keyClicks(w.EdtBimestre, u"3"_s);
    QTest::keyClicks(w.EdtExercicio, u"2025"_s);
    w.EdtData->setDate(QDate(2025, 7, 30));
    QTest::keyClicks(w.EdtLocal, u"Diario Oficial"_s);
    // The text panel opens, takes the memo and closes before the record is confirmed.
    w.BtnTexto->click();
    QVERIFY(w.pntexto->isVisible());
    QTest::keyClicks(w.MemoTexto, u"Publicado."_s);
    w.BtnFechar->click();
    w.BtnOk->click();
    QCOMPARE(textos(gravador), QStringList());
    const db::RecordSet rs = m_db->query(u"SELECT LOCAL, DATA, TEXTO FROM TCEAL_PUBL WHERE TIPO = 'RREO' AND BIMESTRE = 3"_s);
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text(u"LOCAL"), u"Diario Oficial"_s);
    // The date is read back as day/month/year.
    QCOMPARE(rs.text(u"DATA"), u"30/07/2025"_s);
    QCOMPARE(rs.text(u"TEXTO"), u"Publicado."_s);
}

void TstFrmReceitas::publicacaoPreenchidaDeOutroModo_data()
{
    QTest::addColumn<Modo>("modo");
    QTest::newRow("keys") << Modo::Teclas;
    QTest::newRow("code") << Modo::Codigo;
    QTest::newRow("accessibility") << Modo::Acessibilidade;
    QTest::newRow("paste") << Modo::Colagem;
}

// Whatever filled the fields, "Confirmar" writes what they show.
void TstFrmReceitas::publicacaoPreenchidaDeOutroModo()
{
    QFETCH(Modo, modo);
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmPublicacao w(m_ctx);
    w.show();
    w.BtnIncluir->click();
    // Pasting does not apply to a combo box, so that case chooses the type by code.
    escolhe(w.CbTipo, u"RREO"_s, modo == Modo::Colagem ? Modo::Codigo : modo);
    preenche(w.EdtBimestre, u"5"_s, modo);
    preenche(w.EdtExercicio, u"2025"_s, modo);
    w.EdtData->setDate(QDate(2025, 11, 28));
    preenche(w.EdtLocal, u"Diario Oficial"_s, modo); // keys are ASCII in QTest
    w.BtnOk->click();
    QCOMPARE(textos(gravador), QStringList());
    // A separate connection reads the row, so the check sees what was written to the database and
    // not only what the window's session shows.
    db::Connection leitura;
    leitura.open(m_db->params());
    const db::RecordSet rs = leitura.query(
        u"SELECT TIPO, LOCAL, DATA FROM TCEAL_PUBL WHERE BIMESTRE = 5 AND EXERCICIO = 2025"_s);
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text(u"TIPO"), u"RREO"_s);
    QCOMPARE(rs.text(u"LOCAL"), u"Diario Oficial"_s);
    QCOMPARE(rs.text(u"DATA"), u"28/11/2025"_s);
}

void TstFrmReceitas::publicacaoDataVazia()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmPublicacao w(m_ctx);
    w.show();
    w.BtnIncluir->click();
    w.CbTipo->setCurrentIndex(0);
    // Type index 0 is chosen and the date is never set, so "&OK" must stop on the date.
    emit w.CbTipo->activated(0);
    QTest::keyClicks(w.EdtBimestre, u"4"_s);
    QTest::keyClicks(w.EdtExercicio, u"2025"_s);
    QTest::keyClicks(w.EdtLocal, u"Mural"_s);
    w.BtnOk->click();
    QCOMPARE(textos(gravador), QStringList{u"Campo \"Data Publicação\" não pode ser vazio!!!"_s});
    // The refusal moves focus to the date field, and the table still holds only the three rows
    // from init().
    QCOMPARE(w.focusWidget(), w.EdtData);
    QCOMPARE(texto(u"SELECT COUNT(*) FROM TCEAL_PUBL"_s), u"3"_s);
}

void TstFrmReceitas::publicacaoTextoSoNaEdicao()
{
    TFrmPublicacao w(m_ctx);
    w.show();
    // Outside edit mode, both the text button and the memo are disabled.
    QVERIFY(!w.BtnTexto->isEnabled());
    QVERIFY(!w.MemoTexto->isEnabled());
    w.BtnAlterar->click();
    QVERIFY(w.BtnTexto->isEnabled());
    QVERIFY(w.BtnFechar->isEnabled());
    QCOMPARE(w.focusWidget(), w.CbTipo);
    // Both "Cancel" and "&OK" leave edit mode, and each disables the text button again.
    w.BtnCancel->click();
    QVERIFY(!w.BtnTexto->isEnabled());
    w.BtnAlterar->click();
    w.BtnOk->click();
    QVERIFY(!w.BtnTexto->isEnabled());
}

void TstFrmReceitas::publicacaoOrdem()
{
    TFrmPublicacao w(m_ctx);
    w.show();
    QStringList ordem;
    for (int i = 0; i < w.sessao().linhas(); ++i)
        ordem << w.sessao().valor(i, w.sessao().coluna(u"EXERCICIO"_s)).toString() + u'/'
                     + w.sessao().valor(i, w.sessao().coluna(u"BIMESTRE"_s)).toString() + u'/'
                     + w.sessao().valor(i, w.sessao().coluna(u"TIPO"_s)).toString();
    // Rows are ordered by year, then by bimester; within bimester 1 of 2025, RREO comes before
    // RGF.
    QCOMPARE(ordem, (QStringList{u"2024/2/RGF"_s, u"2025/1/RREO"_s, u"2025/1/RGF"_s}));
}

QTEST_MAIN(TstFrmReceitas)
#include "tst_frmreceitas.moc"
