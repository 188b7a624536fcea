// Both windows on a 1024x768 screen: the main window stays maximised and no
// wider than the screen, every control of the generator is on it, and the
// entity's name is not cut whatever the folder's length.
#include "app/core/TDM.h"
#include "app/gui/FrmPrincipal.h"
#include "base/Mensagem.h"
#include "base/gui/PreparaInterface.h"
#include "generator/gui/FrmGerador.h"
#include "tests/generator/Instalacao.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <cmath>

using namespace vedev;
using namespace Qt::StringLiterals;

namespace {

double luminancia(QRgb p)
{
    const auto canal = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal(qRed(p)) + 0.7152 * canal(qGreen(p)) + 0.0722 * canal(qBlue(p));
}

// The best contrast between the bar's text and what lies under it: the bar
// drawn with and without its text, pixel by pixel where the text changed it.
double contrasteDoTexto(QProgressBar *barra)
{
    barra->setTextVisible(true);
    const QImage com = barra->grab().toImage();
    barra->setTextVisible(false);
    const QImage sem = barra->grab().toImage();
    barra->setTextVisible(true);
    double melhor = 0;
    for (int y = 0; y < com.height(); ++y)
        for (int x = 0; x < com.width(); ++x) {
            if (com.pixel(x, y) == sem.pixel(x, y))
                continue;
            const double a = luminancia(com.pixel(x, y)), b = luminancia(sem.pixel(x, y));
            melhor = std::max(melhor, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
        }
    return melhor;
}

} // namespace

class TstTela1024 : public QObject {
    Q_OBJECT
private slots:
    void cabeNaTela();
};

void TstTela1024::cabeNaTela()
{
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 768));
    test::Instalacao inst(2025);
    TDM dm;
    MensageiroGravador msgs;
    MensageiroEscopo escopo(&msgs);
    Cancelamento cancel;
    TFrmPrincipalVEDEV2014::Opcoes o;
    const db::ConnectionParams p = inst.db.params();
    o.antesDeConectar = [p] { return p; };
    o.encerra = [](int) {};
    TFrmPrincipalVEDEV2014 principal(dm, o);
    principal.showMaximized();
    QVERIFY(principal.conectado());
    ContextoGeracao base;
    base.ambiente = inst.ambiente;
    base.pastaPrograma = inst.pastaPrograma;
    base.cancelamento = &cancel;
    base.conexao = &dm.Conexao;
    base.cdsLog = &dm.CdsLog;
    QPointer<TFrmGerador> ger;
    principal.ABRE(ger, base);
    QTRY_VERIFY(ger && ger->isVisible());
    QTest::qWait(50);

    QVERIFY(principal.isMaximized());
    QVERIFY2(principal.frameGeometry().width() <= 1024 && principal.frameGeometry().height() <= 768,
             qPrintable(u"%1x%2"_s.arg(principal.frameGeometry().width()).arg(principal.frameGeometry().height())));
    const QRect area = principal.mdi()->viewport()->rect();
    for (const char *nome : {"CbRef", "CbEnt", "EdtLocal", "sb", "lstArqs", "p3", "RzBitBtn1", "RzBitBtn2"}) {
        auto *w = ger->findChild<QWidget *>(QString::fromLatin1(nome));
        QVERIFY2(w && w->isVisible(), nome);
        const QRect r(w->mapTo(principal.mdi()->viewport(), QPoint(0, 0)), w->size());
        QVERIFY2(area.contains(r), qPrintable(QString::fromLatin1(nome) + u" fora da área: "_s
                                              + u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
    }

    // The entity's name fits, and keeps fitting when the folder's text grows.
    auto *ent = ger->findChild<QComboBox *>(u"CbEnt"_s);
    auto cabe = [ent] {
        for (int i = 0; i < ent->count(); ++i) {
            if (ent->fontMetrics().horizontalAdvance(ent->itemText(i)) + 24 > ent->width())
                return false;
        }
        return true;
    };
    QVERIFY2(cabe(), qPrintable(QString::number(ent->width())));
    const int largura = ent->width();
    ger->findChild<QLineEdit *>(u"EdtLocal"_s)->setText(u"/"_s + QString(300, u'x') + u"/"_s);
    QTest::qWait(20);
    QCOMPARE(ent->width(), largura);
    QVERIFY(principal.frameGeometry().width() <= 1024);

    // No column title of the status list is cut, and every column is on the
    // screen without scrolling ("Tamanho" is the last one).
    auto *lista = ger->findChild<QTreeWidget *>(u"lstArqs"_s);
    for (int c = 0; c < lista->columnCount(); ++c) {
        const QString t = lista->headerItem()->text(c);
        QVERIFY2(lista->header()->fontMetrics().horizontalAdvance(t) + 8 <= lista->columnWidth(c), qPrintable(t));
        const int direita = lista->header()->sectionViewportPosition(c) + lista->columnWidth(c);
        QVERIFY2(direita <= lista->viewport()->width(),
                 qPrintable(t + u": "_s + QString::number(direita) + u" > "_s + QString::number(lista->viewport()->width())));
    }

    // The overall bar's percentage reads on the empty bar and on the full one.
    auto *barra = ger->findChild<QProgressBar *>(u"p3"_s);
    for (int valor : {0, 50, 100}) {
        barra->setValue(valor);
        const double c = contrasteDoTexto(barra);
        QVERIFY2(c >= 4.5, qPrintable(u"%1%: contraste %2"_s.arg(valor).arg(c)));
    }
}

int main(int argc, char **argv)
{
    // An offscreen screen of 1024x768 at 96 dpi.
    QTemporaryDir dir;
    const QString config = dir.filePath(u"tela.json"_s);
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    preparaInterface(app);
    TstTela1024 t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_tela1024.moc"
