#pragma once
// "UnidadeOrcamentaria.xml": the budget units with the court's identifier.
namespace vedev {

class Gerador;
void gerarUnidade(Gerador &g);

} // namespace vedev
