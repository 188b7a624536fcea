#pragma once
// The run as a file generator sees it: the read-only parameters, the run's
// state, the connection, the view, the error log and the cancel flag, plus
// the query routine `SQL` and the file type of the current block.
#include "base/Cancelamento.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "generator/core/EstadoGeracao.h"
#include "generator/core/LogErros.h"
#include "generator/core/ParametrosGeracao.h"
#include "generator/core/VisaoGeracao.h"

#include <QHash>
#include <QString>
#include <memory>

namespace vedev {

// The remittance record sets, one per file, kept between runs.
class ConjuntosRemessa {
public:
    db::RecordSet &conjunto(const QString &nome);
private:
    QHash<QString, std::shared_ptr<db::RecordSet>> m_conjuntos;
};

struct ServicosExecucao {
    db::Connection *conexao = nullptr;
    VisaoGeracao *visao = nullptr;
    const Cancelamento *cancelamento = nullptr;
    LogErros *log = nullptr;
    EstadoGeracao *estado = nullptr;
    ConjuntosRemessa *conjuntos = nullptr;
    int limiteEspera = 60;   // seconds a row held by another user is waited for
    bool depuracao = false;  // debug copies of every finished record set
    QString pastaDepuracao;  // ends with a separator
};

class Execucao {
public:
    // The connection's reads share one snapshot while the run lives.
    Execucao(const ParametrosGeracao &parametros, const ServicosExecucao &servicos);
    ~Execucao();
    Execucao(const Execucao &) = delete;
    Execucao &operator=(const Execucao &) = delete;

    const ParametrosGeracao &parametros() const { return m_parametros; }
    EstadoGeracao &estado() { return *m_servicos.estado; }
    db::Connection &conexao() { return *m_servicos.conexao; }
    VisaoGeracao &visao() { return *m_servicos.visao; }
    LogErros &log() { return *m_servicos.log; }
    bool cancelado() const { return m_servicos.cancelamento->ativo(); }
    const Cancelamento &cancelamento() const { return *m_servicos.cancelamento; }
    int limiteEspera() const { return m_servicos.limiteEspera; }
    bool depuracao() const { return m_servicos.depuracao; }
    const QString &pastaDepuracao() const { return m_servicos.pastaDepuracao; }

    // The file type the status list shows for files of the current block.
    const QString &tipoArquivo() const { return m_tipoArquivo; }
    void defineTipoArquivo(const QString &tipo) { m_tipoArquivo = tipo; }

    db::RecordSet &conjunto(const QString &nome) { return m_servicos.conjuntos->conjunto(nome); }

    // The query routine: the statement's rows as they are fetched, never the
    // whole result (the previous statement's cursor ends here). With `filtro`
    // and an entity other than 0 only the entity's rows (column EMPRESA):
    // filtered by the statement itself (instrucaoPorEntidade) when the engine
    // takes it so, else on each row as it comes. The row count is known only
    // at the end: the current file's bar shows as busy.
    db::Cursor &SQL(const QString &sql, bool filtro);
    // Ends the last statement of the query routine (its transaction with it).
    void encerraSQL() { m_cdsGeral.reset(); }

private:
    const ParametrosGeracao &m_parametros;
    ServicosExecucao m_servicos;
    QString m_tipoArquivo;
    std::unique_ptr<db::Cursor> m_cdsGeral;
};

// The statement kept word for word inside a derived table filtered by its
// EMPRESA column, the entity as its one parameter.
QString instrucaoPorEntidade(const QString &sql);

// The same rows as the query routine gives for `sql` and `entidade`
// (0: unfiltered): in the statement when the engine takes it, else filtered
// as they come. `noEnunciado` (when given) tells which way was taken.
std::unique_ptr<db::Cursor> abreFiltrado(db::Connection &conexao, const QString &sql, bool filtro,
                                         qint64 entidade, bool *noEnunciado = nullptr);

} // namespace vedev
