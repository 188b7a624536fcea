#pragma once
// One remittance file from start to finish: the
// status row, the empty record set, the rows walked with events, the row's bar
// and the cancel test, the problems logged against the file, and the writing.
// Leaving its scope without `finaliza` leaves the file unfinished, as a
// cancel does: no file and a row without status.
#include "generator/core/DefinicaoArquivo.h"
#include "generator/core/Execucao.h"

#include <functional>
#include <memory>

namespace vedev {

class ArquivoEmAndamento {
public:
    // The file started: its status row (nothing when the cancel flag is set)
    // and its record set recreated empty.
    ArquivoEmAndamento(Execucao &execucao, const DefinicaoArquivo &definicao);
    ~ArquivoEmAndamento();
    ArquivoEmAndamento(const ArquivoEmAndamento &) = delete;
    ArquivoEmAndamento &operator=(const ArquivoEmAndamento &) = delete;

    Execucao &execucao() { return m_execucao; }
    const ParametrosGeracao &parametros() const { return m_execucao.parametros(); }
    const DefinicaoArquivo &definicao() const { return m_definicao; }
    // The file's record set: its records, in the order they are appended.
    db::RecordSet &registros() { return m_registros; }
    bool cancelado() const { return m_execucao.cancelado(); }

    // The query routine for this file (Execucao::SQL): rows as they are fetched.
    db::Cursor &SQL(const QString &sql, bool filtro) { return m_execucao.SQL(sql, filtro); }
    db::Cursor &SQL(const Consulta &c) { return SQL(c.sql, c.filtraEntidade); }

    // The current row of `origem` as fields and checks see it.
    LinhaOrigem linha(const db::RecordSet &origem);

    // Appends a record and fills every field of the definition from the row
    // through FormataCampo (not posted).
    void preencheRegistro(const LinhaOrigem &linha);
    // Stores an already formatted value in the current record.
    void gravaCampo(const Campo &campo, const QString &formatado);
    void gravaCampo(int indiceCampo, const QString &formatado) { gravaCampo(m_definicao.campos.at(indiceCampo), formatado); }

    // Posts the current record and writes it to the file at once, so the
    // file's records are never all in memory (debug mode keeps them for its
    // copy). A generator that revisits its records (locate, order, sums)
    // posts on registros() instead and the file is written by finaliza.
    void posta();

    // Every row of `origem` as it is fetched: porLinha, then the row's bar,
    // pending events and the cancel test. False when the cancel flag stopped it.
    bool percorre(db::Cursor &origem, const std::function<void(const LinhaOrigem &)> &porLinha);
    // After one unit of work outside `percorre`: the row's bar, events, the
    // cancel test. False when cancelled.
    bool avanca();

    void LOG(Gravidade tipo, const QString &problema, const QString &correcao);

    // The file finished: debug copy, the XML written, the status row filled, the
    // overall bar advanced. Nothing when the cancel flag is set (false): the
    // file stays unfinished. `registros` is the count the row shows; -1: the
    // record set's rows.
    bool finaliza(int registros = -1);
    // A file that could not be built (what went wrong is in the log): its
    // row is filled with the log's status and no records, nothing is written
    // (the old file was removed at the start) and the overall bar advances.
    // Nothing when the cancel flag is set (false).
    bool finalizaSemGravar();
    bool finalizado() const { return m_finalizado; }

private:
    void preencheStatus(int registros, double kb, bool gravado, bool semRegistros);

    ArquivoXML &saida();

    Execucao &m_execucao;
    const DefinicaoArquivo &m_definicao;
    db::RecordSet &m_registros;
    std::unique_ptr<ArquivoXML> m_saida; // written under a temporary name until finaliza
    bool m_continuo = false;             // records written as posted (posta)
    int m_postados = 0;
    bool m_finalizado = false;
};

} // namespace vedev
