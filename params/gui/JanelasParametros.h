#pragma once
// The parameter windows by the caption of the main-window button that opens them.
#include "params/gui/ContextoParametros.h"

#include <QDialog>
#include <QStringList>
#include <memory>

namespace vedev::params {

// "Publ. RGF/RREO" and the seven buttons of the "Parâmetros" group.
const QStringList &botoesDeParametros();

// The window behind a button (null for a caption without one).
std::unique_ptr<QDialog> criaJanelaParametros(const QString &botao, ContextoParametros &ctx, QWidget *parent);

// Creates the window, centres it on `principal`, shows it modally and frees it.
void abreJanelaParametros(const QString &botao, ContextoParametros &ctx, QWidget *principal);

} // namespace vedev::params
