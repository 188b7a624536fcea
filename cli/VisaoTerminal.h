#pragma once
// The terminal as the run's view: one line per finished file on standard
// output, messages, waits and the file's progress on standard error (the
// progress bar only on a terminal), the error-log report as PDF when asked.
#include "db/RecordSet.h"
#include "generator/core/VisaoGeracao.h"

#include <QString>

namespace vedev {

// A text on standard error, its "\r" as line breaks.
void escreveErro(const QString &texto);

class VisaoTerminal : public VisaoGeracao {
public:
    explicit VisaoTerminal(QString relatorio);

    void limpaLista() override;
    void adicionaLinha(const QString &arquivo, const QString &) override;
    void mostraBarraLinha(int total) override;
    void mostraBarraLinhaOcupada() override;
    void avancaBarraLinha() override;
    void preencheLinha(const QString &status, FiguraStatus, int registros, const QString &, const QString &tamanho) override;
    void encerraLinha(const QString &status) override;
    void defineTotalGeral(int total) override;
    void mostraEspera(const QString &texto) override;
    void avancaGeral() override;
    // The wait window's text, once per change ("Aguarde" alone says nothing new).
    void mostraAguarde(const QString &texto, int) override;
    void fechaAguarde() override;

    void mostraRelatorioLog(const db::RecordSet &log) override;
    void mostraRelatorioVinculos(const db::RecordSet &erros) override;
    void mostraRelatorioReceitasNivel11(const db::RecordSet &receitas) override;

    // The error-log report as PDF, when asked for; once per run.
    void gravaRelatorio(const db::RecordSet &log);
    bool relatorioGravado() const;
    void apaga();

private:
    void desenha();

    QString m_relatorio;
    bool m_barra;
    bool m_desenhada = false;
    bool m_relatorioGravado = false;
    QString m_arquivo;
    QString m_aguarde;
    int m_total = 0, m_feitos = 0, m_totalGeral = 0, m_geral = 0;
};

} // namespace vedev
