#pragma once
// The generator window: reference, entity and folder choices, the status list
// with a progress bar inside the row being built, the legend and the overall bar.
#include "generator/run/Gerador.h"
#include "generator/core/VisaoGeracao.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLineEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vedev {

class AguardeEscopo;

class TFrmGerador : public QWidget, public VisaoGeracao {
    Q_OBJECT
public:
    // `base` carries what outlives the window (the program's connection and
    // error log, environment, debug mode, the run-wide cancel flag); the
    // window adds itself as the view.
    explicit TFrmGerador(const ContextoGeracao &base, QWidget *parent = nullptr);
    ~TFrmGerador() override;

    bool executando() const { return m_executando; }
    Gerador &gerador() { return *m_gerador; }
    QProgressBar *barraDaLinha() const { return m_pb; }

    // Folder choice; tests replace the dialog.
    std::function<QString(QWidget *)> escolheDiretorio;

public slots:
    void sbClick();
    void RzBitBtn1Click();
    void RzBitBtn2Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

    // VisaoGeracao
    void habilitaEscolhas(bool habilitadas) override;
    void focaReferencia() override;
    void focaPasta() override;
    void escolhePasta() override;
    void limpaLista() override;
    void adicionaLinha(const QString &arquivo, const QString &tipoArquivo) override;
    void mostraBarraLinha(int total) override;
    void avancaBarraLinha() override;
    void mostraBarraLinhaOcupada() override;
    void preencheLinha(const QString &status, FiguraStatus figura, int registros,
                       const QString &data, const QString &tamanho) override;
    void encerraLinha(const QString &status) override;
    void defineTotalGeral(int total) override;
    void avancaGeral() override;
    void processaEventos() override;
    void instrucaoEmAndamento() override;
    void instrucaoTerminada() override;
    void mostraEspera(const QString &texto) override;
    void ocultaEspera() override;
    void mostraAguarde(const QString &texto, int maximo) override;
    void avancaAguarde(int passos) override;
    void fechaAguarde() override;
    void mostraRelatorioLog(const db::RecordSet &log) override;
    void mostraRelatorioVinculos(const db::RecordSet &erros) override;
    void mostraRelatorioReceitasNivel11(const db::RecordSet &receitas) override;

private:
    void FormShow();
    QWidget *montaLegenda();
    void ajustaColunas();
    // The window and, inside the main window, its MDI frame.
    void fechaJanela();
    void atualizaConferir(); // offered once a run wrote a folder, never during one
    void mostraResumo(Gerador::Resultado r);

    db::Connection &m_conexao;
    Ambiente m_ambiente;
    std::unique_ptr<Cancelamento> m_cancelamentoProprio;
    Cancelamento *m_cancelamento = nullptr;
    std::unique_ptr<Gerador> m_gerador;
    bool m_mostrada = false;
    bool m_executando = false;
    bool m_fecharAoTerminar = false;
    QTreeWidgetItem *m_ilst = nullptr;
    QProgressBar *m_pb = nullptr;
    // The row's bar as it was before a long statement turned it busy.
    struct BarraAntes { QProgressBar *barra = nullptr; bool visivel = false; int minimo = 0, maximo = 0, valor = 0; };
    BarraAntes m_barraAntes;
    QElapsedTimer m_ultimosEventos;
    std::unique_ptr<AguardeEscopo> m_espera; // the wait window while rows are held elsewhere

    // Widgets; their objectNames are the legacy component names (PnTitulo,
    // CbRef, CbEnt, EdtLocal, sb, lstArqs, p3, RzBitBtn1, RzBitBtn2).
    QLabel *m_titulo;
    QComboBox *m_referencias;
    QComboBox *m_entidades;
    QLineEdit *m_pasta;
    QToolButton *m_escolhePasta;
    QTreeWidget *m_arquivos;
    QProgressBar *m_progressoGeral;
    QLabel *m_resumo; // how the last run ended, after its message is gone
    QPushButton *m_gerar;
    QPushButton *m_cancelar;
    QPushButton *m_conferir; // the pre-flight of the last run's folder
    // The wait window of the generators, over the status list.
    QFrame *m_aguarde;
    QLabel *m_aguardeTexto;
    QProgressBar *m_aguardeProgresso;
};

} // namespace vedev
