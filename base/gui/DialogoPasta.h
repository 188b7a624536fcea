#pragma once
// The folder choice: a tree of folders (hidden ones shown) opened on the
// folder already typed, with "Ok", "Cancelar", "Nova Pasta" and "Deletar
// Pasta"; the last two also in the tree's context menu.
#include <QDialog>

class QFileSystemModel;
class QPushButton;
class QTreeView;

namespace vedev {

class DialogoPasta : public QDialog {
    Q_OBJECT
public:
    DialogoPasta(const QString &titulo, const QString &inicial, QWidget *parent = nullptr);

    // The folder selected, with a separator at the end; empty when none.
    QString pastaEscolhida() const;
    void selecionaPasta(const QString &pasta);

    // "Nova Pasta": asks the name (or takes `nome`) and creates it inside the
    // selected folder, which it then selects. False when nothing was created.
    bool novaPasta(const QString &nome = QString());
    // "Deletar Pasta": asks first; only an empty folder goes. False when nothing was removed.
    bool deletaPasta();

private:
    QString selecionada() const;

    QFileSystemModel *m_modelo;
    QTreeView *m_arvore;
    QPushButton *m_ok;
};

} // namespace vedev
