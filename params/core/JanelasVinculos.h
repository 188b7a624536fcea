#pragma once
// The court resource codes: the link window, the court-code table with its
// sub-groups, and their pick lists.
#include "params/core/DefinicaoJanela.h"

namespace vedev::params {

class SessaoEdicao;

DefinicaoJanela definicaoVinculo(int ano);     // TFrmVinculo, "Vinculo VED/EV"
DefinicaoJanela definicaoListaVinculo(int ano); // TFrmListaVinculo: the year's court codes
DefinicaoJanela definicaoCadVinculo(int ano);  // TFrmCadVinculo, "Cad. Vinculo"
DefinicaoJanela definicaoCadSubGrupo();        // TFrmCadSubGrupo
DefinicaoJanela definicaoLocSubGrupo();        // TFrmLocSubGrupo
DefinicaoJanela definicaoLocGrupo();           // TFrmLocGrupo

// The court code chosen for a link is refused when it must be broken down first.
bool desdobroProibido(const QString &desdobro);
extern const QString kMensagemDesdobroXXX;

// Why a group/sub-group pair cannot be given to a court code (nullopt: it can).
std::optional<Mensagem> recusaSubGrupo(const QString &desdobra, const QString &subgrupo);

// "Classificar Contas": each code's five chart accounts found in the court's
// chart by its group, sub-group and breakdown; the empty ones only, or every
// one when `sobrescrever`. Written in one transaction; on success the table is
// read again and the success message shown. True when written.
bool classificaContas(SessaoEdicao &sessao, bool sobrescrever);

} // namespace vedev::params
