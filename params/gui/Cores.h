#pragma once
// The parameter windows' colours, given as the suite gives them (Windows
// colour values: 0x00BBGGRR).
#include <QColor>

namespace vedev::params {

inline QColor corWindows(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

inline const QColor kFundoJanela = corWindows(14215660);
inline const QColor kTituloInicio = corWindows(8421440);
inline const QColor kTituloFim = corWindows(10987091);
inline const QColor kCampoDesabilitado = corWindows(15263976);
inline const QColor kGradeBege = corWindows(15134703);
inline const QColor kLinhaPar = corWindows(15726583);
inline const QColor kCelulaSelecionada = corWindows(10280695);
inline const QColor kCodigoInvalido = corWindows(8421631);
inline const QColor kVerdeDinheiro = corWindows(0xC0DCC0);
inline const QColor kVermelho = QColor(255, 0, 0);

} // namespace vedev::params
