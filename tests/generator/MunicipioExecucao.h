/*
 * Loads a year of expense movements for two entities into the test database through one function,
 * preencheExecucao. It inserts reference rows first: resource links, creditors, bids, contracts,
 * an agreement, a works record, budget lines, extra-budget accounts, revenue fichas and bank
 * accounts. Then come commitments in DESPES, their sub-commitments in DESSUB, and settlements in
 * VIEWLIQ with invoices in NOTA. After them come payment orders with their SUBORD links and
 * RATEIO_PAGAMENTO splits, withholdings, extra-budget receipts, transfers with their ORDCAI legs,
 * and allocation changes. The rows are tied only by shared keys: PKEMP with NUMSUB reaches a
 * sub-commitment, ORDPG an order, FICHA a budget or revenue line, and NTRANSF a transfer.
 */
#pragma once
// The expense execution of a small municipality in 2014, for the tests of the
// commitment, settlement, payment, extra-budget, transfer and expense trial
// balance files: budget lines of two entities, a carried-over line with the
// same classification as an ordinary one, commitments of every type with
// annulments and reinforcements, carried-over commitments of 2012 and 2013,
// settlements with and without invoices, payments split over accounts and
// commitments, withholdings, extra-budget movements, transfers, and the
// faults the files log.
#include "tests/generator/Instalacao.h"

#include <QStringList>

namespace vedev::test {

// Every statement goes through inst.db.exec one at a time, so the tables it names must already
// exist; the result of each exec is not checked here.
inline void preencheExecucao(Instalacao &inst)
{
    using namespace Qt::StringLiterals;
    auto &db = inst.db;
    // These rows give allocations of 10000 to ficha 1, 20000 to ficha 2, 5000 to ficha 3 (entity
    // 2), 0 to ficha 4 and 3000 to ficha 5. Ficha 8001 repeats every classification column of
    // ficha 1 and points through FICHA_EXTRA 11 to the carried-over account. Fichas 9012 and 9013
    // point through 12 to the withheld social security account, and no VINCODIGO row defines group
    // 999. Contract '12A/2014' has a letter in its number, while '123456789012/2014' has a long
    // number and no signing date.
    const QStringList linhas = {
        // resource links: ordinary, FUNDEB, and one without court code
        u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCULO_TCE) VALUES ('001', '001', 'ORDINARIOS', '010000000')"_s,
        u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCULO_TCE) VALUES ('002', '001', 'FUNDEB', '003100000')"_s,
        u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCULO_TCE) VALUES ('003', '001', 'SEM CODIGO', NULL)"_s,
        // creditors: a firm, a person and one of another kind
        u"INSERT INTO DESFOR (CODIF, CODTIP, INSMF, NOME) VALUES (1, '01', '01.234.567/0001-89', 'PAPELARIA CENTRAL LTDA')"_s,
        u"INSERT INTO DESFOR (CODIF, CODTIP, INSMF, NOME) VALUES (2, '02', '123.456.789-01', 'JOSE DA SILVA')"_s,
        u"INSERT INTO DESFOR (CODIF, CODTIP, INSMF, NOME) VALUES (3, '03', 'EX-998877', 'FORNECEDOR ESTRANGEIRO')"_s,
        u"INSERT INTO CADLIC (NUMLIC, REGISTROPRECO) VALUES (1, 'N')"_s,
        u"INSERT INTO CADLIC (NUMLIC, REGISTROPRECO) VALUES (2, 'S')"_s,
        u"INSERT INTO CONTRATOS (CODIGO, DTASSI) VALUES ('001/2014', '05.01.2014')"_s,
        u"INSERT INTO CONTRATOS (CODIGO, DTASSI) VALUES ('12A/2014', '06.01.2014')"_s,
        u"INSERT INTO CONTRATOS (CODIGO, DTASSI) VALUES ('123456789012/2014', NULL)"_s,
        u"INSERT INTO CADCONV (CONVENIO, NUMCONV, EMPRESA, DATA) VALUES (1, '901234/2013', 1, '12.02.2013')"_s,
        u"INSERT INTO CADOBRA (SEQUENCIAL, NUMERO) VALUES (1, '001/2014')"_s,
        // budget lines
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, BALCO, DOTAC, EXTRA, CREDITO, VINGRUPO, VINCODIGO) "
        "VALUES (1, 1, '01', '02', '01', '04', '122', '0001', '2001', '3', '3', '90', '30', '00', '333903000', 10000, 'N', 'OR', '001', '001')"_s,
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, BALCO, DOTAC, EXTRA, CREDITO, VINGRUPO, VINCODIGO) "
        "VALUES (2, 1, '01', '02', '01', '12', '361', '0002', '2002', '3', '1', '90', '11', '00', '331901100', 20000, 'N', 'OR', '002', '001')"_s,
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, BALCO, DOTAC, EXTRA, CREDITO, VINGRUPO, VINCODIGO) "
        "VALUES (3, 2, '02', '01', '01', '01', '031', '0003', '2003', '3', '3', '90', '39', '00', '333903900', 5000, 'N', 'OR', '001', '001')"_s,
        // a special credit line without appropriation, on a link without court code
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, BALCO, DOTAC, EXTRA, CREDITO, VINGRUPO, VINCODIGO) "
        "VALUES (4, 1, '01', '02', '01', '10', '301', '0004', '1003', '4', '4', '90', '51', '00', '344905100', 0, 'N', 'ES', '003', '001')"_s,
        // a line without breakdown (an empty classification column)
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, BALCO, DOTAC, EXTRA, CREDITO, VINGRUPO, VINCODIGO) "
        "VALUES (5, 1, '01', '02', '01', '04', '122', '0001', '2001', '3', '3', '90', '39', NULL, '333903900', 3000, 'N', 'OR', '001', '001')"_s,
        // the carried-over line, with the classification of line 1
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, BALCO, DOTAC, EXTRA, VINGRUPO, VINCODIGO, FICHA_EXTRA) "
        "VALUES (8001, 1, '01', '02', '01', '04', '122', '0001', '2001', '3', '3', '90', '30', '00', '321101', 0, 'S', '001', '001', 11)"_s,
        // extra-budget lines of withheld social security, one without resource mapping
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, BALCO, DOTAC, EXTRA, VINGRUPO, VINCODIGO, FICHA_EXTRA) VALUES (9012, 1, '00', '99', '99', '218801', 0, 'S', '001', '001', 12)"_s,
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, BALCO, DOTAC, EXTRA, VINGRUPO, VINCODIGO, FICHA_EXTRA) VALUES (9013, 1, '00', '99', '99', '218801', 0, 'S', '999', '999', 12)"_s,
        u"INSERT INTO EXTRA (EXTRA, EMPRESA, BALCO_TCE, DESCRICAO, TIPO_TCE) VALUES (11, 1, '21111010100000000', 'RESTOS A PAGAR', 1)"_s,
        u"INSERT INTO EXTRA (EXTRA, EMPRESA, BALCO_TCE, DESCRICAO, TIPO_TCE) VALUES (12, 1, '21881010100000000', 'INSS RETIDO', 3)"_s,
        u"INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, D_C) VALUES ('21111010100000000', 'RESTOS A PAGAR', 'A', 'C')"_s,
        u"INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, D_C) VALUES ('21881010100000000', 'INSS RETIDO', 'A', 'C')"_s,
        u"INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, FICHA_EXTRA, BALCO_TCE, VINGRUPO, VINCODIGO) VALUES (512, 1, NULL, 'S', 12, '21881010100000000', '001', '001')"_s,
        u"INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, VINGRUPO, VINCODIGO) VALUES (501, 1, '11120431', 'N', '001', '001')"_s,
        // bank and cash accounts
        u"INSERT INTO DESCON (CONTA, CONTA_XML, EMPRESA, BANCO, AGENCIA, BALCO, BALCO_TCE, VINGRUPO, VINCODIGO) VALUES ('1001', '12345-6', 1, '001', '1234', '311201', '11111190100000000', '001', '001')"_s,
        u"INSERT INTO DESCON (CONTA, EMPRESA, BALCO, BALCO_TCE) VALUES ('1002', 1, '311101', '11111010100000000')"_s,
        u"INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, BALCO, BALCO_TCE, VINGRUPO, VINCODIGO) VALUES ('2001', 2, '104', '0001', '311201', '11111190200000000', '001', '001')"_s,
    };
    // Each of these strings carries its own full column list, while the later blocks add a shared
    // INSERT prefix to each VALUES tuple.
    for (const QString &s : linhas)
        db.exec(s);

    // Commitment movements: PKEMP, PKEMPA, FICHA, NEMPG, DATAE, VADEM, TPEM, TPEM_RESTO, REFORCO, ANO_RESTO,
    // CODLO_ANT, CFPRO_ANT, CATEC, CATEC_ANT, VINGRUPO, VINCODIGO, CODIF, PRODU, LICIT, NUMLIC, CONTRATO,
    // CONVENIO, CODOBRA, DT_INSERIR
    const QString despes = u"INSERT INTO DESPES (PKEMP, PKEMPA, FICHA, NEMPG, DATAE, VADEM, TPEM, TPEM_RESTO, REFORCO, ANO_RESTO, CODLO_ANT, CFPRO_ANT, CATEC, CATEC_ANT, VINGRUPO, VINCODIGO, CODIF, PRODU, LICIT, NUMLIC, CONTRATO, CONVENIO, CODOBRA, DT_INSERIR) VALUES "_s;
    // Rows with a PKEMPA change the commitment they name. 100 nets 1000 - 200 + 300 = 1100, the
    // 300 being a reinforcement (REFORCO 'S'). RD commitment 106 falls to 0 through 107, and
    // advance 110 keeps 90 - 40 = 50 after the DA return 111. Carried-over 200 nets 700 - 100 =
    // 600, and 201 nets 400 - 50 - 30 = 320, its two annulments sharing NEMPG 1601 and date. These
    // carried-over rows fill ANO_RESTO, CODLO_ANT, CFPRO_ANT and CATEC_ANT and leave CATEC NULL.
    const QStringList empenhos = {
        u"(100, NULL, 1, 1, '10.01.2014', 1000, 'OR', NULL, 'N', NULL, NULL, NULL, '3.3.90.30.00', NULL, '001', '001', 1, 'Aquisição de material de expediente & limpeza', 'PREGÃO ELETRÔNICO Nº 001/2014', 1, '001/2014', 1, 1, '10.01.2014')"_s,
        u"(101, 100, 1, 5, '20.02.2014', -200, 'OR', NULL, 'N', NULL, NULL, NULL, '3.3.90.30.00', NULL, '001', '001', 1, 'Anulação parcial do empenho 1', NULL, NULL, NULL, NULL, NULL, '20.02.2014')"_s,
        u"(102, 100, 1, 6, '15.03.2014', 300, 'GL', NULL, 'S', NULL, NULL, NULL, '3.3.90.30.00', NULL, '001', '001', 1, 'Reforço do empenho 1', NULL, NULL, NULL, NULL, NULL, '15.03.2014')"_s,
        u"(103, NULL, 2, 2, '05.02.2014', 500, 'ES', NULL, 'N', NULL, NULL, NULL, '3.1.90.11.00', NULL, '002', '001', 2, 'Folha de fevereiro', NULL, NULL, NULL, NULL, NULL, NULL)"_s,
        u"(104, NULL, 2, 3, '12.02.2014', 800, 'GL', NULL, 'N', NULL, NULL, NULL, '3.1.90.11.00', NULL, '002', '001', 3, 'Serviço técnico', 'CONVITE Nº 002/2014', 2, '12A/2014', NULL, NULL, '12.02.2014')"_s,
        u"(105, NULL, 1, 8, '14.02.2014', 150, 'OR', NULL, 'N', NULL, NULL, NULL, '3.3.90.30.00', NULL, '001', '001', 1, 'Diárias de viagem', 'DISPENSA DE LICITAÇÃO', NULL, '123456789012/2014', NULL, NULL, '14.02.2014')"_s,
        u"(106, NULL, 1, 4, '01.02.2014', 100, 'RD', NULL, 'N', NULL, NULL, NULL, '3.3.90.30.00', NULL, '001', '001', 1, 'Empenho RD', NULL, NULL, NULL, NULL, NULL, '01.02.2014')"_s,
        u"(107, 106, 1, 9, '03.02.2014', -100, 'OR', NULL, 'N', NULL, NULL, NULL, '3.3.90.30.00', NULL, '001', '001', 1, 'Anulação do empenho RD', NULL, NULL, NULL, NULL, NULL, '03.02.2014')"_s,
        u"(108, NULL, 1, 7, '10.02.2014', 250, 'OR', NULL, 'N', NULL, NULL, NULL, '3.3.90.30.00', NULL, '001', '001', 999, 'Empenho de credor não cadastrado', NULL, NULL, NULL, NULL, NULL, '10.02.2014')"_s,
        u"(109, NULL, 3, 1, '15.01.2014', 700, 'OR', NULL, 'N', NULL, NULL, NULL, '3.3.90.39.00', NULL, '001', '001', 1, 'Serviços da Câmara', NULL, NULL, NULL, NULL, NULL, '15.01.2014')"_s,
        u"(110, NULL, 1, 10, '20.01.2014', 90, 'AD', NULL, 'N', NULL, NULL, NULL, '3.3.90.30.00', NULL, '001', '001', 2, 'Adiantamento', NULL, NULL, NULL, NULL, NULL, '20.01.2014')"_s,
        u"(111, 110, 1, 11, '25.02.2014', -40, 'DA', NULL, 'N', NULL, NULL, NULL, '3.3.90.30.00', NULL, '001', '001', 2, 'Devolução do adiantamento', NULL, NULL, NULL, NULL, NULL, '25.02.2014')"_s,
        u"(112, NULL, 4, 12, '10.03.2014', 2000, 'OR', NULL, 'N', NULL, NULL, NULL, '4.4.90.51.00', NULL, '003', '001', 1, 'Construção do posto de saúde', 'CONCORRÊNCIA Nº 1/2014', 1, NULL, NULL, 1, '10.03.2014')"_s,
        u"(113, NULL, 5, 13, '18.01.2014', 60, 'OR', NULL, 'N', NULL, NULL, NULL, '3.3.90.39', NULL, '001', '001', 1, 'Serviço sem desdobramento', NULL, NULL, NULL, NULL, NULL, '18.01.2014')"_s,
        // carried over from 2013 and 2012, with annulments made in 2014
        u"(200, NULL, 8001, 1500, '10.06.2013', 700, 'OR', 'OR', 'N', 2013, '010201', '04.122.0001.2001', NULL, '3.3.90.30.00', '001', '001', 1, 'Restos a pagar de 2013', NULL, NULL, NULL, NULL, NULL, '10.06.2013')"_s,
        u"(201, NULL, 8001, 900, '05.11.2012', 400, 'OR', 'GL', 'N', 2012, '019901', '04.122.0001.2001', NULL, '3.3.90.39.00', '001', '001', 2, 'Restos a pagar de 2012', NULL, NULL, NULL, NULL, NULL, '05.11.2012')"_s,
        u"(202, 200, 8001, 1600, '10.03.2014', -100, 'OR', 'OR', 'N', 2013, '010201', '04.122.0001.2001', NULL, '3.3.90.30.00', '001', '001', 1, 'Cancelamento de restos', NULL, NULL, NULL, NULL, NULL, '10.03.2014')"_s,
        u"(203, 201, 8001, 1601, '20.01.2014', -50, 'OR', 'GL', 'N', 2012, '019901', '04.122.0001.2001', NULL, '3.3.90.39.00', '001', '001', 2, 'Cancelamento parcial de restos', NULL, NULL, NULL, NULL, NULL, '20.01.2014')"_s,
        u"(204, 201, 8001, 1601, '20.01.2014', -30, 'OR', 'GL', 'N', 2012, '019901', '04.122.0001.2001', NULL, '3.3.90.39.00', '001', '001', 2, 'Cancelamento parcial de restos', NULL, NULL, NULL, NULL, NULL, '20.01.2014')"_s,
        // extra-budget payments of withheld social security
        u"(300, NULL, 9012, 20, '05.01.2014', 150, 'OR', NULL, 'N', NULL, NULL, NULL, NULL, NULL, '001', '001', 1, 'Repasse do INSS retido', NULL, NULL, NULL, NULL, NULL, '05.01.2014')"_s,
        u"(301, NULL, 9013, 21, '19.02.2014', 15, 'OR', NULL, 'N', NULL, NULL, NULL, NULL, NULL, '999', '999', 1, 'Repasse sem vínculo', NULL, NULL, NULL, NULL, NULL, '19.02.2014')"_s,
    };
    // Each tuple is appended to the prefix, so it must give all 24 columns in the prefix's order.
    // Creditor 999 of commitment 108 has no DESFOR row, and 103 has a NULL DT_INSERIR. Commitment
    // 113 carries the four-part CATEC of ficha 5, whose DESDOBRO is NULL.
    for (const QString &e : empenhos)
        db.exec(despes + e);

    // Sub-commitments: settlements and their annulments, then the payment stages that point to them.
    const QString dessub = u"INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, NUMSUBA) VALUES "_s;
    // A row with both NUMLIQ and NUMSUBA NULL is a settlement. A payment stage sets NUMLIQ to the
    // settlement it pays (settlement 1 in every case here) or sets NUMSUBA to the stage of the
    // same commitment that it reverses, as (100, 5) reverses (100, 4). Settlements 2 and 3 of 100
    // get no payment stage. (111, 1) has neither link and no VIEWLIQ row, yet a split pays it.
    const QStringList subs = {
        u"(100, 1, NULL, NULL)"_s,
        u"(100, 2, NULL, NULL)"_s,
        u"(100, 3, NULL, NULL)"_s,
        u"(103, 1, NULL, NULL)"_s,
        u"(104, 1, NULL, NULL)"_s,
        u"(105, 1, NULL, NULL)"_s,
        u"(108, 1, NULL, NULL)"_s,
        u"(109, 1, NULL, NULL)"_s,
        u"(110, 1, NULL, NULL)"_s,
        u"(113, 1, NULL, NULL)"_s,
        u"(200, 1, NULL, NULL)"_s,
        u"(201, 1, NULL, NULL)"_s,
        u"(300, 1, NULL, NULL)"_s,
        u"(301, 1, NULL, NULL)"_s,
        // payments
        u"(100, 4, 1, NULL)"_s,
        u"(100, 5, NULL, 4)"_s,
        u"(103, 2, 1, NULL)"_s,
        u"(103, 3, NULL, 2)"_s,
        u"(113, 2, 1, NULL)"_s,
        u"(110, 2, 1, NULL)"_s,
        u"(111, 1, NULL, NULL)"_s,
        u"(200, 2, 1, NULL)"_s,
        u"(200, 3, NULL, 2)"_s,
        u"(300, 2, 1, NULL)"_s,
        u"(301, 2, 1, NULL)"_s,
    };
    // The (PKEMP, NUMSUB) pair of each row is what the VIEWLIQ, NOTA, SUBORD, DESCSUB and
    // RATEIO_PAGAMENTO rows below repeat to reach it.
    for (const QString &s : subs)
        db.exec(dessub + s);
    // The settlements among them, as the settlement view shows them.
    const QString viewliq = u"INSERT INTO VIEWLIQ (PKEMP, NUMSUB, DATAE, VADEM, DOC, PRODU) VALUES "_s;
    // Settlements of commitment 100 total 400 + 300 - 100 = 600, the -100 annulling part of the
    // second. The invoice-type settlement of 104 gets no NOTA row. Carried-over 201 is settled for
    // 350 on 20.12.2013, while every other settlement falls in 2014.
    const QStringList liquidacoes = {
        u"(100, 1, '25.01.2014', 400, 'NOTA FISCAL', 'Liquidação 1 do empenho 1')"_s,
        u"(100, 2, '10.03.2014', 300, 'NOTA FISCAL', 'Liquidação 2 do empenho 1')"_s,
        u"(100, 3, '20.03.2014', -100, 'NOTA FISCAL', 'Anulação da liquidação 2')"_s,
        u"(103, 1, '20.02.2014', 500, 'FOLHA DE PAGAMENTO', 'Folha de fevereiro')"_s,
        u"(104, 1, '25.02.2014', 800, 'NOTA FISCAL', 'Serviço sem nota cadastrada')"_s,
        u"(105, 1, '20.02.2014', 150, 'DIÁRIA', 'Diárias')"_s,
        u"(108, 1, '15.02.2014', 250, 'RECIBO', 'Liquidação sem credor')"_s,
        u"(109, 1, '20.01.2014', 700, 'NOTA FISCAL', 'Serviços da Câmara')"_s,
        u"(110, 1, '28.01.2014', 90, 'BILHETE DE PASSAGEM', 'Passagem')"_s,
        u"(113, 1, '25.01.2014', 60, 'RECIBO', 'Recibo do serviço')"_s,
        u"(200, 1, '15.01.2014', 600, 'NOTA FISCAL', 'Liquidação de restos de 2013')"_s,
        u"(201, 1, '20.12.2013', 350, 'NOTA FISCAL', 'Liquidação de restos em 2013')"_s,
        u"(300, 1, '05.01.2014', 150, 'GUIA', 'Repasse do INSS')"_s,
        u"(301, 1, '19.02.2014', 15, 'GUIA', 'Repasse sem vínculo')"_s,
    };
    // The NUMSUB of each tuple is a DESSUB settlement row of the same commitment.
    for (const QString &s : liquidacoes)
        db.exec(viewliq + s);
    // Invoice 4521 is worth 400, the amount of settlement (100, 1) and of the splits that pay it,
    // 300 + 100.
    db.exec(u"INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, AUTORIZANF, SERIE, VALOR) VALUES (100, 1, '4521', '351401123456780001995500100000452', '1', 400)"_s);
    // This invoice leaves authorisation and series NULL, and its 300 matches settlement (100, 2).
    db.exec(u"INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, AUTORIZANF, SERIE, VALOR) VALUES (100, 2, '4600', NULL, NULL, 300)"_s);
    // The invoice of the entity-2 settlement on ficha 3, for its full 700.
    db.exec(u"INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, AUTORIZANF, SERIE, VALOR) VALUES (109, 1, '77', 'AUT77', 'U', 700)"_s);
    // The invoice of carried-over settlement (200, 1), for its full 600.
    db.exec(u"INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, AUTORIZANF, SERIE, VALOR) VALUES (200, 1, '901', 'AUT901', '1', 600)"_s);

    // Payment orders: ORDPG, ORDPGSEQ, EMPRESA, DTPAG, COMP, NUMBOR, PRODU
    const QStringList ordens = {
        u"(1, 1, 1, '30.01.2014', 'S', 'BOR-1', 'Pagamento da NF 4521')"_s,
        u"(2, 2, 1, '26.02.2014', 'S', NULL, 'Pagamento da folha e do serviço')"_s,
        u"(3, 3, 1, '27.02.2014', 'S', NULL, 'Complemento da folha')"_s,
        u"(4, 4, 1, '10.02.2014', 'S', 'BOR-4', 'Pagamento de restos a pagar')"_s,
        u"(5, 5, 1, '15.03.2014', 'N', NULL, 'Estorno do pagamento da NF 4521')"_s,
        u"(6, 6, 1, '20.04.2014', 'N', NULL, 'Estorno parcial da folha')"_s,
        u"(7, 7, 1, '28.02.2014', 'S', NULL, 'Pagamento do adiantamento')"_s,
        u"(8, 8, 1, '10.03.2014', 'N', NULL, 'Devolução do adiantamento')"_s,
        u"(9, 9, 1, '12.03.2014', 'N', NULL, 'Estorno de restos')"_s,
        u"(10, 10, 1, '10.01.2014', 'S', NULL, 'Repasse do INSS de dezembro')"_s,
        u"(11, 11, 1, '15.02.2014', 'S', NULL, 'Repasse estornado no mesmo dia')"_s,
        u"(12, 12, 1, '18.02.2014', 'N', NULL, 'Estorno de repasse')"_s,
        u"(13, 13, 1, '19.02.2014', 'S', NULL, 'Repasse sem vínculo')"_s,
    };
    // ORDPGSEQ equals ORDPG and EMPRESA is 1 in every order. Reversal orders 5, 6, 8, 9 and 12
    // carry COMP 'N', and order 11 carries 'S' though its splits net to zero.
    for (const QString &o : ordens)
        db.exec(u"INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, DTPAG, COMP, NUMBOR, PRODU) VALUES "_s + o);
    // Order 2 pays both (103, 2) and (113, 2), and (103, 2) is paid over orders 2 and 3. Orders 5,
    // 6, 8, 9, 11 and 12 get no link, so their stage appears only in their splits. The literals
    // are plain ASCII, read with fromLatin1.
    for (const char *s : {"1, 100, 4", "2, 103, 2", "3, 103, 2", "2, 113, 2", "7, 110, 2", "4, 200, 2", "10, 300, 2", "13, 301, 2"})
        db.exec(u"INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES ("_s + QString::fromLatin1(s) + u")"_s);
    // Splits: ID, ORDPG, ORDPGSEQ, EMPRESA, PKEMP, NUMSUB, NEMPG, DTLAN, VALOR, CONTA, CHEQN, TIPODOCFINAN
    const QStringList rateios = {
        u"(1, 1, 1, 1, 100, 4, 1, '30.01.2014', 300, '1001', '000101', '2')"_s,
        u"(2, 1, 1, 1, 100, 4, 1, '30.01.2014', 100, '1002', NULL, '1')"_s,
        u"(3, 2, 2, 1, 103, 2, 2, '26.02.2014', 300, '1001', '000102', '1')"_s,
        u"(4, 2, 2, 1, 113, 2, 13, '26.02.2014', 60, '1001', '000102', '1')"_s,
        u"(5, 3, 3, 1, 103, 2, 2, '27.02.2014', 200, '1001', '000103', '1')"_s,
        u"(6, 4, 4, 1, 200, 2, 1500, '10.02.2014', 600, '1001', '000104', '2')"_s,
        u"(7, 5, 5, 1, 100, 5, 1, '15.03.2014', -100, '1001', '000105', '1')"_s,
        u"(8, 6, 6, 1, 103, 3, 2, '20.04.2014', -50, '1001', '000106', '1')"_s,
        u"(9, 7, 7, 1, 110, 2, 10, '28.02.2014', 90, '1001', '000107', '2')"_s,
        u"(10, 8, 8, 1, 111, 1, 11, '10.03.2014', -40, '1001', '000108', '1')"_s,
        u"(11, 9, 9, 1, 200, 3, 1500, '12.03.2014', -100, '1001', '000109', '1')"_s,
        u"(12, 10, 10, 1, 300, 2, 20, '10.01.2014', 100, '1001', '000110', '2')"_s,
        u"(13, 10, 10, 1, 300, 2, 20, '12.01.2014', 50, '1001', '000110', '2')"_s,
        u"(14, 11, 11, 1, 300, 2, 20, '15.02.2014', 25, '1001', '000111', '2')"_s,
        u"(15, 11, 11, 1, 300, 2, 20, '15.02.2014', -25, '1001', '000111', '2')"_s,
        u"(16, 12, 12, 1, 300, 2, 20, '18.02.2014', -10, '1001', '000112', '2')"_s,
        u"(17, 13, 13, 1, 301, 2, 21, '19.02.2014', 15, '1001', '000113', '2')"_s,
    };
    // Each split repeats its commitment's NEMPG, such as 1500 for 200 and 20 for 300. Stage (100,
    // 4) is 300 from bank account 1001 plus 100 from cash account 1002, giving 400. Stage (103, 2)
    // is 300 + 200 = 500 over two orders, less 50 reversed on (103, 3), and (200, 2) pays 600,
    // less 100 reversed. Stage (300, 2) takes 100 + 50 = 150 on two dates of order 10, then +25 -
    // 25 on one day and -10 later.
    for (const QString &r : rateios)
        db.exec(u"INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, ORDPGSEQ, EMPRESA, PKEMP, NUMSUB, NEMPG, DTLAN, VALOR, CONTA, CHEQN, TIPODOCFINAN) VALUES "_s + r);
    // Withholdings of the first payment: social security (extra-budget) and tax (budget revenue)
    db.exec(u"INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR) VALUES (100, 4, 512, 44)"_s);
    // Stage (100, 4) thus withholds 44 to extra-budget ficha 512 and 12 to budget-revenue ficha
    // 501.
    db.exec(u"INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR) VALUES (100, 4, 501, 12)"_s);
    // Stage (103, 2) withholds 55 to ficha 512.
    db.exec(u"INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR) VALUES (103, 2, 512, 55)"_s);

    // Extra-budget receipts (the withheld social security) and a reversal
    db.exec(u"INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, CONTA) VALUES (10, 512, '30.01.2014', 44, '1001')"_s);
    // This reverses 10 of the 44 receipt of the day before, which matches the (100, 4) withholding
    // and order 1's date, so ficha 512 nets 34 in January.
    db.exec(u"INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, CONTA) VALUES (11, 512, '31.01.2014', -10, '1001')"_s);
    // The 55 receipt matches the (103, 2) withholding and order 2's date, though its NLANC 9 is
    // lower than the January receipts'.
    db.exec(u"INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, CONTA) VALUES (9, 512, '26.02.2014', 55, '1001')"_s);

    // Transfers: both legs of a cash supply, one without name, one from the
    // other entity, one from an account that is not registered
    db.exec(u"INSERT INTO TRANSFERENCIA (NTRANSF, CONTAORIGEM) VALUES (1, '1001')"_s);
    // Transfer 2 moves 1000 from 1001 (entity 1) to 2001 (entity 2), with NOME NULL on one leg and
    // empty on the other.
    db.exec(u"INSERT INTO TRANSFERENCIA (NTRANSF, CONTAORIGEM) VALUES (2, '1001')"_s);
    // Transfer 3 gets a single ORDCAI leg, a credit of 80 on its origin 2001.
    db.exec(u"INSERT INTO TRANSFERENCIA (NTRANSF, CONTAORIGEM) VALUES (3, '2001')"_s);
    // Account '7777' has no DESCON row, and this transfer's only leg is a 300 debit on 1001.
    db.exec(u"INSERT INTO TRANSFERENCIA (NTRANSF, CONTAORIGEM) VALUES (4, '7777')"_s);
    // Tuples hold CONTA, DTLAN, DEBIT, CREDI, NOME and NTRANSF. Transfer 1 credits 500 to origin
    // 1001 and debits 500 to cash account 1002, so its legs balance.
    const QStringList caixa = {
        u"('1001', '15.01.2014', 0, 500, 'Suprimento de caixa', 1)"_s,
        u"('1002', '15.01.2014', 500, 0, 'Suprimento de caixa', 1)"_s,
        u"('1001', '20.02.2014', 0, 1000, NULL, 2)"_s,
        u"('2001', '20.02.2014', 1000, 0, '', 2)"_s,
        u"('2001', '21.02.2014', 0, 80, 'Devolução à Prefeitura', 3)"_s,
        u"('1001', '25.02.2014', 300, 0, 'Crédito de conta desconhecida', 4)"_s,
    };
    // Each tuple is one leg, tied to its transfer by NTRANSF.
    for (const QString &c : caixa)
        db.exec(u"INSERT INTO ORDCAI (CONTA, DTLAN, DEBIT, CREDI, NOME, NTRANSF) VALUES "_s + c);

    // Allocation changes: a supplement and the reduction that covers it, the
    // special credit, an excess-revenue supplement, and a change on the
    // carried-over line that the year's figures must not take.
    const QStringList desald = {
        u"(1, 1, 1, '15.01.2014', 1, 1000)"_s,
        u"(2, 2, 1, '15.01.2014', 1, -1000)"_s,
        u"(3, 4, 2, '05.02.2014', 3, 2000)"_s,
        u"(4, 2, 3, '10.03.2014', 2, 500)"_s,
        u"(5, 8001, 4, '15.01.2014', 1, 700)"_s,
    };
    // Decree 1 raises ficha 1 by 1000 and lowers ficha 2 by 1000 on the same day, leaving 11000
    // and 19000. Decree 2 gives ficha 4, appropriated at 0, 2000. Decree 3 adds 500 to ficha 2,
    // ending it at 19500. Decree 4 touches only carried-over ficha 8001.
    for (const QString &d : desald)
        db.exec(u"INSERT INTO DESALD (NLANC, FICHA, DECRETO, DTLAN, IE, VALOR) VALUES "_s + d);
}

} // namespace vedev::test
