#pragma once
// A parameter window as data: title, statement, the table it writes and its
// key, the grid's columns, the required fields with their messages, the
// checks on typed values, the pick lists behind function keys, and the few
// hooks where a window differs from the common edit behaviour.
#include "base/Mensagem.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vedev::params {

class SessaoEdicao;

struct ColunaGrade {
    QString titulo;
    QString campo;
    bool editavel = false;   // typed in the grid in edit mode
    QString tituloEdicao;    // title while editing (empty: the same)
    QString tituloAposEdicao; // title once an edit has ended (empty: the first one)
    int largura = 0;         // pixels; 0 = from the contents
    bool destaque = false;   // title bold and underlined
};

struct CampoObrigatorio {
    QString campo;
    QString mensagem;        // warning captioned "Atenção"
};

// A typed value is refused with the message it gives (nullopt: accepted).
using Verificador = std::function<std::optional<Mensagem>(const db::Value &valor, SessaoEdicao &sessao)>;

struct VerificacaoCampo {
    QString campo;
    Verificador verifica;
};

// Which pick window a function key opens and where its choice goes.
struct TeclaEscolha {
    int tecla = 0;           // Qt::Key
    int tag = -1;            // fixed code list (ListasCodigos.h); -1: the window's own pick
    QString campoDestino;
    bool comoInteiro = false; // "05" stored as 5
};

struct DefinicaoJanela {
    QString nome;            // the window's class name, used as objectName
    QString titulo;          // title bar text
    QString legenda;         // window caption; empty: "VED-EV (Vrs. <version>)"
    QString sql;
    // Fills the rows instead of the statement (in-memory lists, files).
    std::function<void(db::Connection &, db::RecordSet &)> carrega;
    QString tabela;          // update table
    QStringList chave;
    QStringList gravaveis;   // columns written (empty: all)
    QList<ColunaGrade> colunas;
    QList<CampoObrigatorio> obrigatorios; // checked in this order
    QList<VerificacaoCampo> verificacoes;
    QList<TeclaEscolha> teclas;

    // Actions offered in the action bar.
    bool inserir = false;
    bool alterar = true;
    bool excluir = false;
    bool imprimir = true;
    bool editaNaGrade = false;

    // "Alterar"/"Excluir" with no current row say so instead of doing nothing.
    bool avisaSemRegistro = true;
    // Refused writes go through the database-error translation first.
    bool traduzErros = false;
    QString mensagemGravar = QStringLiteral("Erro ao Gravar");
    // After a write, the table is read again (the current row kept).
    bool releAposGravar = false;
    // "Cancelar" reads the table again instead of undoing in memory.
    bool releAoCancelar = false;

    // Hooks (all optional).
    std::function<bool(SessaoEdicao &)> podeAlterar;  // may show its refusal
    std::function<bool(SessaoEdicao &)> podeExcluir;
    std::function<void(SessaoEdicao &)> aoInserir;    // the window's defaults
    std::function<void(SessaoEdicao &)> antesDeGravar; // completes the row being written
    std::function<void(SessaoEdicao &, const QString &campo)> aoDigitar; // after a value was taken
    std::function<QString(SessaoEdicao &)> rotuloEscolha; // the current row as a pick window names it
};

} // namespace vedev::params
