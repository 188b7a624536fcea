/*
 * Exposes a SessaoEdicao's rows as a flat Qt table whose columns are the window definition's grid
 * columns. Reads go through the session by field name. Edits go through vaiPara and then
 * defineValor, so the session stays the only holder of row state. The session's signals drive the
 * view: a reset brackets a model reset, a row change repaints that row, and a mode change
 * refreshes the headers and records that editing happened.
 */
#include "params/core/ModeloRegistros.h"

#include "base/Errors.h"
#include "base/Mensagem.h"

#include <QFont>

using namespace Qt::StringLiterals;

namespace vedev::params {

ModeloRegistros::ModeloRegistros(SessaoEdicao &sessao, QObject *parent)
    : QAbstractTableModel(parent), m_sessao(sessao), m_colunas(sessao.definicao().colunas)
{
    // beginResetModel and endResetModel must pair, so the session has to emit vaiReiniciar before
    // reiniciado each time.
    connect(&m_sessao, &SessaoEdicao::vaiReiniciar, this, [this] { beginResetModel(); });
    connect(&m_sessao, &SessaoEdicao::reiniciado, this, [this] { endResetModel(); });
    // A row index outside the current rows is ignored.
    connect(&m_sessao, &SessaoEdicao::valoresMudaram, this, [this](int linha) {
        if (linha >= 0 && linha < rowCount() && columnCount() > 0)
            emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
    });
    connect(&m_sessao, &SessaoEdicao::modoMudou, this, [this] {
        // Stays true once the session has been in edit mode, so the after-edit titles remain after
        // leaving it.
        m_editou = m_editou || m_sessao.emEdicao();
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    });
}

int ModeloRegistros::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_sessao.linhas();
}

int ModeloRegistros::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_colunas.size());
}

// Uses at(), which asserts when the column is out of range.
const ColunaGrade &ModeloRegistros::colunaGrade(int coluna) const { return m_colunas.at(coluna); }

db::Value ModeloRegistros::valor(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() >= m_colunas.size())
        return db::Value();
    // Maps the grid column to the session's column through the field name, so grid order need not
    // follow the query's field order.
    return m_sessao.valor(index.row(), m_sessao.coluna(m_colunas[index.column()].campo));
}

QVariant ModeloRegistros::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return valor(index).toString();
    return QVariant();
}

// A highlighted column gets a bold underlined font. The text is the edit title while editing, then
// the after-edit title once an edit has happened, otherwise the plain title.
QVariant ModeloRegistros::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_colunas.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const ColunaGrade &c = m_colunas[section];
    if (role == Qt::FontRole && c.destaque) {
        QFont f;
        f.setBold(true);
        f.setUnderline(true);
        return f;
    }
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (m_sessao.emEdicao() && !c.tituloEdicao.isEmpty())
        return c.tituloEdicao;
    return m_editou && !c.tituloAposEdicao.isEmpty() ? c.tituloAposEdicao : c.titulo;
}

Qt::ItemFlags ModeloRegistros::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell is editable only when the session is in edit mode, the window allows grid editing and
    // the column is marked editable.
    if (m_sessao.emEdicao() && m_sessao.definicao().editaNaGrade && m_colunas[index.column()].editavel)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloRegistros::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Rechecks flags, so a value set from code follows the same rule as a typed one.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Called from the views' event handling: a failure is shown here, never thrown on.
    try {
        if (!m_sessao.vaiPara(index.row()))
            return false;
        return m_sessao.defineValor(m_colunas[index.column()].campo, db::Value(value.toString()));
    } catch (const Error &e) {
        mostraMensagem(e.message(), u"Erro"_s, Icone::Erro);
    } catch (const std::exception &e) {
        mostraMensagem(QString::fromLocal8Bit(e.what()), u"Erro"_s, Icone::Erro);
    }
    return false;
}

} // namespace vedev::params
