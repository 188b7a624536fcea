#pragma once
// The parameter windows' grid: a table over a session's model, whole rows in
// browse mode and editable cells in edit mode, rows painted by their record
// number, the function keys passed on (also from inside a cell being typed).
#include "params/core/ModeloRegistros.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

namespace vedev::params {

// How a cell is painted: background, text colour and boldness; a window's
// painter may change what the common rule decided.
struct PinturaCelula {
    QColor fundo;
    QColor texto = Qt::black;
    bool negrito = false;
};

class GradeParametros : public QTableView {
    Q_OBJECT
public:
    explicit GradeParametros(ModeloRegistros &modelo, QWidget *parent = nullptr);

    ModeloRegistros &modelo() const { return m_modelo; }
    // Browse: whole rows, read-only. Edit: cells typed in place.
    void modoEdicao(bool edicao);
    // Writes the cell being typed into the model (before "Confirmar").
    void gravaEditor();
    // Drops the cell being typed (before "Cancelar").
    void descartaEditor();

    // Common rule: odd record numbers on `impar`, even ones on `par`, the
    // selected or focused cell on `selecionada`; then the window's painter.
    QColor impar, par, selecionada;
    std::function<void(const QModelIndex &, bool selecionada, PinturaCelula &)> pinta;

signals:
    void teclaFuncao(int tecla);
    void confirmaLinha(); // double click or Enter in browse mode

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyboardSearch(const QString &busca) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    friend class DelegadoGrade;
    void sincroniza();
    void alargaParaTitulos();
    ModeloRegistros &m_modelo;
    QPointer<QWidget> m_editor;
};

} // namespace vedev::params
