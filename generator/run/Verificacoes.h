#pragma once
// The pre-generation checks, in the order the run makes them. A blocking one
// shows its message (and, for two of them, a report) and stops the run; a
// warning lets it go on. The default-unit check sets the run's default organ
// and unit.
#include "base/Cancelamento.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "generator/core/ParametrosGeracao.h"
#include "generator/core/VisaoGeracao.h"

namespace vedev {

class Verificacoes {
public:
    Verificacoes(db::Connection &conexao, VisaoGeracao &visao);

    // All of them for the parameters; false when one blocked or the cancel
    // flag (tested between checks) was set. Fills orgaoPadrao and unidadePadrao.
    bool executa(ParametrosGeracao &p, const Cancelamento *cancel = nullptr);

    bool C1_PlanoDeContas(const ParametrosGeracao &p);
    void C2_LarguraNiveis();
    bool C3_OrgaoUnidadePadrao(ParametrosGeracao &p);
    bool C4_TabelaReceitas(const ParametrosGeracao &p);
    void C5_DiarioAtualizado(const ParametrosGeracao &p);
    bool C6_Vinculos(const ParametrosGeracao &p);
    bool C7_BalancetesMensais(const ParametrosGeracao &p);
    bool C8_Finalizacao();
    bool C9_FinalizacaoPorEntidade();
    bool C10_ReceitasNivel11();
    // Dates "dd.mm.yyyy"; true when the module's and the journal's totals agree.
    bool ConfereReceitas(const QString &primeiroDia, const QString &ultimoDia, const QString &entidade);
    bool ConfereDespesas(const QString &primeiroDia, const QString &ultimoDia, const QString &entidade);

    // Report data of the last blocking C6 and C10.
    const db::RecordSet &cdsErroVin() const { return m_cdsErroVin; }
    const db::RecordSet &cdsRecErro() const { return m_cdsRecErro; }

private:
    db::Value valorUnico(const QString &sql, const QString &campo);
    bool confere(const QString &sqlA, const QString &sqlB, const QString &cabecalho, const QString &rodape,
                 const QString &texto);

    db::Connection &m_conexao;
    VisaoGeracao &m_visao;
    db::RecordSet m_cdsErroVin{QStringLiteral("cdsErro_VIN")};
    db::RecordSet m_cdsRecErro{QStringLiteral("cdsREC_ERRO")};
};

// "#,##0.00" of a total rounded to two decimals (as the totals' messages show them).
QString formataTotal(const db::Decimal &valor);

} // namespace vedev
