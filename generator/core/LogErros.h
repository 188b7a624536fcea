#pragma once
// The error log of a run (CdsLog): one row per problem found in the data,
// "Indicativo" or "Impeditivo", with the file being built and the correction
// to make; plus the severity of the file being built and of the whole run.
#include "db/RecordSet.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vedev {

enum class Gravidade : char {
    Indicativo = 'I', // the file is produced; the data should be corrected
    Impeditivo = 'E', // the gravest outcome of a run
};

// "Indicativo" / "Impeditivo".
QString textoGravidade(Gravidade tipo);

struct LinhaLog {
    QString arquivo;
    QString tipo;      // "Indicativo" or "Impeditivo"
    QString problema;
    QString correcao;
};

class LogErros {
public:
    // `registros`: the program-wide CdsLog, kept between runs; null: the log keeps its own.
    explicit LogErros(db::RecordSet *registros = nullptr);
    ~LogErros();
    LogErros(const LogErros &) = delete;
    LogErros &operator=(const LogErros &) = delete;

    // Start of a run: no severity, and the rows of the last run are gone.
    void iniciaExecucao();
    // A file starts: problems logged from now on belong to it.
    void iniciaArquivo(const QString &arquivo);
    // A file finished: its severity is cleared.
    void fechaArquivo() { m_erroArquivo = false; }

    void LOG(Gravidade tipo, const QString &problema, const QString &correcao);

    const QString &arquivo() const { return m_arquivo; }
    // Something was logged for the file being built, and the last type logged for it.
    bool erroArquivo() const { return m_erroArquivo; }
    Gravidade tipoArquivo() const { return m_tipoArquivo; }
    // Something was logged in this run; Impeditivo as soon as one impeditive
    // problem was logged, else the last type.
    bool erroGeral() const { return m_erroGeral; }
    Gravidade tipoGeral() const { return m_tipoGeral; }

    // Files of this run that could not be written (their impeditive row is in the log).
    void registraNaoGravado(const QString &arquivo) { m_naoGravados.append(arquivo); }
    const QStringList &naoGravados() const { return m_naoGravados; }

    // CdsLog: ARQUIVO (100), TIPOERRO (30), PROBLEMA (255), CORRECAO (255).
    db::RecordSet &registros() { return *m_registros; }
    const db::RecordSet &registros() const { return *m_registros; }

    // Told of every row as it is logged (vedev-gerar prints them).
    void defineOuvinte(std::function<void(const LinhaLog &)> ouvinte) { m_ouvinte = std::move(ouvinte); }

    // LOG_TCEAL.XML: the old file is deleted, then the rows are stored when
    // the log was ever opened. FileError when storing fails.
    void salva(const QString &arquivo) const;

private:
    std::unique_ptr<db::RecordSet> m_proprio;
    db::RecordSet *m_registros = nullptr;
    QString m_arquivo;
    bool m_erroArquivo = false;
    Gravidade m_tipoArquivo = Gravidade::Indicativo;
    bool m_erroGeral = false;
    Gravidade m_tipoGeral = Gravidade::Indicativo;
    QStringList m_naoGravados;
    std::function<void(const LinhaLog &)> m_ouvinte;
};

} // namespace vedev
