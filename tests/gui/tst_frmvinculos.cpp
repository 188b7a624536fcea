// The court resource-code windows driven offscreen on a fixture database:
// the link window with its pick list, the court-code table with its
// sub-group, account and "Classificar Contas" buttons, the sub-group table.
#include "base/Mensagem.h"
#include "params/core/JanelasVinculos.h"
#include "params/gui/FrmCadastros.h"
#include "params/gui/FrmLocaliza.h"
#include "params/gui/FrmLocalizaPCASP.h"
#include "params/gui/FrmVinculo.h"
#include "params/gui/Grade.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace vedev;
using namespace vedev::params;
using vedev::test::textos;
using namespace Qt::StringLiterals;

namespace {


// A pick that moves to the row whose `campo` is `valor` and confirms (or cancels when none is).
std::function<int(QDialog &)> escolheLinha(const QString &campo, const QString &valor, QString *rotulo = nullptr,
                                           int *linhas = nullptr)
{
    // Captures by value, so campo and valor live inside the returned function; rotulo and linhas
    // must still outlive its call. Both are recorded before the search, so they are set even when
    // no row matches and the pick is rejected. The first matching row is accepted.
    return [=](QDialog &d) {
        auto &lista = static_cast<TFrmLocaliza &>(d);
        lista.show();
        if (rotulo)
            *rotulo = lista.lblCampo->text();
        if (linhas)
            *linhas = lista.sessao().linhas();
        SessaoEdicao &s = lista.sessao();
        for (int i = 0; i < s.linhas(); ++i) {
            if (s.valor(i, s.coluna(campo)).toString() == valor) {
                s.vaiPara(i);
                return int(QDialog::Accepted);
            }
        }
        return int(QDialog::Rejected);
    };
}

// Types any text, accents included, as keystrokes (QTest::keyClicks takes ASCII only).
void digita(QWidget *w, const QString &texto)
{
    // Each character becomes a KeyPress whose key code is 0 and whose text is the character, so
    // accented letters such as ç or á arrive intact; sendEvent delivers synchronously, and no
    // release is sent.
    for (QChar c : texto) {
        QKeyEvent aperta(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &aperta);
    }
}

// Returns -1 when no row matches; callers pass the result to vaiPara and check its result.
int linhaDe(SessaoEdicao &s, const QString &campo, const QString &valor)
{
    for (int i = 0; i < s.linhas(); ++i)
        if (s.valor(i, s.coluna(campo)).toString() == valor)
            return i;
    return -1;
}

// Sets a field's text through its accessibility interface, as screen
// readers, voice input and GUI test tools set it.
void defineAcessivel(QWidget *w, const QString &texto)
{
    // A failed QVERIFY here returns from this helper only, but QTest still records the failure for
    // the running test.
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w);
    QVERIFY(i && i->editableTextInterface() && i->textInterface());
    // Replaces the whole current text, from 0 to characterCount, so any earlier content is
    // dropped.
    i->editableTextInterface()->replaceText(0, i->textInterface()->characterCount(), texto);
}

// Chooses a drop-down item through its list's accessibility (the item's toggle action).
void escolheAcessivel(QComboBox *c, const QString &item)
{
    QAccessibleInterface *lista = QAccessible::queryAccessibleInterface(c->view());
    QVERIFY(lista && lista->tableInterface());
    // findText gives -1 for an item the combo box does not hold, leaving no valid cell, so the
    // next check fails.
    QAccessibleInterface *celula = lista->tableInterface()->cellAt(c->findText(item), 0);
    QVERIFY(celula && celula->actionInterface());
    celula->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

// Expected when Alterar is clicked on a court-defined link.
const QString kTceAltera =
    u"Vínculo definido pelo VED-EV!!!\rSó poderá ser alterado o Tipo, Finalidade e Conta do Plano de Contas!"_s;

} // namespace

class TstFrmVinculos : public QObject {
    Q_OBJECT
private slots:
    void init();
    void vinculoListaSoOsUsados();
    void vinculoEscolheComF2();
    void vinculoDesdobroXXX();
    void vinculoDigitado_data();
    void vinculoDigitado();
    void cadVinculoInsereComAno();
    void cadVinculoPorAcessibilidade();
    void cadVinculoTipoForaDaLista_data();
    void cadVinculoTipoForaDaLista();
    void titulosInteiros();
    void cadVinculoObrigatorio();
    void cadVinculoDoTce();
    void cadVinculoExclui();
    void cadVinculoBotaoSubGrupo_data();
    void cadVinculoBotaoSubGrupo();
    void cadVinculoBotaoConta();
    void classificarContas_data();
    void classificarContas();
    void cadSubGrupo();
    void locSubGrupoNovo();

private:
    std::unique_ptr<test::TempDatabase> m_db;
    ContextoParametros m_ctx;
    // First column of the first row, read through the window's own connection.
    QString texto(const QString &sql) { return m_db->query(sql).value(0).toString(); }
};

// Fixture: the CADCLI year is 2025, and the tests expect it as the link year. Group 0010 can be
// broken down and 0020 cannot. Sub-groups 00 and XX allow breakdown, 05 does not. Three links
// belong to 2025 (000, XXX, 002) and one to 2024 (001); only 000 and XXX are court-defined (TCE
// S). Only VINCODIGO group 001 is used by DESDIS. The CONPLA_TCE accounts name their source code
// in FUNCAO, and the higher analytic 72111 code is inserted before the lower one.
void TstFrmVinculos::init()
{
    m_db = std::make_unique<test::TempDatabase>();
    m_ctx.conexao = &m_db->connection();
    m_db->runScript(uR"(
INSERT INTO CADCLI (MEXER, CLNT1, EMPRESA) VALUES (2025, 'MUNICIPIO', 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA');
INSERT INTO TCEAL_GRUPO (GRUPO, DESCRICAO, TCE, DESDOBRA) VALUES ('0010', 'Recursos', 'S', 'S');
INSERT INTO TCEAL_GRUPO (GRUPO, DESCRICAO, TCE, DESDOBRA) VALUES ('0020', 'Fechado', 'S', 'N');
INSERT INTO TCEAL_SUBGRUPO (GRUPO, SUBGRUPO, DESCRICAO, TCE, DESDOBRA) VALUES ('0010', '00', 'Livre', 'S', 'S');
INSERT INTO TCEAL_SUBGRUPO (GRUPO, SUBGRUPO, DESCRICAO, TCE, DESDOBRA) VALUES ('0010', 'XX', 'Genérico', 'S', 'S');
INSERT INTO TCEAL_SUBGRUPO (GRUPO, SUBGRUPO, DESCRICAO, TCE, DESDOBRA) VALUES ('0010', '05', 'Sem desdobro', 'N', 'N');
INSERT INTO TCEAL_VINCULO (GRUPO, SUBGRUPO, DESDOBRO, DESCRICAO, TIPO, VINCULO_TCE, TCE, ANO) VALUES ('0010', '00', '000', 'Ordinários', '3 - Municipal', '001000000', 'S', 2025);
INSERT INTO TCEAL_VINCULO (GRUPO, SUBGRUPO, DESDOBRO, DESCRICAO, TIPO, VINCULO_TCE, TCE, ANO) VALUES ('0010', '00', 'XXX', 'A desdobrar', '3 - Municipal', '001000XXX', 'S', 2025);
INSERT INTO TCEAL_VINCULO (GRUPO, SUBGRUPO, DESDOBRO, DESCRICAO, TIPO, VINCULO_TCE, TCE, ANO) VALUES ('0010', '00', '001', 'Do ano anterior', '3 - Municipal', '001000001', 'N', 2024);
INSERT INTO TCEAL_VINCULO (GRUPO, SUBGRUPO, DESDOBRO, DESCRICAO, TIPO, VINCULO_TCE, TCE, ANO, BALCO_TCE) VALUES ('0010', '00', '002', 'Do usuário', '1 - Federal', '001000002', 'N', 2025, '72119999900000000');
INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('001', '000', 'LIVRE');
INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('002', '000', 'SEM USO');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, VINGRUPO, VINCODIGO) VALUES (1, 1, 'N', '001', '000');
INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, FUNCAO) VALUES ('72111010200000000', 'Controle B', 'A', 'Fonte 0010.00.000 segunda');
INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, FUNCAO) VALUES ('72111010100000000', 'Controle A', 'A', 'Fonte 0010.00.000 primeira');
INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, FUNCAO) VALUES ('72111000000000000', 'Controle', 'S', 'Fonte 0010.00.000 sintetica');
INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, FUNCAO) VALUES ('82111010100000000', 'Disponivel', 'A', 'fonte 0010.00.002');
INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, FUNCAO) VALUES ('82111010900000000', 'Disponivel aspas', 'A', 'fonte 9''9.00.000');
)"_s);
}

// The unused VINCODIGO group 002 is left out, leaving one row.
void TstFrmVinculos::vinculoListaSoOsUsados()
{
    TFrmVinculo w(m_ctx);
    w.show();
    QCOMPARE(w.sessao().linhas(), 1);
    QCOMPARE(w.sessao().valor(u"VINCODIGONOME"_s).toString(), u"LIVRE"_s);
    QCOMPARE(w.PnTitulo->text(), u"   Classificação do Vínculo do TCE com o Vínculo do TOLM"_s);
}

// F2 does nothing in browse mode; in edit mode it opens the list with only the 2025 codes, three
// rows (000, XXX, 002). After Confirmar, the column title loses its key hint.
void TstFrmVinculos::vinculoEscolheComF2()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmVinculo w(m_ctx);
    w.show();
    QString rotulo;
    int linhas = 0;
    w.executaModal = escolheLinha(u"VINCULO_TCE"_s, u"001000002"_s, &rotulo, &linhas);
    QTest::keyClick(w.DBGrid1, Qt::Key_F2); // browse mode: nothing opens
    QCOMPARE(rotulo, QString());
    w.BtnAlterar->click();
    QCOMPARE(w.DBGrid1->model()->headerData(3, Qt::Horizontal).toString(), u"Vinculo TCE (F2)"_s);
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    QCOMPARE(rotulo, u"001000 - LIVRE"_s);
    QCOMPARE(linhas, 3); // the fiscal year's codes only
    w.BtnOk->click();
    QVERIFY(gravador.mensagens.isEmpty());
    QCOMPARE(texto(u"SELECT VINCULO_TCE FROM VINCODIGO WHERE VINGRUPO = '001'"_s), u"001000002"_s);
    QCOMPARE(w.DBGrid1->model()->headerData(3, Qt::Horizontal).toString(), u"Vinculo TCE"_s);
}

// The generic XXX code is refused at the moment of the pick, so the field stays NULL and Confirmar
// writes nothing.
void TstFrmVinculos::vinculoDesdobroXXX()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmVinculo w(m_ctx);
    w.show();
    w.BtnAlterar->click();
    w.executaModal = escolheLinha(u"VINCULO_TCE"_s, u"001000XXX"_s);
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    QCOMPARE(textos(gravador), QStringList{kMensagemDesdobroXXX});
    QCOMPARE(gravador.mensagens[0].titulo, u"Atenção"_s);
    QVERIFY(w.sessao().valor(u"VINCULO_TCE"_s).isNull());
    w.BtnOk->click();
    QVERIFY(m_db->query(u"SELECT VINCULO_TCE FROM VINCODIGO WHERE VINGRUPO = '001'"_s).value(0).isNull());
}

// An unknown code, including SQL text, is echoed verbatim in the refusal message and leaves the
// row empty.
void TstFrmVinculos::vinculoDigitado_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("a code of the year") << u"001000000"_s << u"001000000"_s << QString();
    QTest::newRow("a code of another year")
        << u"001000001"_s << QString()
        << u"Vínculo TCE \"001000001\" não existe no cadastro de vínculos de 2025.\rPressione F2 para escolher um vínculo da lista."_s;
    QTest::newRow("a code to break down") << u"001000XXX"_s << QString() << kMensagemDesdobroXXX;
    QTest::newRow("an injection is just an unknown code")
        << u"1'; DELETE FROM VINCODIGO; --"_s << QString()
        << u"Vínculo TCE \"1'; DELETE FROM VINCODIGO; --\" não existe no cadastro de vínculos de 2025.\rPressione F2 para escolher um vínculo da lista."_s;
}

void TstFrmVinculos::vinculoDigitado()
{
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    QFETCH(QString, mensagem);
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmVinculo w(m_ctx);
    w.show();
    w.BtnAlterar->click();
    // Column 2 is read-only, so setData returns false; column 3 takes the text and is checked only
    // on Confirmar.
    QVERIFY(!w.DBGrid1->model()->setData(w.DBGrid1->model()->index(0, 2), u"X"_s)); // read-only column
    w.DBGrid1->model()->setData(w.DBGrid1->model()->index(0, 3), digitado);
    w.BtnOk->click();
    QCOMPARE(textos(gravador), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(texto(u"SELECT VINCULO_TCE FROM VINCODIGO WHERE VINGRUPO = '001'"_s), gravado);
    // Still two VINCODIGO rows: the typed text deleted nothing.
    QCOMPARE(texto(u"SELECT COUNT(*) FROM VINCODIGO"_s), u"2"_s);
}

// Fields stay disabled in browse mode, and the grid is disabled while inserting. VINCULO_TCE is
// built from group, sub-group and breakdown: "0010" + "00" + "003" gives "001000003". A row
// created here gets TCE N and the fiscal year 2025.
void TstFrmVinculos::cadVinculoInsereComAno()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmCadVinculo w(m_ctx);
    w.show();
    QVERIFY(!w.EdtGrupo->isEnabled());
    w.BtnIncluir->click();
    QVERIFY(w.EdtGrupo->isEnabled());
    QVERIFY(!w.DBGrid1->isEnabled());
    QTest::keyClicks(w.EdtGrupo, u"0010"_s);
    QTest::keyClicks(w.EdtSubGrupo, u"00"_s);
    QTest::keyClicks(w.EdtDesdobro, u"003"_s);
    // digita instead of keyClicks, because the description holds ê, ' and Á.
    digita(w.EdtDescricao, u"Convênio d'Água"_s);
    w.CbTipo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which only fires on user interaction, so the signal
    // the window listens to is emitted by hand; index 1 is "2 - Estadual".
    emit w.CbTipo->activated(1);
    w.BtnOk->click();
    QCOMPARE(textos(gravador), QStringList());
    const db::RecordSet rs = m_db->query(
        u"SELECT DESCRICAO, TIPO, VINCULO_TCE, TCE, ANO FROM TCEAL_VINCULO WHERE DESDOBRO = '003'"_s);
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text(u"DESCRICAO"), u"Convênio d'Água"_s);
    QCOMPARE(rs.text(u"TIPO"), u"2 - Estadual"_s);
    QCOMPARE(rs.text(u"VINCULO_TCE"), u"001000003"_s);
    QCOMPARE(rs.text(u"TCE"), u"N"_s);
    QCOMPARE(rs.text(u"ANO"), u"2025"_s); // the fiscal year: the link window's list offers it
    QVERIFY(!w.modoEdicao());
    QCOMPARE(w.sessao().valor(u"VINCULO_TCE"_s).toString(), u"001000003"_s); // read again, still current
}

// Every field filled through the accessibility interface is saved as typed text is.
void TstFrmVinculos::cadVinculoPorAcessibilidade()
{
    // Every field, the type choice included, is set through accessibility alone; EdtContas[4] is
    // saved as BALCO82114.
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmCadVinculo w(m_ctx);
    w.show();
    w.BtnIncluir->click();
    defineAcessivel(w.EdtGrupo, u"0010"_s);
    defineAcessivel(w.EdtSubGrupo, u"00"_s);
    defineAcessivel(w.EdtDesdobro, u"004"_s);
    defineAcessivel(w.EdtDescricao, u"Ditado por voz"_s);
    escolheAcessivel(w.CbTipo, u"3 - Municipal"_s);
    defineAcessivel(w.EdtFinalidade, u"Finalidade ditada"_s);
    defineAcessivel(w.EdtContas[4], u"82114020100000000"_s);
    w.BtnOk->click();
    QCOMPARE(textos(gravador), QStringList());
    db::Connection leitura;
    leitura.open(m_db->params());
    const db::RecordSet rs = leitura.query(u"SELECT GRUPO, SUBGRUPO, DESCRICAO, TIPO, FINALIDADE, BALCO82114 "
                                           u"FROM TCEAL_VINCULO WHERE DESDOBRO = '004'"_s);
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text(u"GRUPO"), u"0010"_s);
    QCOMPARE(rs.text(u"SUBGRUPO"), u"00"_s);
    QCOMPARE(rs.text(u"DESCRICAO"), u"Ditado por voz"_s);
    QCOMPARE(rs.text(u"TIPO"), u"3 - Municipal"_s);
    QCOMPARE(rs.text(u"FINALIDADE"), u"Finalidade ditada"_s);
    QCOMPARE(rs.text(u"BALCO82114"), u"82114020100000000"_s);
}

void TstFrmVinculos::cadVinculoTipoForaDaLista_data()
{
    QTest::addColumn<QString>("escolhido"); // empty: the type is left alone
    QTest::addColumn<QString>("gravado");
    QTest::newRow("kept") << QString() << u"1 - Não Vinculado"_s;
    QTest::newRow("another picked") << u"2 - Estadual"_s << u"2 - Estadual"_s;
}

// A stored type the list does not offer is shown, not blank, and a save
// keeps it unless the user picks another; the list's own texts stay as they are.
void TstFrmVinculos::cadVinculoTipoForaDaLista()
{
    QFETCH(QString, escolhido);
    QFETCH(QString, gravado);
    // Stores a type text that the drop-down does not list.
    m_db->exec(u"UPDATE TCEAL_VINCULO SET TIPO = '1 - Não Vinculado' WHERE DESDOBRO = '002'"_s);
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmCadVinculo w(m_ctx);
    w.show();
    const int linha = linhaDe(w.sessao(), u"DESDOBRO"_s, u"002"_s);
    const int outra = linhaDe(w.sessao(), u"DESDOBRO"_s, u"000"_s);
    QVERIFY(linha >= 0 && outra >= 0);
    QVERIFY(w.sessao().vaiPara(linha));
    QCOMPARE(w.CbTipo->currentText(), u"1 - Não Vinculado"_s);
    // The accessible value reports the shown text as well.
    QCOMPARE(QAccessible::queryAccessibleInterface(w.CbTipo)->text(QAccessible::Value), u"1 - Não Vinculado"_s);
    // Another row shows its own listed type, and the list is the three texts again.
    QVERIFY(w.sessao().vaiPara(outra));
    QCOMPARE(w.CbTipo->currentText(), u"3 - Municipal"_s);
    // Back on a listed type, the drop-down again holds only its three texts; the foreign text was
    // not left in it.
    QCOMPARE(w.CbTipo->count(), 3);
    QVERIFY(w.sessao().vaiPara(linha));

    w.BtnAlterar->click();
    QVERIFY(w.modoEdicao());
    QCOMPARE(w.CbTipo->currentText(), u"1 - Não Vinculado"_s);
    defineAcessivel(w.EdtFinalidade, u"Nova finalidade"_s);
    if (!escolhido.isEmpty())
        escolheAcessivel(w.CbTipo, escolhido);
    w.BtnOk->click();
    QCOMPARE(textos(gravador), QStringList());
    db::Connection leitura;
    leitura.open(m_db->params());
    const db::RecordSet rs = leitura.query(u"SELECT TIPO, FINALIDADE FROM TCEAL_VINCULO WHERE DESDOBRO = '002'"_s);
    QCOMPARE(rs.text(u"TIPO"), gravado);
    QCOMPARE(rs.text(u"FINALIDADE"), u"Nova finalidade"_s);
}

// No column title is cut, in browse mode or in edit mode (longer titles).
void TstFrmVinculos::titulosInteiros()
{
    TFrmCadVinculo cad(m_ctx);
    TFrmVinculo vin(m_ctx);
    for (TFrmEdicao *w : {static_cast<TFrmEdicao *>(&cad), static_cast<TFrmEdicao *>(&vin)}) {
        w->show();
        for (bool edicao : {false, true}) {
            if (edicao)
                w->BtnAlterar->click();
            QHeaderView *h = w->DBGrid1->horizontalHeader();
            for (int c = 0; c < h->count(); ++c) {
                const QString titulo = w->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
                const int precisa = h->fontMetrics().horizontalAdvance(titulo)
                                  + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
                QVERIFY2(h->sectionSize(c) >= precisa,
                         qPrintable(w->objectName() + u": "_s + titulo + u" "_s + QString::number(h->sectionSize(c))
                                    + u" < "_s + QString::number(precisa)));
            }
        }
        w->BtnCancel->click();
    }
}

// Only the group is typed: Confirmar refuses the empty sub-group, focuses its field, stays in edit
// mode, and inserts nothing, leaving the count at 4.
void TstFrmVinculos::cadVinculoObrigatorio()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmCadVinculo w(m_ctx);
    w.show();
    w.BtnIncluir->click();
    QTest::keyClicks(w.EdtGrupo, u"0010"_s);
    w.BtnOk->click();
    QCOMPARE(textos(gravador), QStringList{u"Campo \"SubGrupo\" não pode ser vazio!!!"_s});
    QCOMPARE(w.focusWidget(), w.EdtSubGrupo);
    QVERIFY(w.modoEdicao());
    QCOMPARE(texto(u"SELECT COUNT(*) FROM TCEAL_VINCULO"_s), u"4"_s);
    // What was typed is still there to complete.
    QCOMPARE(w.EdtGrupo->text(), u"0010"_s);
}

// 001000000 is court-defined. Excluir is refused even with Sim queued, and the single message
// shows no confirmation was asked. Alterar warns but still opens edit mode with only the type,
// purpose and account fields enabled, and saving changes the purpose without adding a row.
void TstFrmVinculos::cadVinculoDoTce()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmCadVinculo w(m_ctx);
    w.show();
    QVERIFY(w.sessao().vaiPara(linhaDe(w.sessao(), u"VINCULO_TCE"_s, u"001000000"_s)));
    gravador.respostas = {Sim};
    w.BtnExcluir->click();
    QCOMPARE(textos(gravador), QStringList{u"Exclusão não permitida!!!\rVínculo definido pelo TCE!!!"_s});
    gravador.mensagens.clear();
    w.BtnAlterar->click();
    QCOMPARE(textos(gravador), QStringList{kTceAltera});
    QVERIFY(w.modoEdicao());
    QVERIFY(!w.EdtGrupo->isEnabled());
    QVERIFY(!w.EdtDescricao->isEnabled());
    QVERIFY(!w.BtnSubGrupo->isEnabled());
    QVERIFY(w.CbTipo->isEnabled());
    QVERIFY(w.EdtFinalidade->isEnabled());
    QVERIFY(w.BtnContas[0]->isEnabled());
    digita(w.EdtFinalidade, u"Atender à saúde"_s);
    w.BtnOk->click();
    QCOMPARE(texto(u"SELECT FINALIDADE FROM TCEAL_VINCULO WHERE VINCULO_TCE = '001000000'"_s), u"Atender à saúde"_s);
    QCOMPARE(texto(u"SELECT COUNT(*) FROM TCEAL_VINCULO"_s), u"4"_s);
}

// 001000002 is user-created: the answer Nao keeps it, Sim deletes it, and the question was asked
// both times.
void TstFrmVinculos::cadVinculoExclui()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmCadVinculo w(m_ctx);
    w.show();
    QVERIFY(w.sessao().vaiPara(linhaDe(w.sessao(), u"VINCULO_TCE"_s, u"001000002"_s)));
    gravador.respostas = {Nao};
    w.BtnExcluir->click();
    QCOMPARE(texto(u"SELECT COUNT(*) FROM TCEAL_VINCULO"_s), u"4"_s);
    gravador.respostas = {Sim};
    w.BtnExcluir->click();
    QCOMPARE(textos(gravador), QStringList(2, u"Deseja realmente excluir o Registro?"_s));
    QCOMPARE(texto(u"SELECT COUNT(*) FROM TCEAL_VINCULO"_s), u"3"_s);
    QVERIFY(!m_db->connection().inTransaction());
}

// Sub-group 00 is accepted and fills group 0010 too; XX and 05 are refused with both fields
// cleared.
void TstFrmVinculos::cadVinculoBotaoSubGrupo_data()
{
    QTest::addColumn<QString>("subgrupo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("may be broken down") << u"00"_s << QString();
    QTest::newRow("XX") << u"XX"_s
                        << u"SubGrupo não Permitido!!!\rCrie um novo Subgrupo para o Grupo selecionado!!!"_s;
    QTest::newRow("DESDOBRA N") << u"05"_s << u"Não é Permitido Desdobrar este Grupo/Subgrupo!!!"_s;
}

void TstFrmVinculos::cadVinculoBotaoSubGrupo()
{
    QFETCH(QString, subgrupo);
    QFETCH(QString, mensagem);
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmCadVinculo w(m_ctx);
    w.show();
    w.BtnIncluir->click();
    w.executaModal = escolheLinha(u"SUBGRUPO"_s, subgrupo);
    w.BtnSubGrupo->click();
    QCOMPARE(textos(gravador), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(w.EdtSubGrupo->text(), mensagem.isEmpty() ? subgrupo : QString());
    QCOMPARE(w.EdtGrupo->text(), mensagem.isEmpty() ? u"0010"_s : QString());
}

// BtnContas[1] is the 82111 account: the list holds the two 82111 analytic accounts, row 0 is
// 82111010100000000, and it is saved as BALCO82111.
void TstFrmVinculos::cadVinculoBotaoConta()
{
    TFrmCadVinculo w(m_ctx);
    w.show();
    QVERIFY(w.sessao().vaiPara(linhaDe(w.sessao(), u"VINCULO_TCE"_s, u"001000002"_s)));
    w.BtnAlterar->click();
    int linhas = -1;
    w.executaModal = [&](QDialog &d) {
        auto &p = static_cast<TFrmLocalizaPCASP &>(d);
        p.show();
        linhas = p.sessao().linhas();
        p.sessao().vaiPara(0);
        return int(QDialog::Accepted);
    };
    w.BtnContas[1]->click(); // 82111: the caller's filter keeps that branch only
    QCOMPARE(linhas, 2);
    QCOMPARE(w.EdtContas[1]->text(), u"82111010100000000"_s);
    w.BtnOk->click();
    QCOMPARE(texto(u"SELECT BALCO82111 FROM TCEAL_VINCULO WHERE VINCULO_TCE = '001000002'"_s), u"82111010100000000"_s);
}

// Without overwriting, the hand-set BALCO_TCE of 001000002 survives; with overwriting it reads
// back empty. 001000000 gets 72111010100000000, the lower analytic code, though it was inserted
// after 72111010200000000, and never the synthetic 72111000000000000.
void TstFrmVinculos::classificarContas_data()
{
    QTest::addColumn<bool>("sobrescrever");
    QTest::addColumn<QString>("balcoOrdinario"); // BALCO_TCE of 001000000
    QTest::addColumn<QString>("balcoUsuario");   // BALCO_TCE of 001000002, set by hand before
    QTest::addColumn<QString>("aspas");          // BALCO82111 of the group with an apostrophe
    QTest::newRow("only empty fields") << false << u"72111010100000000"_s << u"72119999900000000"_s
                                       << u"82111010900000000"_s;
    QTest::newRow("overwriting") << true << u"72111010100000000"_s << QString() << u"82111010900000000"_s;
}

void TstFrmVinculos::classificarContas()
{
    QFETCH(bool, sobrescrever);
    QFETCH(QString, balcoOrdinario);
    QFETCH(QString, balcoUsuario);
    QFETCH(QString, aspas);
    // Group 9'9 (the apostrophe SQL-escaped) matches the account whose FUNCAO reads "fonte
    // 9'9.00.000", so its BALCO82111 becomes 82111010900000000 in both cases.
    m_db->exec(u"INSERT INTO TCEAL_VINCULO (GRUPO, SUBGRUPO, DESDOBRO, DESCRICAO, TIPO, TCE, ANO) VALUES ('9''9', '00', '000', 'Aspas', '1 - Federal', 'N', 2025)"_s);
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmCadVinculo w(m_ctx);
    w.show();
    QVERIFY(!w.cksobrescrever->isChecked());
    QVERIFY(w.cksobrescrever->isEnabled());
    QVERIFY(w.BtnClassificar->isEnabled());
    w.cksobrescrever->setChecked(sobrescrever);
    w.BtnClassificar->click();
    // Exactly one information message, no transaction left open, and grid updates enabled again
    // after the run.
    QCOMPARE(textos(gravador), QStringList{u"Classificação Efetuada com Sucesso!!!"_s});
    QCOMPARE(gravador.mensagens[0].icone, Icone::Informacao);
    QVERIFY(!m_db->connection().inTransaction());
    QVERIFY(w.DBGrid1->updatesEnabled());
    // Of two analytic accounts, always the lowest code; never the synthetic one.
    QCOMPARE(texto(u"SELECT BALCO_TCE FROM TCEAL_VINCULO WHERE VINCULO_TCE = '001000000'"_s), balcoOrdinario);
    QCOMPARE(texto(u"SELECT BALCO_TCE FROM TCEAL_VINCULO WHERE VINCULO_TCE = '001000002'"_s), balcoUsuario);
    // 001000002 gets 82111010100000000 in both cases, through its FUNCAO "fonte 0010.00.002".
    QCOMPARE(texto(u"SELECT BALCO82111 FROM TCEAL_VINCULO WHERE VINCULO_TCE = '001000002'"_s), u"82111010100000000"_s);
    QCOMPARE(texto(u"SELECT BALCO82111 FROM TCEAL_VINCULO WHERE GRUPO = '9''9'"_s), aspas);
}

// The current sub-group is court-defined, so Alterar is refused and browse mode stays. Group 0020
// (DESDOBRA N) is refused whether picked or typed, and no row is added (count 3). Picking 0010
// keeps the typed 01 and "Novo"; the saved row has TCE N and DESDOBRA S, read back concatenated as
// "NS".
void TstFrmVinculos::cadSubGrupo()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmCadSubGrupo w(m_ctx);
    w.show();
    // A court-defined sub-group cannot be altered at all.
    w.BtnAlterar->click();
    QCOMPARE(textos(gravador), QStringList{u"Desdobro não pode ser alterado, pois foi definido pelo VED-EV!!!"_s});
    QVERIFY(!w.modoEdicao());
    gravador.mensagens.clear();

    w.BtnIncluir->click();
    w.executaModal = escolheLinha(u"GRUPO"_s, u"0020"_s);
    w.BtnGrupo->click();
    QCOMPARE(textos(gravador), QStringList{u"Não é permitido criar Subgrupo para este Grupo!!!"_s});
    QCOMPARE(w.EdtGrupo->text(), QString());
    // Typed, the same group is refused when confirming.
    gravador.mensagens.clear();
    QTest::keyClicks(w.EdtGrupo, u"0020"_s);
    QTest::keyClicks(w.EdtSubGrupo, u"01"_s);
    QTest::keyClicks(w.EdtDescricao, u"Novo"_s);
    w.BtnOk->click();
    QCOMPARE(textos(gravador), QStringList{u"Não é permitido criar Subgrupo para este Grupo!!!"_s});
    QCOMPARE(texto(u"SELECT COUNT(*) FROM TCEAL_SUBGRUPO"_s), u"3"_s);

    gravador.mensagens.clear();
    w.executaModal = escolheLinha(u"GRUPO"_s, u"0010"_s);
    w.BtnGrupo->click();
    w.BtnOk->click();
    QCOMPARE(textos(gravador), QStringList());
    QCOMPARE(texto(u"SELECT TCE || DESDOBRA FROM TCEAL_SUBGRUPO WHERE GRUPO = '0010' AND SUBGRUPO = '01'"_s), u"NS"_s);
}

// The sub-group list's Novo button opens the sub-group form through the given runner. Here the
// form saves sub-group 07 and then returns Rejected, and the list still shows one row more, so it
// was read again.
void TstFrmVinculos::locSubGrupoNovo()
{
    // Declared before lista, so the parent outlives the list object.
    QWidget pai;
    int antes = -1;
    auto lista = criaLocSubGrupo(m_ctx, &pai, [&](QDialog &d) {
        auto &cadastro = static_cast<TFrmCadSubGrupo &>(d);
        cadastro.show();
        cadastro.BtnIncluir->click();
        QTest::keyClicks(cadastro.EdtGrupo, u"0010"_s);
        QTest::keyClicks(cadastro.EdtSubGrupo, u"07"_s);
        QTest::keyClicks(cadastro.EdtDescricao, u"Sete"_s);
        cadastro.BtnOk->click();
        return int(QDialog::Rejected);
    });
    lista->show();
    antes = lista->sessao().linhas();
    QPushButton *novo = lista->findChild<QPushButton *>(u"BtnNovo"_s);
    QVERIFY(novo);
    QCOMPARE(novo->text(), u"&Novo"_s);
    novo->click();
    QCOMPARE(lista->sessao().linhas(), antes + 1); // the list was read again
}

QTEST_MAIN(TstFrmVinculos)
#include "tst_frmvinculos.moc"
