/*
 * Loads the court's revenue table into a record set, turns a failed load or a missing field into a
 * FileError naming the file and the update to run, and returns the set opened.
 */
#include "generator/run/TabelaReceitasTce.h"

#include "base/Errors.h"

#include <QDir>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace vedev {

db::RecordSet leTabelaReceitasTce(const QString &arquivo)
{
    const QString nome = QDir::toNativeSeparators(arquivo);
    const QString solucao = u"\rEfetue a atualização dos Arquivos Auxiliares do TABDEF(AUXTD8)!"_s;
    db::RecordSet tabela(u"cdsContaReceita"_s);
    try {
        // Any base Error from the load is rethrown as FileError, so callers catch one type.
        tabela.loadFromFile(arquivo);
    } catch (const Error &e) {
        throw FileError(u"A tabela de receitas do Tribunal "_s + nome + u" não pôde ser lida ("_s + e.message() + u")."_s
                        + solucao);
    }
    // All four names are checked before throwing, so one message lists every missing field, e.g.
    // "faltam os campos TIPO, NIVEL".
    QStringList faltam;
    for (const QString &campo : {u"CODIGO"_s, u"DESCRICAO"_s, u"TIPO"_s, u"NIVEL"_s}) {
        if (tabela.fieldIndex(campo) < 0)
            faltam << campo;
    }
    if (!faltam.isEmpty()) {
        throw FileError(u"O arquivo "_s + nome + u" não é a tabela de receitas do Tribunal: faltam os campos "_s
                        + faltam.join(u", "_s) + u"."_s + solucao);
    }
    // The set is opened only after its fields passed.
    tabela.open();
    return tabela;
}

} // namespace vedev
