/*
 * Writes the revenue-heading file in two passes: first the database headings from cabecalhos, then
 * the court table's rows whose code begins with 917. A database record is also copied to
 * cdsContas9 when its code starts with 9, and every table row is copied. That list is saved to
 * RECEITAS_9_TO.XML only after both passes end. Before the passes, gera reloads cdsVer into the
 * shared state; after the first pass, it warns about listed codes whose valid headings disagree on
 * the name.
 */
#include "files/structure/ContaReceita.h"
#include "generator/core/ConferenciaRecusada.h"

#include "base/Configuracao.h"
#include "files/execution/InstrucoesReceita.h"
#include "files/execution/RotinasReceita.h"
#include "format/Formata.h"
#include "generator/core/ArquivoEmAndamento.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Looked up with localizaArquivo in the folder that CaminhoPadrao gives for TD; its CODIGO,
// DESCRICAO, TIPO and NIVEL columns are read.
const QString kTabelaTce = u"VEDEV_RECEITAS_2013.XML"_s;
// Written to the same folder from cdsContas9 once both passes finish.
const QString kListaDeducoes = u"RECEITAS_9_TO.XML"_s;

// cdsVer: the effective code (cut to 22) and kind of every heading listed.
const QString kListaVer =
        u"SELECT DISTINCT  SUBSTRING((case     when A.TIPO = 'S' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM     when A.TI"
        u"PO = 'A' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM     when ((A.TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS "
        u"(SELECT RC.CODRE FROM RECTAB RC WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'S'))) THEN A.CODRE     when ((A"
        u".TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS (SELECT RC.CODRE FROM RECTAB RC WHERE RC.CODRE = A.CODRE_ORIGEM"
        u" AND RC.TIPO = 'A'))) THEN A.CODRE_ORIGEM     else A.CODRE  end) from 1 FOR 22) AS CODRE,  (SELECT RECTAB.TIPO"
        u"  FROM RECTAB WHERE ((RECTAB.VALIDO = 'S') AND (RECTAB.CODRE  = (case                                         "
        u"                                                when A.TIPO = 'S' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM   "
        u"                                                                                      when A.TIPO = 'A' AND A."
        u"IMPORTADO = 'S' THEN A.CODRE_ORIGEM                                                                           "
        u"              when ((A.TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS (SELECT RC.CODRE FROM RECTAB RC WHERE RC."
        u"CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'S'))) THEN A.CODRE                                                      "
        u"                                   when ((A.TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS (SELECT RC.CODRE FRO"
        u"M RECTAB RC WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'A'))) THEN A.CODRE_ORIGEM                          "
        u"                                                           else A.CODRE                                       "
        u"                                              end)))) AS TIPO FROM RECTAB A LEFT JOIN RECTAB Z ON Z.CODRE = A."
        u"CODRE_ORIGEM AND Z.TIPO = 'S' WHERE      (A.VALIDO = 'S')  AND ((A.IMPORTADO = 'S')  OR  (EXISTS (  SELECT Z.C"
        u"ODRE FROM RECTAB Z           WHERE Z.IMPORTADO = 'N' AND Z.VALIDO = 'S'           AND EXISTS (SELECT Y.CODRE F"
        u"ROM RECTAB Y                       WHERE Y.IMPORTADO = 'S' AND Z.VALIDO = 'S'                       AND Y.TIPO"
        u" = 'S'                       AND Y.CODRE = Z.CODRE_ORIGEM)           AND A.CODRE = Z.CODRE           ))  )  AN"
        u"D (COALESCE(A.ENVIADO_TCE,'N') <> 'S')"_s;

// The headings of the database. The name comes from the first valid heading
// sharing the code's first 22 characters in code order, so that the same
// data always gives the same name.
const QString kCabecalhos =
    u"SELECT DISTINCT "_s
    + colunasEntidade() +
    u" "
    u"SUBSTRING((case "
    u"    when A.TIPO = 'S' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM "
    u"    when A.TIPO = 'A' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM "
    u"    when ((A.TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS (SELECT RC.CODRE FROM RECTAB RC WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'S'))) THEN A.CODRE "
    u"    when ((A.TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS (SELECT RC.CODRE FROM RECTAB RC WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'A'))) THEN A.CODRE_ORIGEM "
    u"    else A.CODRE "
    u" end) from 1 FOR 22)  AS CODRE, "
    u" "
    u"(SELECT FIRST 1 RECTAB.NOMRE FROM RECTAB WHERE ((RECTAB.VALIDO = 'S') AND (SUBSTRING(RECTAB.CODRE from 1 FOR 22)  = SUBSTRING((case "
    u"                                                                                        when A.TIPO = 'S' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM "
    u"                                                                                        when A.TIPO = 'A' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM "
    u"                                                                                        when ((A.TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS (SELECT RC.CODRE FROM RECTAB RC WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'S'))) THEN A.CODRE "
    u"                                                                                        when ((A.TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS (SELECT RC.CODRE FROM RECTAB RC WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'A'))) THEN A.CODRE_ORIGEM "
    u"                                                                                    else A.CODRE "
    u"                                                                                    end) from 1 FOR 22) )) ORDER BY RECTAB.CODRE) AS NOMRE, "
    u" "
    u"(SELECT RECTAB.TIPO  FROM RECTAB WHERE ((RECTAB.VALIDO = 'S') AND (RECTAB.CODRE  = (case "
    u"                                                                                       when A.TIPO = 'S' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM "
    u"                                                                                       when A.TIPO = 'A' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM "
    u"                                                                                       when ((A.TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS (SELECT RC.CODRE FROM RECTAB RC WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'S'))) THEN A.CODRE "
    u"                                                                                       when ((A.TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS (SELECT RC.CODRE FROM RECTAB RC WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'A'))) THEN A.CODRE_ORIGEM "
    u"                                                                                    else A.CODRE "
    u"                                                                                    end)))) AS TIPO "
    u" "_s
    + clausulaCabecalhos()
    + u" AND (SUBSTRING(A.CODRE FROM 1 FOR 4) NOT IN ('9999') AND SUBSTRING(A.CODRE FROM 1 FOR 2) NOT IN ('95'))"_s;

// Codes (cut to 22) shared by valid headings of different names: the name
// written is then the first one's.
const QString kNomesConcorrentes =
    u"SELECT SUBSTRING(RECTAB.CODRE FROM 1 FOR 22) AS CODRE, COUNT(DISTINCT RECTAB.NOMRE) AS NOMES "
    u"FROM RECTAB WHERE (RECTAB.VALIDO = 'S') GROUP BY 1 HAVING COUNT(DISTINCT RECTAB.NOMRE) > 1"_s;

// Fills the template's ENT slot with the entity number. The statement computes the same effective
// code as kListaVer and reads TIPO on the whole code but NOMRE on its first 22 characters. Codes
// beginning with 9999 or 95 are left out.
QString cabecalhos(const ParametrosGeracao &p)
{
    return preencheModelo(kCabecalhos, {{u"ENT"_s, p.Entidade()}});
}

// A fresh, empty dataset with the four text fields that guardaDeducao fills, created in memory
// rather than read from any file.
db::RecordSet listaDeducoesVazia()
{
    db::RecordSet rs(u"cdsContas9"_s);
    rs.setFields({{u"CODIGO"_s, db::FieldType::Text, 30},
                  {u"DESCRICAO"_s, db::FieldType::Text, 256},
                  {u"TIPO"_s, db::FieldType::Text, 10},
                  {u"NIVEL"_s, db::FieldType::Text, 10}});
    rs.createDataSet();
    return rs;
}

// The four values of a record, also kept in the deduction list.
struct Registro {
    QString codigo, nome, tipo, nivel;
};

// Writes the values by position, in the order of the definition's campos: identifier, name, kind,
// level. The record is posted only after all four are set.
void grava(ArquivoEmAndamento &arquivo, const Registro &r)
{
    db::RecordSet &rs = arquivo.registros();
    rs.append();
    arquivo.gravaCampo(0, r.codigo);
    arquivo.gravaCampo(1, r.nome);
    arquivo.gravaCampo(2, r.tipo);
    arquivo.gravaCampo(3, r.nivel);
    rs.post();
}

// Stores the values already formatted for the file, so the deduction list holds exactly what was
// written.
void guardaDeducao(db::RecordSet &cdsContas9, const Registro &r)
{
    cdsContas9.append();
    cdsContas9.setValue(u"CODIGO", db::Value(r.codigo));
    cdsContas9.setValue(u"DESCRICAO", db::Value(r.nome));
    cdsContas9.setValue(u"TIPO", db::Value(r.tipo));
    cdsContas9.setValue(u"NIVEL", db::Value(r.nivel));
    cdsContas9.post();
}

void confereNomes(ArquivoEmAndamento &arquivo, const QSet<QString> &codigosListados)
{
    fazConferencia(arquivo, u"os nomes das receitas de mesmo código"_s, [&] {
        db::RecordSet rs = arquivo.execucao().conexao().query(kNomesConcorrentes);
        for (rs.first(); !rs.eof(); rs.next()) {
            const QString codigo = rs.text(u"CODRE");
            // Codes arrive cut to 22 characters, as the listed codes are, so only headings written
            // to the file are reported; other codes with several names are ignored.
            if (!codigosListados.contains(codigo))
                continue;
            arquivo.LOG(Gravidade::Indicativo,
                        u"Receitas válidas com o código "_s + codigo + u" têm nomes diferentes; "
                        u"o arquivo leva o nome da primeira delas em ordem de código."_s,
                        u"Acesse o cadastro de Receitas e deixe um só nome para as receitas válidas que começam por "_s
                            + codigo + u"."_s);
        }
    });
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    const ParametrosGeracao &p = execucao.parametros();
    EstadoGeracao &estado = execucao.estado();
    // The deduction list restarts empty on every call, so it never keeps rows from an earlier
    // call.
    estado.cdsContas9 = listaDeducoesVazia();
    // cdsVer is closed before the query so that it is refilled from the current data rather than
    // kept from a previous call.
    estado.cdsVer.close();
    execucao.conexao().query(kListaVer, estado.cdsVer);

    // Raw 22-character codes from the first pass, used to limit the name check.
    QSet<QString> codigosListados;
    db::Cursor &geral = arquivo.SQL(cabecalhos(p), false);
    // A false result ends gera before the name check, the table pass and the deduction-list save.
    const bool completo = arquivo.percorre(geral, [&](const LinhaOrigem &l) {
        const QString codre = l.texto(u"CODRE");
        // The level is computed from the raw code, not the 16-character formatted one:
        // 1112.50.01.00.00.00.00.00 gives "06".
        const Registro r{FormataCampo(u"I", codre, 16), FormataCampo(u"S", l.texto(u"NOMRE"), 255),
                         FormataCampo(u"S", l.texto(u"TIPO"), 1), NivelReceita(codre)};
        grava(arquivo, r);
        codigosListados.insert(codre);
        // Tested on the raw code; the record has already been written to the file whether or not
        // it joins the list.
        if (codre.startsWith(u'9'))
            guardaDeducao(estado.cdsContas9, r);
        // An empty code is still written to the file; the Impeditivo entry is logged after it.
        if (codre.trimmed().isEmpty()) {
            arquivo.LOG(Gravidade::Impeditivo,
                        u"Código da Receitas "_s + l.texto(u"NOMRE") + u" "_s + u"não pode ser vazio!!!"_s,
                        u"Acesse o Menu Parametros, Opção Receitas de Dedução e efetue o relacionamento."_s);
        }
    });
    if (!completo)
        return;
    // Runs only after a complete first pass, so every listed code is known.
    confereNomes(arquivo, codigosListados);

    // The court's 917 headings, whether or not the database uses them.
    const QString pastaTabelas = CaminhoPadrao(u"TD"_s, p.ambiente);
    // The court table is kept in the shared state as cdsContaReceita and is reloaded from the file
    // on every call.
    db::RecordSet &tce = estado.cdsContaReceita;
    tce.close();
    tce.loadFromFile(localizaArquivo(pastaTabelas, kTabelaTce));
    // Only rows whose CODIGO begins with 917 take part in the second pass.
    tce.setFilter([](const db::RowView &row) { return row.text(u"CODIGO").startsWith(u"917"_s); });
    tce.open();
    for (tce.first(); !tce.eof(); tce.next()) {
        // Table rows keep their own NIVEL, padded to two characters, instead of a level computed
        // from the code.
        const Registro r{FormataCampo(u"I", tce.text(u"CODIGO"), 16), FormataCampo(u"S", tce.text(u"DESCRICAO"), 255),
                         FormataCampo(u"S", tce.text(u"TIPO"), 1),
                         FormataCampo(u"I", CompletaZeros(2, tce.text(u"NIVEL")), 2)};
        grava(arquivo, r);
        // Every 917 row joins the deduction list, after the database headings that start with 9.
        guardaDeducao(estado.cdsContas9, r);
        // A false avanca ends gera before the deduction list is saved and before finaliza.
        if (!arquivo.avanca())
            return; // the deduction file stays as it was
    }

    // Written whole or not at all: another workstation may be reading it.
    estado.cdsContas9.saveToFile(localizaArquivo(pastaTabelas, kListaDeducoes));
    // Clearing the filter leaves every row of the court table visible in the shared state.
    tce.clearFilter();
    arquivo.finaliza();
}

} // namespace

// The campos name no source column, because gera writes each value by position through gravaCampo;
// instrucoes lists the three statements gera runs.
const DefinicaoArquivo &arquivoContaReceita()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"ContaReceita"_s,
        .arquivo = u"ContaReceitaOrcamentaria.xml"_s,
        .campos = {
            {.elemento = u"idContaReceitaOrcamentaria"_s, .largura = 16, .formato = Formato::Inteiro},
            {.elemento = u"nome"_s, .largura = 255, .formato = Formato::Texto},
            {.elemento = u"tipoNivel"_s, .largura = 1, .formato = Formato::Texto},
            {.elemento = u"numeroNivel"_s, .largura = 2, .formato = Formato::Literal},
        },
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &p) { return QStringList{kListaVer, cabecalhos(p), kNomesConcorrentes}; },
    };
    return definicao;
}

} // namespace vedev
