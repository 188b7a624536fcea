#pragma once
// "MetaFiscalAnexoI.xml": the eight annual fiscal targets of LDOMETAS.XML.
namespace vedev {

class Gerador;
void gerarMetasFiscaisAnexoI(Gerador &g);

} // namespace vedev
