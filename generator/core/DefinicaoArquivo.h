#pragma once
// A remittance file declared as data: its record element and file name, its
// fields (element, width, where the raw value comes from, FormataCampo kind
// and size), the statement of each reference with its entity-filter flag, the
// check made on each row and the rule for which records are written. The one
// generation loop (geraArquivo) runs every definition; a file that needs
// several passes or side files gives its own `gera`, built on
// ArquivoEmAndamento.
#include "db/RecordSet.h"
#include "format/GravaXML.h"
#include "format/LayoutXml.h"
#include "generator/core/LogErros.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vedev {

struct ParametrosGeracao;
struct EstadoGeracao;
class ArquivoEmAndamento;
class Execucao;

// FormataCampo kinds; Literal stores the raw value as it is.
enum class Formato : char { Data = 'D', Valor = 'V', Texto = 'S', Inteiro = 'I', Literal = 0 };

// Type of the record-set field behind an element.
enum class TipoCampo : char { Texto = 'S', Inteiro = 'I' };

// The current row of a file's statement, as a field's value or a check sees it.
struct LinhaOrigem {
    const db::RecordSet &linha; // the statement's result, on the current row
    const ParametrosGeracao &parametros;
    EstadoGeracao &estado;
    ArquivoEmAndamento &arquivo;

    QString texto(QStringView coluna) const { return linha.text(coluna); }
    const db::Value &valor(QStringView coluna) const { return linha.value(coluna); }
    void LOG(Gravidade tipo, const QString &problema, const QString &correcao) const;
};

using ValorCampo = std::function<QString(const LinhaOrigem &)>;
using ConfereLinha = std::function<void(const LinhaOrigem &)>;

struct Campo {
    QString elemento;                 // element name of the record
    int largura = 20;                 // width of the record-set field (text is cut to it)
    Formato formato = Formato::Texto; // FormataCampo kind
    int tamanho = -1;                 // FormataCampo size; -1: the width
    QString coluna = {};              // column of the statement's row holding the raw value
    ValorCampo valor = {};            // raw value computed from the row, when no column gives it
    TipoCampo tipo = TipoCampo::Texto;
    bool omiteVazio = false;          // an empty value leaves the element out of its record

    int tamanhoFormato() const { return tamanho >= 0 ? tamanho : largura; }
};

// The statement of a reference and whether the query routine filters its rows
// by the chosen entity (column EMPRESA).
struct Consulta {
    QString sql;
    bool filtraEntidade = true;
};

struct DefinicaoArquivo {
    QString conjunto;           // record set name ("Orgao")
    QString arquivo;            // file name ("Orgao.xml"); the record element is its name without ".xml"
    QList<Campo> campos;
    // The statement for the run's reference (the shared loop runs it).
    std::function<Consulta(const ParametrosGeracao &)> consulta = {};
    // Called once per row after its record is filled, before it is posted.
    ConfereLinha confere = {};
    // Which records the file carries; empty: all. The filter stays on the record set afterwards.
    RegraRegistros registrosGravados = {};
    // A file that is not one record per row of one statement builds itself here.
    std::function<void(Execucao &, const DefinicaoArquivo &)> gera = {};
    // Every statement the file may send for the reference, for the schema check;
    // empty: the one of `consulta`.
    std::function<QStringList(const ParametrosGeracao &)> instrucoes = {};

    QString elemento() const;
    QList<CampoXml> layout() const;
    QStringList omitidosQuandoVazios() const;
    // `instrucoes`, or the statement of `consulta`.
    QStringList todasInstrucoes(const ParametrosGeracao &p) const;
};

// The shared loop: start the file, run the statement through the query
// routine, fill one record per row through FormataCampo, check, post, advance
// the row's bar, test the cancel flag, finish the file. A definition with its
// own `gera` runs that instead.
void geraArquivo(Execucao &execucao, const DefinicaoArquivo &definicao);

} // namespace vedev
