#pragma once
// The grid's model over an edit session: one row per row of the record set
// (and the row being inserted), one column per column of the window's
// definition. Editable where the window types in the grid, in edit mode.
#include "params/core/SessaoEdicao.h"

#include <QAbstractTableModel>

namespace vedev::params {

class ModeloRegistros : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloRegistros(SessaoEdicao &sessao, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    SessaoEdicao &sessao() const { return m_sessao; }
    const ColunaGrade &colunaGrade(int coluna) const;
    // The record set's value behind a cell (null outside the rows).
    db::Value valor(const QModelIndex &index) const;

private:
    SessaoEdicao &m_sessao;
    QList<ColunaGrade> m_colunas;
    bool m_editou = false;
};

} // namespace vedev::params
