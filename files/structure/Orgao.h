#pragma once
// "Orgao.xml": the organs (the entities of TABEMPRESA).
namespace vedev {

class Gerador;
void gerarOrgao(Gerador &g);

} // namespace vedev
