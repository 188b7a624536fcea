#pragma once
// "Org/Unid. Receitas": every entity's default budget unit, typed in an
// always editable grid or picked with F2 from the entity's units; "&OK"
// writes, "&Voltar" (Esc) leaves.
#include "params/core/ModeloRegistros.h"
#include "params/core/SessaoEdicao.h"
#include "params/gui/ContextoParametros.h"

#include <QDialog>
#include <functional>

class QPushButton;

namespace vedev::params {

class GradeParametros;
class PainelTitulo;

class TFEntidadeCODLO : public QDialog {
    Q_OBJECT
public:
    explicit TFEntidadeCODLO(ContextoParametros &ctx, QWidget *parent = nullptr);
    ~TFEntidadeCODLO() override;

    SessaoEdicao &sessao() { return *m_sessao; }
    PainelTitulo *PnTitulo;
    GradeParametros *DBGrid1;
    QPushButton *BtnOk;
    QPushButton *BtnVoltar;

    std::function<int(QDialog &)> executaModal = [](QDialog &d) { return d.exec(); };

public slots:
    void BtnOkClick();
    void escolheUnidade(); // F2

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    ContextoParametros &m_ctx;
    std::unique_ptr<SessaoEdicao> m_sessao;
    std::unique_ptr<ModeloRegistros> m_modelo;
    bool m_mostrada = false;
};

} // namespace vedev::params
