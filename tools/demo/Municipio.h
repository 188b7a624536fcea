#pragma once
// The demo municipality: what the structure step builds and the movement
// step uses. Amounts are in cents.
#include "tools/demo/Aleatorio.h"
#include "tools/demo/Diario.h"
#include "tools/demo/Gravador.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace vedev::demo {

struct Opcoes {
    QString pasta;
    int ano = 2025;
    int escala = 1;
    bool substituir = false;
};

struct Vinculo {
    QString grupo, codigo; // the suite's VINGRUPO, VINCODIGO
    QString tce;           // the court's code (9 digits)
};

struct Natureza {
    QString codigo;      // "3.3.90.30"
    QString nome;
    QString vpd;         // account debited on settlement
    QString documento;   // DESSUB.DOC
    enum Tipo { Folha, Mensal, Compra, Servico, Obra } tipo;
    char credor;         // 'F' firm, 'P' person, or a fixed creditor: 'S' the entity's payroll, 'I' INSS, 'R' RPPS, 'B' bank, 'T' federal revenue
};

struct Ficha {
    int ficha = 0;
    int entidade = 0;
    QString poder, orgao, unidade, funcao, subfuncao, programa, projativ;
    const Natureza *natureza = nullptr;
    Vinculo vinculo;
    qint64 dotacao = 0;   // initial (0 for a special credit)
    qint64 alteracoes = 0;
    QString credito;      // "OR" ordinary, "ES" special
};

struct FichaReceita {
    int ficha = 0;
    int entidade = 0;
    QString codre;        // 25 characters
    qint64 previsto = 0;  // negative for a deduction
    Vinculo vinculo;
    QString conta;        // bank account receiving it
    QString vpa;          // account credited
    enum Ritmo { Diaria, Decendial, Semanal, Mensal, Sazonal } ritmo = Mensal;
    int deducao = 0;      // ficha of its FUNDEB deduction line, 0 if none
    bool ehDeducao = false;
};

struct ContaBancaria {
    QString conta;
    int entidade;
    QString vinculoTce;
    QString balcoTce;
};

struct Credor {
    int codif;
    QString codtip; // "01" firm, "02" person
    QString insmf;
    QString nome;
};

struct Entidade {
    int numero;
    QString nome;
    QString cnpj;
    int tipo;
    QString codloTce;
    QString contaPrincipal;
    int credorFolha = 0;
    int fichaExtraINSS = 0, fichaExtraRPPS = 0, fichaExtraConsignado = 0, fichaRestos = 0; // DESDIS
    int receitaExtraINSS = 0, receitaExtraRPPS = 0, receitaExtraConsignado = 0;        // RECDIS
};

// Everything shared by the steps; counters give the next key of each table.
struct Municipio {
    Municipio(Gravador &g, const Opcoes &o) : g(g), op(o), rnd(20131105ull + quint64(o.ano)), diario(g, o.ano) {}
    Gravador &g;
    Opcoes op;
    Aleatorio rnd;
    Diario diario;
    std::function<void(const QString &)> aviso; // progress messages

    QList<Entidade> entidades;
    QList<Ficha> fichas;              // ordinary expense lines
    QList<FichaReceita> receitas;     // budget revenue lines (deductions included)
    QList<ContaBancaria> contas;
    QList<Credor> credores;
    QList<int> firmas, pessoas;       // indices into credores
    int credorINSS = 0, credorRPPS = 0, credorBanco = 0, credorReceitaFederal = 0;
    int credorCpfInvalido = 0, credorCnpjInvalido = 0;
    QHash<QString, Vinculo> vinculos; // by short name
    QHash<int, int> convenioDaFicha;  // ficha -> CADCONV
    QHash<int, int> obraDaFicha;      // ficha -> CADOBRA
    QList<int> licitacoes;            // CADLIC numbers
    QString leiLoa;
    struct Aquisicao {
        int pkemp, entidade;
        QDate data;
        qint64 valor;
        QString orgao, unidade;
    };
    QList<Aquisicao> aquisicoes;      // settlements of equipment, for the asset register

    // key counters
    int pkemp = 0, ordpg = 0, rateio = 0, nlancReceita = 0, nlancCaixa = 0, ntransf = 0, contrato = 0;
    QHash<int, int> nempg, ordpgseq;  // per entity
    // retained amounts waiting to be paid, per (entity, extra DESDIS ficha) and month
    QHash<QPair<int, int>, std::array<qint64, 13>> retido;

    const Entidade &entidade(int n) const;
    const ContaBancaria &contaPara(int entidade, const Vinculo &v) const;
    int ano() const { return op.ano; }
    QDate data(int mes, int dia) const; // day clamped to the month
};

// Steps, in order.
void criaEstrutura(Municipio &m);   // entities ... budget, creditors, accounts, mappings
void criaMovimentos(Municipio &m);  // the year's execution and its journal
void criaPatrimonio(Municipio &m);  // fixed assets
void concluiContabilidade(Municipio &m); // closing, monthly balances, chart

} // namespace vedev::demo
