/*
 * Derives what a file definition implies: the XML element name, the layout for its record set, the
 * elements dropped when empty, and its statements. geraArquivo runs the default generation: one
 * query walked row by row, each row filled, checked and posted, then finished.
 */
#include "generator/core/DefinicaoArquivo.h"

#include "format/GravaXML.h"
#include "generator/core/ArquivoEmAndamento.h"

namespace vedev {

QString DefinicaoArquivo::elemento() const
{
    return NomeElemento(arquivo);
}

QList<CampoXml> DefinicaoArquivo::layout() const
{
    QList<CampoXml> r;
    r.reserve(campos.size());
    for (const Campo &c : campos)
        r.append(CampoXml{c.elemento, char(c.tipo), c.tipo == TipoCampo::Inteiro ? 0 : c.largura});
    return r;
}

QStringList DefinicaoArquivo::omitidosQuandoVazios() const
{
    QStringList r;
    for (const Campo &c : campos)
        if (c.omiteVazio)
            r.append(c.elemento);
    return r;
}

QStringList DefinicaoArquivo::todasInstrucoes(const ParametrosGeracao &p) const
{
    // instrucoes takes precedence over consulta. With neither, the list is empty.
    if (instrucoes)
        return instrucoes(p);
    if (consulta)
        return {consulta(p).sql};
    return {};
}

void geraArquivo(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    // A definition with its own gera builds the whole file itself.
    if (definicao.gera) {
        definicao.gera(execucao, definicao);
        return;
    }
    Q_ASSERT(definicao.consulta);
    ArquivoEmAndamento arquivo(execucao, definicao);
    db::Cursor &geral = arquivo.SQL(definicao.consulta(execucao.parametros()));
    const bool completo = arquivo.percorre(geral, [&](const LinhaOrigem &linha) {
        arquivo.preencheRegistro(linha);
        if (definicao.confere)
            definicao.confere(linha);
        arquivo.posta();
    });
    // An incomplete walk skips finaliza, so the file is left unfinished when arquivo goes out of
    // scope.
    if (completo)
        arquivo.finaliza();
}

} // namespace vedev
