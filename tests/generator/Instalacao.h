/*
 * The constructor builds the whole installation inside one temporary folder, so it is removed with
 * the object. It creates the folders, writes TOLM.INI, saves the empty revenue table, fills
 * ambiente and inserts the database rows. gravaMetas and preencheLeisDoOrcamento add optional data
 * after construction. contexto then hands a generator the database connection together with the
 * caller's view and cancel flag.
 */
#pragma once
// A small installation for the run tests: a fresh database with the rows a
// clean run needs, TOLM.INI pointing at a data folder, the auxiliary-tables
// folder with the court's revenue table, a program folder and an output folder.
#include "base/Configuracao.h"
#include "db/RecordSet.h"
#include "generator/run/Gerador.h"
#include "tests/support/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vedev::test {

class Instalacao {
public:
    // The year, 2014 by default, picks the ARQ<year> data folder, CADCLI.MEXER and the year-end
    // entry date, and from 2016 on it adds plan accounts.
    explicit Instalacao(int ano = 2014) : ano(ano)
    {
        using namespace Qt::StringLiterals;
        // dir is declared before the path members, so it already exists when the body runs.
        const QString raiz = dir.path() + u"/"_s;
        base = raiz + u"TOLM_8/"_s;
        // mkpath also creates TOLM_8 along the way.
        QDir().mkpath(base + u"ARQ"_s + QString::number(ano));
        QDir().mkpath(base + u"TABDEF"_s);
        QDir().mkpath(raiz + u"programa"_s);
        QDir().mkpath(raiz + u"saida"_s);
        QDir().mkpath(raiz + u"debug"_s);
        pastaPrograma = raiz + u"programa/"_s;
        saida = raiz + u"saida/"_s;
        pastaDepuracao = raiz + u"debug/"_s;
        pastaDados = base + u"ARQ"_s + QString::number(ano) + u"/"_s;
        tabelaReceitas = base + u"TABDEF/VEDEV_RECEITAS_2013.XML"_s;
        QFile ini(raiz + u"programa/TOLM.INI"_s);
        // Lines end in CRLF. Ano gives the year and Caminho_Base_Dados points at TOLM_8/; if the
        // file cannot be opened, the INI is silently left out.
        if (ini.open(QIODevice::WriteOnly)) {
            ini.write("[TOLM]\r\nAno=" + QByteArray::number(ano) + "\r\nCaminho_Base_Dados=" + base.toUtf8() + "\r\n");
            ini.close();
        }
        // The court's revenue table with its four text fields and no rows.
        db::RecordSet tabela(u"cdsContaReceita"_s);
        tabela.setFields({{u"CODIGO"_s, db::FieldType::Text, 30}, {u"DESCRICAO"_s, db::FieldType::Text, 256},
                          {u"TIPO"_s, db::FieldType::Text, 10}, {u"NIVEL"_s, db::FieldType::Text, 10}});
        tabela.createDataSet();
        // Saved to tabelaReceitas under TABDEF.
        tabela.saveToFile(tabelaReceitas);
        ambiente.pastaPrograma = pastaPrograma;
        ambiente.arquivoIni = raiz + u"programa/TOLM.INI"_s;
        ambiente.separador = u'/';

        // MEXER is bound to the year.
        db.exec(u"INSERT INTO CADCLI (MEXER, CLNT1, EMPRESA) VALUES (?, 'MUNICIPIO DE TESTE', 1)"_s, {db::Value(ano)});
        // Entities 1 and 2, whose CODLO_TCE codes 010201 and 020101 match the CODLO of the two
        // TABUNIDADE rows below.
        db.exec(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODLO_TCE) VALUES (1, 'PREFEITURA MUNICIPAL DE TESTE', '01.234.567/0001-89', '010201')"_s);
        db.exec(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODLO_TCE) VALUES (2, 'CAMARA MUNICIPAL DE TESTE', '98.765.432/0001-10', '020101')"_s);
        db.exec(u"INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('1', '02', '01', '010201', 'SECRETARIA DE ADMINISTRACAO', 1)"_s);
        db.exec(u"INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('2', '01', '01', '020101', 'CAMARA MUNICIPAL', 0)"_s);
        // monthly balances and closing entries of both entities
        for (int ug : {1, 2}) {
            // Six even months per entity: 12 monthly balance rows in all.
            for (int mes : {2, 4, 6, 8, 10, 12})
                db.exec(u"INSERT INTO CONPLA_TCE_MES (UG, MES) VALUES (?, ?)"_s,
                        {db::Value(ug), db::Value(mes)});
            // SEQUENCIA 1001 and 1002 keep the two closing entries apart; both are dated 31
            // December of the year.
            db.exec(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, DEBIT, CREDI, IE) VALUES (?, ?, ?, '11111021000000000', 0, 0, 33)"_s,
                    {db::Value(1000 + ug), db::Value(ug), db::Value(QDate(ano, 12, 31))});
        }
        if (ano >= 2016) {
            // Added only for 2016 and later: one synthetic ('S') and one analytic ('A') account.
            db.exec(u"INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('11214710000000000', 'CONTA NOVA', 'S')"_s);
            db.exec(u"INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('43391090000000000', 'CONTA ANALITICA', 'A')"_s);
        }
    }

    // LDOMETAS.XML with the keys 1 and 3 only (and one the file does not use).
    void gravaMetas() const
    {
        using namespace Qt::StringLiterals;
        db::RecordSet rs(u"LDOMETAS"_s);
        rs.setFields({{u"COD"_s, db::FieldType::Text, 1, {}, false},
                      {u"DESCRICAO"_s, db::FieldType::Text, 40, {}, false},
                      {u"VCRRA"_s, db::FieldType::Float, 0, {}, false}});
        rs.createDataSet();
        // The rows are written in the order 3, 9, 1; key 9 is one the file does not use.
        const struct { const char16_t *cod; double v; } linhas[] = {{u"3", 1234.567}, {u"9", 7.0}, {u"1", 1500000.5}};
        for (const auto &l : linhas) {
            rs.append();
            rs.setValue(u"COD", db::Value(QString::fromUtf16(l.cod)));
            rs.setValue(u"DESCRICAO", db::Value(u"META"_s));
            rs.setValue(u"VCRRA", db::Value(l.v));
            rs.post();
        }
        // Saved in the year's data folder.
        rs.saveToFile(pastaDados + u"LDOMETAS.XML"_s);
    }

    static void escreveArquivo(const QString &caminho, const QByteArray &conteudo)
    {
        QFile f(caminho);
        // Silently writes nothing if the file cannot be opened.
        if (f.open(QIODevice::WriteOnly))
            f.write(conteudo);
    }

    // The plan, guidelines and budget laws a clean budget remittance needs.
    void preencheLeisDoOrcamento()
    {
        using namespace Qt::StringLiterals;
        // The laws belong to the previous year, with dates as dd.mm.yyyy: for 2014 the PPA law is
        // "980/2013", dated '28.08.2013'.
        const QString a = QString::number(ano - 1);
        db.exec(u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTLEI, DTPUBL) VALUES (901, 'PPA', '980/"_s + a + u"', '28.08."_s + a + u"', '30.08."_s + a + u"')"_s);
        db.exec(u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTLEI, DTPUBL) VALUES (902, 'LDO', '1.085/"_s + a + u"', '10.07."_s + a + u"', '12.07."_s + a + u"')"_s);
        db.exec(u"INSERT INTO PARAMORC (LEI, DTLEI, DTPUBLICACAO, PERCE) VALUES ('1.102/"_s + a + u"', '15.12."_s + a + u"', '18.12."_s + a + u"', 30)"_s);
    }

    // The context holds pointers to db, visao and cancel without owning them, so this Instalacao
    // and both arguments must outlive it.
    ContextoGeracao contexto(VisaoGeracao &visao, Cancelamento &cancel)
    {
        ContextoGeracao c;
        c.conexao = &db.connection();
        c.visao = &visao;
        c.cancelamento = &cancel;
        c.ambiente = ambiente;
        c.pastaPrograma = pastaPrograma;
        c.pastaDepuracao = pastaDepuracao;
        return c;
    }

    int ano;
    QTemporaryDir dir;
    // Filled by the constructor body; contexto hands out its connection.
    TempDatabase db;
    Ambiente ambiente;
    // Folder paths, each ending in '/', except tabelaReceitas, which is the table file itself.
    QString base, pastaPrograma, saida, pastaDepuracao, pastaDados, tabelaReceitas;
};

} // namespace vedev::test
