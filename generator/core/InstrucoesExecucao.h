#pragma once
// The statements the run itself sends (entity list, year, checks, account
// corrections, journal lock), one function each, so that the schema check
// prepares exactly what the run sends.
#include "generator/core/ParametrosGeracao.h"

#include <QList>
#include <QString>

namespace vedev::instrucoes {

QString listaEntidades();   // the window's entity list
QString titulo();           // the window's title bar
QString exercicio();        // the fiscal year

QString c1ContaNova();
QString c1ContaAnalitica();
QString c2LarguraNiveis();
QString c2CorrigeNiveis();
QString c3OrgaoUnidade(const QString &entidade);
QString c5PagamentosSemRateio(const QString &mes2, const QString &ano);
QString c6Vinculos(const QString &entidade);
QString c7Balancete(const QString &entidade, const QString &mes2);
QString c8Finalizacao();
QString c9Entidades();
QString c9FinalizacaoDaEntidade(const QString &empresa);
QString c10ReceitasNivel11();
// Dates "dd.mm.yyyy".
QString confereReceitasContas(const QString &ini, const QString &fim, const QString &entidade);
QString confereReceitasDiario(const QString &ini, const QString &fim, const QString &entidade);
QString confereDespesasContas(const QString &ini, const QString &fim, const QString &entidade);
QString confereDespesasDiario(const QString &ini, const QString &fim, const QString &entidade);

QString acertaPlano();
QString acertaContasBancarias();
QString acertaDiario();
QString leTravaDiario();       // parameter: the entity; locks the row
QString liberaTravaDiario();   // parameter: the entity
QString restauraTravaDiario(); // parameters: the date, the entity
QString avancaTravaDiario();   // parameters: the date, the entity, the date

struct Rotulada {
    QString rotulo;
    QString sql;
};
// The statements above that a run of these parameters sends, filled in.
QList<Rotulada> todas(const ParametrosGeracao &p);

} // namespace vedev::instrucoes
