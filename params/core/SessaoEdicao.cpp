/*
 * SessaoEdicao drives one record set through browse and edit modes. Changes that add, remove or
 * reread rows are wrapped in a Reinicio, which emits vaiReiniciar and then reiniciado. Typed
 * values reach the row through defineValor, digita or atribui. posta, gravaPendentes and excluir
 * write the row, and each failure is reported through falhaGravacao or traduz. The filter and
 * order are kept in members so that every abre applies them again, and m_digitado together with
 * the record set's change count decides what temAlteracoes reports.
 */
#include "params/core/SessaoEdicao.h"

#include "base/Errors.h"
#include "base/Mensagem.h"

using namespace Qt::StringLiterals;

namespace vedev::params {

namespace {

// A row has values not yet posted exactly when the record set is in Edit or Insert state.
bool editando(const db::RecordSet &rs)
{
    return rs.state() == db::RecordSet::State::Edit || rs.state() == db::RecordSet::State::Insert;
}

} // namespace

// Brackets a change of the rows for the models watching the session.
struct SessaoEdicao::Reinicio {
    // The destructor emits reiniciado even when an exception leaves the scope, so watchers always
    // receive both signals as a pair.
    explicit Reinicio(SessaoEdicao &s) : m_s(s) { emit m_s.vaiReiniciar(); }
    ~Reinicio() { emit m_s.reiniciado(); }
    Reinicio(const Reinicio &) = delete;
    Reinicio &operator=(const Reinicio &) = delete;
    SessaoEdicao &m_s;
};

SessaoEdicao::SessaoEdicao(db::Connection &conexao, DefinicaoJanela definicao, QObject *parent)
    : QObject(parent), m_conexao(conexao), m_def(std::move(definicao)), m_rs(m_def.nome)
{
}

// The mode changes only after the bracket closes, so listeners of modoMudou already see the
// reloaded rows.
void SessaoEdicao::abre()
{
    {
        Reinicio r_(*this);
        if (m_def.carrega)
            m_def.carrega(m_conexao, m_rs);
        else
            m_conexao.query(m_def.sql, m_rs);
        // The update table is registered again after each load, and the kept filter and order are
        // applied again.
        if (!m_def.tabela.isEmpty())
            m_rs.setUpdateTable(m_def.tabela, m_def.chave, {m_def.gravaveis, true});
        if (m_filtro)
            m_rs.setFilter(m_filtro);
        if (!m_ordem.isEmpty())
            m_rs.setOrderBy(m_ordem);
        m_digitado = false;
    }
    mudaModo(Modo::Navegacao);
}

void SessaoEdicao::mudaModo(Modo m)
{
    if (m_modo == m)
        return;
    m_modo = m;
    emit modoMudou();
}

int SessaoEdicao::linhas() const
{
    if (!m_rs.isActive())
        return 0;
    // The row being inserted counts as an extra last row: 5 records plus an insert give 6 rows,
    // with current row 5.
    return m_rs.recordCount() + (m_rs.state() == db::RecordSet::State::Insert ? 1 : 0);
}

int SessaoEdicao::linhaAtual() const
{
    if (!m_rs.isActive())
        return -1;
    if (m_rs.state() == db::RecordSet::State::Insert)
        return m_rs.recordCount();
    // recNo counts from 1 and rows count from 0.
    return m_rs.recNo() - 1;
}

db::Value SessaoEdicao::valor(int linha, int coluna) const
{
    if (linha < 0 || linha >= linhas() || coluna < 0 || coluna >= m_rs.fieldCount())
        return db::Value();
    // The current row under edit shows its buffered values, not the stored ones.
    if (editando(m_rs) && linha == linhaAtual())
        return m_rs.value(coluna);
    return m_rs.at(linha, coluna);
}

db::Value SessaoEdicao::valor(const QString &campo) const
{
    const int c = m_rs.fieldIndexOrThrow(campo);
    return valor(linhaAtual(), c);
}

// An insert is posted inside a bracket because posting places the new row among the others and
// changes its position.
bool SessaoEdicao::posta()
{
    if (!editando(m_rs))
        return true;
    const bool insercao = m_rs.state() == db::RecordSet::State::Insert;
    try {
        if (insercao) {
            Reinicio r_(*this);
            m_rs.post();
        } else {
            m_rs.post();
        }
        return true;
    } catch (const DatasetError &e) {
        if (m_def.traduzErros)
            traduz(e.message());
        else
            mostraMensagem(e.message(), u"Erro"_s, Icone::Erro);
        return false;
    }
}

// Posts the row being left, then steps one record at a time from the current row: going from row 2
// to row 5 takes three next calls. The result is false if bof or eof stopped the stepping short.
bool SessaoEdicao::vaiPara(int linha)
{
    if (linha == linhaAtual())
        return true;
    if (linha < 0 || linha >= linhas() || !posta())
        return false;
    int atual = linhaAtual();
    if (atual < 0)
        return false;
    while (atual < linha && !m_rs.eof()) {
        m_rs.next();
        ++atual;
    }
    while (atual > linha && !m_rs.bof()) {
        m_rs.prior();
        --atual;
    }
    emit atualMudou(linhaAtual());
    return linhaAtual() == linha;
}

bool SessaoEdicao::alterar()
{
    if (linhaAtual() < 0 || m_rs.isEmpty()) {
        if (m_def.avisaSemRegistro)
            mostraMensagem(u"Não há registros para Alterar!!!"_s, u"Erro"_s, Icone::Aviso);
        return false;
    }
    // The window's own permission hook can refuse silently.
    if (m_def.podeAlterar && !m_def.podeAlterar(*this))
        return false;
    m_rs.edit();
    mudaModo(Modo::Edicao);
    return true;
}

bool SessaoEdicao::inserir()
{
    if (!m_def.inserir || !posta())
        return false;
    {
        // The appended row and the defaults set by aoInserir both happen inside the bracket, so
        // models rebuild once and with those defaults.
        Reinicio r_(*this);
        m_rs.append();
        if (m_def.aoInserir)
            m_def.aoInserir(*this);
    }
    mudaModo(Modo::Edicao);
    return true;
}

// Order: required fields of the current row, checks on changed fields, the antesDeGravar hook,
// then the write. Browse mode and the reread come only after a commit.
bool SessaoEdicao::confirmar()
{
    m_campoFalha.clear();
    if (linhaAtual() >= 0) {
        // The first required field that is blank after trimming stops the confirm and is recorded
        // for campoComFalha.
        for (const CampoObrigatorio &o : std::as_const(m_def.obrigatorios)) {
            if (valor(o.campo).toString().trimmed().isEmpty()) {
                m_campoFalha = o.campo;
                mostraMensagem(o.mensagem, u"Atenção"_s, Icone::Aviso);
                return false;
            }
        }
    }
    if (!verificaAlterados())
        return false;
    if (m_def.antesDeGravar && editando(m_rs))
        m_def.antesDeGravar(*this);
    if (!gravaPendentes(m_def.mensagemGravar))
        return false;
    m_digitado = false;
    mudaModo(Modo::Navegacao);
    if (m_def.releAposGravar)
        releMantendoLinha();
    return true;
}

bool SessaoEdicao::gravaPendentes(const QString &mensagemErro)
{
    try {
        Reinicio r_(*this); // posting an inserted row places it among the others
        db::Transaction t(m_conexao);
        m_rs.post();
        // applyUpdates runs only when the record set holds pending changes.
        if (m_rs.changeCount() > 0)
            m_conexao.applyUpdates(m_rs);
        t.commit();
        return true;
    } catch (const Error &e) {
        // The transaction has been rolled back; the changes stay pending.
        falhaGravacao(e.message(), mensagemErro);
        return false;
    }
}

void SessaoEdicao::traduz(const QString &erro)
{
    if (m_tradutor)
        m_tradutor(erro);
    else
        mostraMensagem(erro, u"Erro"_s, Icone::Erro);
}

// With translation on, both the translated error and a non-empty generic message are shown.
void SessaoEdicao::falhaGravacao(const QString &erro, const QString &mensagem)
{
    if (m_def.traduzErros)
        traduz(erro);
    if (!mensagem.isEmpty())
        mostraMensagem(mensagem, u"Erro"_s, Icone::Erro);
}

// Saves the key values of the current row, rereads, then moves to the first row whose key columns
// all compare equal. If no row matches, the position stays where abre left it.
void SessaoEdicao::releMantendoLinha()
{
    const int atual = linhaAtual();
    QList<db::Value> chave;
    for (const QString &k : std::as_const(m_def.chave))
        chave.append(atual >= 0 ? valor(k) : db::Value());
    abre();
    if (atual < 0)
        return;
    QList<int> colunas;
    for (const QString &k : std::as_const(m_def.chave))
        colunas.append(m_rs.fieldIndexOrThrow(k));
    for (int i = 0; i < m_rs.recordCount(); ++i) {
        bool igual = true;
        for (int k = 0; k < colunas.size() && igual; ++k)
            igual = m_rs.at(i, colunas[k]) == chave[k];
        if (igual) {
            vaiPara(i);
            return;
        }
    }
}

void SessaoEdicao::cancelar()
{
    // Windows flagged releAoCancelar read the table again instead of discarding the pending
    // updates.
    if (m_def.releAoCancelar) {
        abre();
        return;
    }
    {
        Reinicio r_(*this);
        m_rs.cancelUpdates();
        m_digitado = false;
    }
    mudaModo(Modo::Navegacao);
}

bool SessaoEdicao::excluir()
{
    if (linhaAtual() < 0 || m_rs.isEmpty()) {
        mostraMensagem(u"Não há registros para Excluir!!!"_s, u"Erro"_s, Icone::Aviso);
        return false;
    }
    if (m_def.podeExcluir && !m_def.podeExcluir(*this))
        return false;
    // The question defaults to Nao, so dismissing it keeps the row.
    if (mostraMensagem(u"Deseja realmente excluir o Registro?"_s, u"Aviso"_s, Icone::Pergunta, Sim | Nao, Nao) != Sim)
        return false;
    try {
        Reinicio r_(*this);
        db::Transaction t(m_conexao);
        m_rs.remove();
        m_conexao.applyUpdates(m_rs);
        t.commit();
    } catch (const Error &e) {
        {
            Reinicio r_(*this);
            // This runs in its own bracket because the removed row reappears in the model.
            m_rs.cancelUpdates(); // the row comes back as it was
        }
        falhaGravacao(e.message(), u"Erro ao Excluir o Registro!!!"_s);
        return false;
    }
    m_digitado = false;
    mudaModo(Modo::Navegacao);
    return true;
}

bool SessaoEdicao::podeFechar()
{
    // In edit mode with no changes, the window closes after a silent cancel.
    if (m_modo != Modo::Edicao && !temAlteracoes())
        return true;
    if (temAlteracoes()
        && mostraMensagem(u"Existem alterações que não foram gravadas.\rDeseja descartá-las?"_s, u"Atenção"_s,
                          Icone::Pergunta, Sim | Nao, Nao)
               != Sim)
        return false;
    cancelar();
    return true;
}

bool SessaoEdicao::defineValor(const QString &campo, const db::Value &v)
{
    m_campoFalha.clear();
    if (m_modo != Modo::Edicao || linhaAtual() < 0)
        return false;
    // The checks run before the value is stored, so a refused value never reaches the row.
    if (const std::optional<Mensagem> recusa = verifica(campo, v)) {
        m_campoFalha = campo;
        mostraMensagem(*recusa);
        return false;
    }
    return digita(campo, v);
}

// Every check registered for the field, matched without regard to case, runs in order, and the
// first refusal is returned.
std::optional<Mensagem> SessaoEdicao::verifica(const QString &campo, const db::Value &v)
{
    for (const VerificacaoCampo &c : std::as_const(m_def.verificacoes)) {
        if (c.campo.compare(campo, Qt::CaseInsensitive) != 0)
            continue;
        if (std::optional<Mensagem> recusa = c.verifica(v, *this))
            return recusa;
    }
    return std::nullopt;
}

// The checked fields of the row being written whose values changed.
bool SessaoEdicao::verificaAlterados()
{
    if (!editando(m_rs))
        return true;
    const bool insercao = m_rs.state() == db::RecordSet::State::Insert;
    for (const VerificacaoCampo &c : std::as_const(m_def.verificacoes)) {
        const int col = m_rs.fieldIndexOrThrow(c.campo);
        const db::Value &v = m_rs.value(col);
        // When editing an existing row, fields equal to the stored row are skipped; on an insert
        // every checked field is verified.
        if (!insercao && v == m_rs.at(m_rs.recNo() - 1, col))
            continue;
        if (const std::optional<Mensagem> recusa = c.verifica(v, *this)) {
            m_campoFalha = c.campo;
            mostraMensagem(*recusa);
            return false;
        }
    }
    return true;
}

bool SessaoEdicao::digita(const QString &campo, const db::Value &v)
{
    m_campoFalha.clear();
    if (m_modo != Modo::Edicao || linhaAtual() < 0)
        return false;
    try {
        atribui(campo, v);
    } catch (const ConversionError &) {
        m_campoFalha = campo;
        mostraMensagem(u"\""_s + v.toString() + u"\" não é um valor válido para este campo."_s, u"Atenção"_s,
                       Icone::Aviso);
        return false;
    }
    m_digitado = true;
    if (m_def.aoDigitar)
        m_def.aoDigitar(*this, campo);
    return true;
}

void SessaoEdicao::atribui(const QString &campo, const db::Value &v)
{
    // Outside the Edit and Insert states, a non-empty record set starts editing its current row.
    if (!editando(m_rs)) {
        if (m_rs.isEmpty())
            return; // editing never adds a row
        m_rs.edit();
    }
    m_rs.setValue(campo, v);
    emit valoresMudaram(linhaAtual());
}

void SessaoEdicao::defineFiltro(db::RecordSet::Filter filtro)
{
    // The bracket surrounds the change because the visible rows change; the filter is stored even
    // while the record set is closed, so that abre applies it.
    Reinicio r_(*this);
    m_filtro = std::move(filtro);
    if (!m_rs.isActive())
        return;
    if (m_filtro)
        m_rs.setFilter(m_filtro);
    else
        m_rs.clearFilter();
}

void SessaoEdicao::ordena(const QString &campo)
{
    Reinicio r_(*this);
    m_ordem = campo;
    if (m_rs.isActive())
        m_rs.setOrderBy(campo);
}

bool SessaoEdicao::temAlteracoes() const
{
    // An insert still in progress counts as a change even before anything is typed.
    return m_digitado || m_rs.changeCount() > 0 || m_rs.state() == db::RecordSet::State::Insert;
}

} // namespace vedev::params
