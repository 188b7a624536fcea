/*
 * Declares the publication window: an edit window with type, bimester, year, date and place
 * fields, plus a Texto button that shows a covering panel for the publication text. It hooks the
 * edit/browse switches and resizing to manage that panel.
 */
#pragma once
// "Publ. RGF/RREO": the publication of each fiscal report, bimester and year.
#include "params/gui/FrmEdicao.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace vedev::params {

class TFrmPublicacao : public TFrmEdicao {
    Q_OBJECT
public:
    explicit TFrmPublicacao(ContextoParametros &ctx, QWidget *parent = nullptr);
    QComboBox *CbTipo;
    QLineEdit *EdtBimestre, *EdtExercicio, *EdtLocal;
    QDateEdit *EdtData;
    QPushButton *BtnTexto;
    QWidget *pntexto;
    QPlainTextEdit *MemoTexto;
    QPushButton *BtnFechar;
protected:
    void aposEntrarNaEdicao(bool insercao) override;
    void aposVoltarANavegacao() override;
    void resizeEvent(QResizeEvent *e) override;
};

} // namespace vedev::params
