#pragma once
// "Vinculo VED/EV": each resource link in use gets its court code, typed or
// picked with F2 from the year's court codes.
#include "params/gui/FrmEdicao.h"

namespace vedev::params {

class TFrmVinculo : public TFrmEdicao {
    Q_OBJECT
public:
    explicit TFrmVinculo(ContextoParametros &ctx, QWidget *parent = nullptr);
protected:
    void escolhaPropria(const TeclaEscolha &t) override;
private:
    int m_ano;
};

} // namespace vedev::params
