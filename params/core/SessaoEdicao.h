#pragma once
// The common edit behaviour of the parameter windows, without widgets:
// browse and edit modes over one record set, "Alterar", "Inserir",
// "Confirmar", "Cancelar" and "Excluir", the required fields, the checks on
// typed values, and every write in a transaction of its own that is rolled
// back on failure, the user's edits kept so that nothing typed is lost.
// Messages go through the message facade.
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "params/core/DefinicaoJanela.h"

#include <QObject>

namespace vedev::params {

class SessaoEdicao : public QObject {
    Q_OBJECT
public:
    enum class Modo { Navegacao, Edicao };

    SessaoEdicao(db::Connection &conexao, DefinicaoJanela definicao, QObject *parent = nullptr);

    // Shows the messages for the text of an error the database raised while
    // writing (the program's database-error translation). Without one, a
    // window that translates shows the error's own text.
    using Tradutor = std::function<void(const QString &erro)>;
    void defineTradutor(Tradutor t) { m_tradutor = std::move(t); }

    const DefinicaoJanela &definicao() const { return m_def; }
    db::Connection &conexao() { return m_conexao; }
    const db::RecordSet &registros() const { return m_rs; }
    Modo modo() const { return m_modo; }
    bool emEdicao() const { return m_modo == Modo::Edicao; }

    // Reads the table afresh (browse mode, first row).
    void abre();
    bool alterar();
    bool inserir();
    // Writes the changes; true when they were committed.
    bool confirmar();
    // Writes what is pending (no required-field check, the mode kept): one
    // transaction, rolled back on failure with `mensagemErro` shown and the
    // changes kept. True when committed.
    bool gravaPendentes(const QString &mensagemErro);
    void cancelar();
    bool excluir();
    // Before the window closes: edits not yet written are discarded only
    // when the user agrees. True when the window may close.
    bool podeFechar();

    // Rows shown: the record set's visible rows, and the row being inserted last.
    int linhas() const;
    int linhaAtual() const; // -1 when there is none
    // Makes `linha` current, posting the row being edited; false when the
    // row being left is refused (its message shown).
    bool vaiPara(int linha);
    db::Value valor(int linha, int coluna) const;
    db::Value valor(const QString &campo) const; // of the current row
    int coluna(const QString &campo) const { return m_rs.fieldIndex(campo); }

    // A value the user typed or picked for the current row: checked, then
    // stored (the row goes into edit state). False when refused.
    bool defineValor(const QString &campo, const db::Value &valor);
    // A value typed in an edit field: stored now, checked by "Confirmar".
    bool digita(const QString &campo, const db::Value &valor);
    // A value the window itself sets (defaults, derived columns): not checked.
    void atribui(const QString &campo, const db::Value &valor);

    // A client-side filter and an order kept across readings (null/empty: none).
    void defineFiltro(db::RecordSet::Filter filtro);
    bool filtrado() const { return bool(m_filtro); }
    void ordena(const QString &campo);

    // Typed values or changes not yet written.
    bool temAlteracoes() const;
    // The required or checked field that stopped the last confirm or value.
    const QString &campoComFalha() const { return m_campoFalha; }

signals:
    void vaiReiniciar(); // rows are about to be added, removed or read again
    void reiniciado();
    void valoresMudaram(int linha);
    void atualMudou(int linha);
    void modoMudou();

private:
    struct Reinicio;
    void mudaModo(Modo m);
    bool posta();
    void falhaGravacao(const QString &erro, const QString &mensagem);
    void traduz(const QString &erro);
    void releMantendoLinha();
    std::optional<Mensagem> verifica(const QString &campo, const db::Value &v);
    bool verificaAlterados();

    db::Connection &m_conexao;
    DefinicaoJanela m_def;
    db::RecordSet m_rs;
    Modo m_modo = Modo::Navegacao;
    bool m_digitado = false;
    QString m_campoFalha;
    db::RecordSet::Filter m_filtro;
    Tradutor m_tradutor;
    QString m_ordem;
};

} // namespace vedev::params
