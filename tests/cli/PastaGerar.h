#pragma once
// A folder laid out as TOLM.INI describes it for the year 2014: the data
// folder, the auxiliary tables with the court's revenue table, an output
// folder, and vedev-gerar copied beside its TOLM.INI.
#include "db/RecordSet.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace vedev::test {

struct PastaGerar {
    PastaGerar()
    {
        using namespace Qt::StringLiterals;
        raiz = dir.path() + u"/"_s;
        QDir().mkpath(raiz + u"TOLM_8/ARQ2014"_s);
        QDir().mkpath(raiz + u"TOLM_8/TABDEF"_s);
        QDir().mkpath(raiz + u"programa"_s);
        QDir().mkpath(raiz + u"saida"_s);
        tabela = raiz + u"TOLM_8/TABDEF/VEDEV_RECEITAS_2013.XML"_s;
        // The court's revenue table: its four text fields, no rows (the run refuses a corrupt one).
        db::RecordSet receitas(u"cdsContaReceita"_s);
        receitas.setFields({{u"CODIGO"_s, db::FieldType::Text, 30}, {u"DESCRICAO"_s, db::FieldType::Text, 256},
                            {u"TIPO"_s, db::FieldType::Text, 10}, {u"NIVEL"_s, db::FieldType::Text, 10}});
        receitas.createDataSet();
        receitas.saveToFile(tabela);
        escreve(raiz + u"programa/TOLM.INI"_s, "[TOLM]\r\nAno=2014\r\nCaminho_Base_Dados=" + (raiz + u"TOLM_8/"_s).toUtf8() + "\r\n");
        programa = raiz + u"programa/vedev-gerar"_s;
        QFile::copy(qEnvironmentVariable("VEDEV_BINARY_DIR", QStringLiteral(VEDEV_BINARY_DIR)) + u"/bin/vedev-gerar"_s, programa);
        banco = raiz + u"TOLM_8/ARQ2014/TOLM2014.FDB"_s;
    }

    static void escreve(const QString &caminho, const QByteArray &conteudo)
    {
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly))
            f.write(conteudo);
    }

    QTemporaryDir dir;
    QString raiz, tabela, programa, banco;
};

} // namespace vedev::test
