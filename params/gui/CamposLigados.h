#pragma once
// Edit fields bound to the session's current row: they show its values, and
// what the user types goes to the row (checked when "Confirmar" is pressed).
// Enter or Down moves to the next field, Up to the previous one.
#include "params/core/SessaoEdicao.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace vedev::params {

class CamposLigados : public QObject {
    Q_OBJECT
public:
    explicit CamposLigados(SessaoEdicao &sessao, QObject *parent = nullptr);

    void liga(QLineEdit *e, const QString &campo);
    void liga(QComboBox *c, const QString &campo);
    void liga(QDateEdit *d, const QString &campo); // its minimum date stands for "no date"
    void liga(QPlainTextEdit *m, const QString &campo);

    // The control bound to a field (to focus it), or null.
    QWidget *controle(const QString &campo) const;
    // Shows the current row's values.
    void atualiza();
    // Takes what every enabled field holds into the row, however it got
    // there (before the row is written).
    void gravaConteudo();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    static constexpr int kPapelGuardado = Qt::UserRole + 1; // item added for a value not in the list
    static db::Value conteudo(QWidget *w);
    void mostraNaLista(QComboBox *c, const QString &texto);
    void digitado(const QString &campo, const db::Value &v);
    SessaoEdicao &m_sessao;
    QList<QPair<QPointer<QWidget>, QString>> m_campos;
    bool m_atualizando = false;
};

} // namespace vedev::params
