/*
 * Declares the consolidated-debt file by element names and widths only, with no column, format or
 * value; generation and statements come from geraSemRegistros and semInstrucoes.
 */
#include "files/structure/DividaConsolidada.h"

#include "files/structure/SemRegistros.h"

using namespace Qt::StringLiterals;

namespace vedev {

const DefinicaoArquivo &arquivoDividaConsolidada()
{
    // Built once on the first call and returned by reference to every caller.
    static const DefinicaoArquivo definicao{
        .conjunto = u"DividaConsolidada"_s,
        .arquivo = u"DividaConsolidada.xml"_s,
        .campos = {
            {.elemento = u"tipo"_s, .largura = 2},
            {.elemento = u"documento"_s, .largura = 20},
            {.elemento = u"idcredor"_s, .largura = 14},
            {.elemento = u"data"_s, .largura = 10},
            {.elemento = u"valor"_s, .largura = 15},
            {.elemento = u"valorAmortizadoBimestral "_s, .largura = 15}, // the name ends in a blank
            {.elemento = u"valorAmortizado"_s, .largura = 15},
            {.elemento = u"valorCancelamento"_s, .largura = 15},
            {.elemento = u"valorReconhecido"_s, .largura = 15},
            {.elemento = u"saldoAtual"_s, .largura = 15},
        },
        .gera = &geraSemRegistros,
        .instrucoes = &semInstrucoes,
    };
    return definicao;
}

} // namespace vedev
