#pragma once
// "InfoRemessa.xml": who sends the remittance, for which period, when.
namespace vedev {

class Gerador;
void gerarInfoRemessa(Gerador &g);

} // namespace vedev
