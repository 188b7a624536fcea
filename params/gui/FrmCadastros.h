#pragma once
// The court-code table ("Cad. Vinculo") and its sub-groups: edit windows with
// fields under the grid, pick buttons for sub-groups, groups and chart
// accounts, and "Classificar Contas".
#include "params/gui/FrmEdicao.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace vedev::params {

class TFrmCadSubGrupo : public TFrmEdicao {
    Q_OBJECT
public:
    explicit TFrmCadSubGrupo(ContextoParametros &ctx, QWidget *parent = nullptr);
    QLineEdit *EdtGrupo, *EdtSubGrupo, *EdtDescricao;
    QToolButton *BtnGrupo;
public slots:
    void BtnGrupoClick();
protected:
    void aposEntrarNaEdicao(bool insercao) override;
};

class TFrmCadVinculo : public TFrmEdicao {
    Q_OBJECT
public:
    explicit TFrmCadVinculo(ContextoParametros &ctx, QWidget *parent = nullptr);
    QLineEdit *EdtGrupo, *EdtSubGrupo, *EdtDesdobro, *EdtDescricao, *EdtFinalidade;
    QComboBox *CbTipo;
    QToolButton *BtnSubGrupo;
    QList<QLineEdit *> EdtContas;    // BALCO_TCE, BALCO82111 ... BALCO82114
    QList<QToolButton *> BtnContas;
    QPushButton *BtnClassificar;
    QCheckBox *cksobrescrever;
public slots:
    void BtnSubGrupoClick();
    void BtnContaClick(int i);
    void BtnClassificarClick();
protected:
    void aposEntrarNaEdicao(bool insercao) override;
    void aposVoltarANavegacao() override;
};

// TFrmLocSubGrupo with its "&Novo" button (a new sub-group can be picked at once).
std::unique_ptr<TFrmLocaliza> criaLocSubGrupo(ContextoParametros &ctx, QWidget *parent,
                                              std::function<int(QDialog &)> executaModal);

} // namespace vedev::params
