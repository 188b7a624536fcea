#include "files/structure/InfoRemessa.h"

#include "format/Formata.h"
#include "generator/core/GeracaoArquivo.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace vedev {

void gerarInfoRemessa(Gerador &g)
{
    static const ArquivoRemessa arquivo{
        u"InfoRemessa"_s, u"InfoRemessa.xml"_s,
        {
            {{u"idUnidadeGestora"_s, 'S', 14}, u"cgc"_s, u"I"_s, 14},
            {{u"bimestre"_s, 'I', 0}, QString(), u"I"_s, 1},
            {{u"exercicio"_s, 'S', 4}, QString(), u"I"_s, 4},
            {{u"dataInicio"_s, 'S', 10}, QString(), u"D"_s, 10},
            {{u"dataFim"_s, 'S', 10}, QString(), u"D"_s, 10},
            {{u"dataGeracao"_s, 'S', 10}, QString(), u"D"_s, 10},
            {{u"sistema"_s, 'S', 2}, QString(), QString(), 2},
        }};

    g.CRIAR_ARQ(g.Tipo_Arq, arquivo.arquivo);
    db::RecordSet &rs = preparaConjunto(g, arquivo);
    g.SQL(u"SELECT B.EMPRESA, B.CGC FROM TABEMPRESA B"_s, true);
    db::RecordSet &geral = g.CdsGeral();
    geral.first();
    // The chosen entity's row; with entity 0 every row comes and the first is used.
    const QString cgc = geral.eof() ? QString() : geral.text(u"cgc");
    const bool semCnpj = cgc.trimmed().isEmpty();

    const QString inicio = g.Bim == u"00"_s ? u"01/01/"_s + g.Ano : g.dtini;
    const QString fim = g.Bim == u"00"_s ? u"01/01/"_s + g.Ano : g.dtfim;
    const QList<CampoArquivo> &c = arquivo.campos;

    rs.append();
    // Without a CNPJ the record still goes out, with the identifier all zeros.
    gravaCampo(rs, c[0].campo, semCnpj ? u"00000000000000"_s : FormataCampo(u"I", cgc, 14));
    gravaCampo(rs, c[1].campo, FormataCampo(u"I", g.Bim, 1));
    gravaCampo(rs, c[2].campo, FormataCampo(u"I", g.Ano, 4));
    gravaCampo(rs, c[3].campo, FormataCampo(u"D", inicio, 10));
    gravaCampo(rs, c[4].campo, FormataCampo(u"D", fim, 10));
    gravaCampo(rs, c[5].campo, FormataCampo(u"D", QDate::currentDate().toString(u"dd/MM/yyyy"_s), 10));
    gravaCampo(rs, c[6].campo, u"05"_s);
    rs.post();

    if (semCnpj) {
        g.LOG(u"E"_s, u"O Campo CNPJ não foi encontrado!, Inválido!!!"_s,
              u"Entre no Módulo Contas, em \"Paramêtros\", \"Sistema\" acesse \"Informações da Entidade\"> Clique em Alterar e Selecione o Campo \"Minha Entidade é\"!"_s);
    }

    if (!geral.eof())
        geral.next();
    g.visao().processaEventos();
    g.visao().avancaBarraLinha();
    if (g.cancelado())
        return;
    g.Fecha_arq(g.Tipo_Arq, arquivo.arquivo, rs, rs.recordCount());
}

} // namespace vedev
