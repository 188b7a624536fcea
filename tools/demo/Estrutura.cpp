// The municipality's registers: entities, units, classification, plan,
// budget, revenue lines, creditors, bank accounts and the court's mappings.
#include "tools/demo/ClassificacaoReceita.h"
#include "tools/demo/Documentos.h"
#include "tools/demo/Municipio.h"
#include "tools/demo/ReceitasSicap.h"

#include "base/Errors.h"

using namespace Qt::StringLiterals;

namespace vedev::demo {

// Linear search over the entity list. Throws Error when no entity has that number, so callers
// never receive a dangling reference.
const Entidade &Municipio::entidade(int n) const
{
    for (const Entidade &e : entidades)
        if (e.numero == n)
            return e;
    throw Error(u"Entidade desconhecida na demonstração: "_s + QString::number(n));
}

// Prefers an account of the entity whose court resource code matches the link. Otherwise it falls
// back to the account named as the entity's main account. The fallback loop matches on the account
// number alone. It throws only when neither account exists.
const ContaBancaria &Municipio::contaPara(int ent, const Vinculo &v) const
{
    for (const ContaBancaria &c : contas)
        if (c.entidade == ent && c.vinculoTce == v.tce)
            return c;
    const QString principal = entidade(ent).contaPrincipal;
    for (const ContaBancaria &c : contas)
        if (c.conta == principal)
            return c;
    throw Error(u"Entidade sem conta bancária na demonstração."_s);
}

// The day is clamped to the month's length, so data(2, 31) gives 28 or 29 February of the demo
// year. The month itself is not checked, so it must lie in 1..12 for a valid date.
QDate Municipio::data(int mes, int dia) const
{
    const QDate d(op.ano, mes, 1);
    return QDate(op.ano, mes, qBound(1, dia, d.daysInMonth()));
}

namespace {

const QString kMunicipio = u"Buriti Alegre do Tocantins"_s;

// Expense natures used by the budget.
const QList<Natureza> &naturezas()
{
    // Built once on first use and never changed afterwards, so the pointers handed out by
    // natureza() remain valid for the rest of the run. The third field is a 17-digit account and
    // the fourth a document name. The reserve's row leaves both empty.
    static const QList<Natureza> n = {
        {u"3.1.90.01"_s, u"Aposentadorias do RPPS, Reserva Remunerada e Reformas dos Militares"_s, u"32111010000000000"_s, u"FOLHA DE PAGAMENTO"_s, Natureza::Folha, 'S'},
        {u"3.1.90.03"_s, u"Pensões do RPPS e do Militar"_s, u"32211010000000000"_s, u"FOLHA DE PAGAMENTO"_s, Natureza::Folha, 'S'},
        {u"3.1.90.11"_s, u"Vencimentos e Vantagens Fixas - Pessoal Civil"_s, u"31111010000000000"_s, u"FOLHA DE PAGAMENTO"_s, Natureza::Folha, 'S'},
        {u"3.1.90.13"_s, u"Obrigações Patronais"_s, u"31221010000000000"_s, u"GUIA DE RECOLHIMENTO"_s, Natureza::Mensal, 'I'},
        {u"3.1.91.13"_s, u"Obrigações Patronais - Intraorçamentárias"_s, u"31211010000000000"_s, u"GUIA DE RECOLHIMENTO"_s, Natureza::Mensal, 'R'},
        {u"3.2.90.21"_s, u"Juros sobre a Dívida por Contrato"_s, u"34111010000000000"_s, u"AVISO DE DÉBITO"_s, Natureza::Mensal, 'B'},
        {u"3.3.90.14"_s, u"Diárias - Civil"_s, u"33211010000000000"_s, u"DIÁRIA"_s, Natureza::Servico, 'P'},
        {u"3.3.90.30"_s, u"Material de Consumo"_s, u"33111010000000000"_s, u"NOTA FISCAL"_s, Natureza::Compra, 'F'},
        {u"3.3.90.33"_s, u"Passagens e Despesas com Locomoção"_s, u"33231010000000000"_s, u"BILHETE DE PASSAGEM"_s, Natureza::Servico, 'F'},
        {u"3.3.90.36"_s, u"Outros Serviços de Terceiros - Pessoa Física"_s, u"33221010000000000"_s, u"RECIBO"_s, Natureza::Servico, 'P'},
        {u"3.3.90.39"_s, u"Outros Serviços de Terceiros - Pessoa Jurídica"_s, u"33231010000000000"_s, u"NOTA FISCAL"_s, Natureza::Servico, 'F'},
        {u"3.3.90.47"_s, u"Obrigações Tributárias e Contributivas"_s, u"37211010000000000"_s, u"GUIA DE RECOLHIMENTO"_s, Natureza::Mensal, 'T'},
        {u"3.3.90.48"_s, u"Outros Auxílios Financeiros a Pessoas Físicas"_s, u"35911010000000000"_s, u"RECIBO"_s, Natureza::Servico, 'P'},
        {u"4.4.90.51"_s, u"Obras e Instalações"_s, u"12321010000000000"_s, u"NOTA FISCAL"_s, Natureza::Obra, 'F'},
        {u"4.4.90.52"_s, u"Equipamentos e Material Permanente"_s, u"12311010000000000"_s, u"NOTA FISCAL"_s, Natureza::Compra, 'F'},
        {u"4.6.90.71"_s, u"Principal da Dívida Contratual Resgatado"_s, u"22211010000000000"_s, u"AVISO DE DÉBITO"_s, Natureza::Mensal, 'B'},
        {u"9.9.99.99"_s, u"Reserva de Contingência"_s, QString(), QString(), Natureza::Mensal, 'F'},
    };
    return n;
}

// Returns a pointer into the static list rather than a copy, so Ficha::natureza can be compared
// and dereferenced freely. An unknown code throws Error instead of returning null.
const Natureza *natureza(const QString &c)
{
    for (const Natureza &n : naturezas())
        if (n.codigo == c)
            return &n;
    throw Error(u"Natureza desconhecida: "_s + c);
}

// Poder, órgão and unidade are two-digit strings. Their concatenation becomes CODLO in TABUNIDADE.
struct Unid {
    int ent;
    const char16_t *poder, *orgao, *unidade, *nome;
    int identificador; // 0: none (a planted fault)
};
// ent is the entity number from entidades(). Several units of entity 1 share the same
// identificador, and the sixth unit carries 0.
const Unid kUnidades[] = {
    {1, u"01", u"02", u"01", u"Gabinete do Prefeito", 1},
    {1, u"01", u"03", u"01", u"Secretaria Municipal de Administração e Finanças", 1},
    {1, u"01", u"04", u"01", u"Secretaria Municipal de Educação", 3},
    {1, u"01", u"05", u"01", u"Secretaria Municipal de Infraestrutura e Obras", 1},
    {1, u"01", u"06", u"01", u"Secretaria Municipal de Assistência Social", 1},
    {1, u"01", u"07", u"01", u"Secretaria Municipal de Agricultura e Meio Ambiente", 0},
    {2, u"02", u"01", u"01", u"Câmara Municipal de Buriti Alegre do Tocantins", 2},
    {3, u"01", u"08", u"01", u"Fundo Municipal de Saúde", 4},
    {4, u"01", u"09", u"01", u"Instituto de Previdência Municipal - BURITIPREV", 7},
    // a unit of the former structure, reached only by carried-over commitments
    {1, u"01", u"10", u"01", u"Secretaria Municipal de Saúde e Saneamento (extinta)", 1},
};

struct Prog {
    const char16_t *codigo, *nome, *objetivo, *publico;
};
// The order of this table fixes the CODPROG numbers assigned in planoEOrcamento, which run 1, 2,
// 3… in row order. The null objective is written as a database null by classificacao().
const Prog kProgramas[] = {
    {u"0001", u"Gestão Administrativa e Fiscal", u"Manter a estrutura administrativa e a gestão fiscal do município com eficiência e transparência", u"Servidores e população em geral"},
    {u"0002", u"Processo Legislativo", u"Garantir o funcionamento do Poder Legislativo e a fiscalização do Executivo", u"Vereadores e população em geral"},
    {u"0003", u"Educação Básica de Qualidade", u"Ampliar o acesso e melhorar a qualidade da educação infantil e do ensino fundamental", u"Alunos da rede municipal de ensino"},
    {u"0004", u"Saúde para Todos", u"Garantir a atenção básica e o acesso aos serviços de média complexidade", u"Usuários do Sistema Único de Saúde"},
    {u"0005", u"Infraestrutura Urbana e Rural", u"Melhorar as vias urbanas, as estradas vicinais e os serviços urbanos", u"População urbana e rural"},
    {u"0006", u"Proteção Social Básica", u"Prevenir situações de vulnerabilidade social e fortalecer vínculos familiares", u"Famílias em situação de vulnerabilidade social"},
    {u"0007", u"Previdência do Servidor Municipal", u"Assegurar o pagamento dos benefícios previdenciários dos servidores efetivos", u"Servidores aposentados e pensionistas"},
    // planted fault: a programme without objective
    {u"0008", u"Desenvolvimento Rural Sustentável", nullptr, u"Pequenos produtores rurais"},
    {u"0009", u"Encargos Especiais", u"Honrar os compromissos da dívida pública e as obrigações tributárias", u"Município"},
    {u"9999", u"Reserva de Contingência", u"Atender passivos contingentes e outros riscos fiscais imprevistos", u"Município"},
};

struct Acao {
    const char16_t *codigo, *nome, *medida;
};
// Action codes referenced by kLinhas must appear here so TABPROJATIV holds every PROJATIV used in
// DESDIS.
const Acao kAcoes[] = {
    {u"0001", u"Amortização e Encargos da Dívida Contratual", u"Parcela"},
    {u"0002", u"Contribuição para o PASEP", u"Guia"},
    {u"1001", u"Construção e Ampliação de Unidades Escolares", u"Unidade"},
    {u"1002", u"Pavimentação Asfáltica de Vias Urbanas", u"Metro quadrado"},
    {u"1003", u"Construção de Unidade Básica de Saúde", u"Unidade"},
    {u"2001", u"Manutenção do Gabinete do Prefeito", u"Mês"},
    {u"2002", u"Manutenção da Secretaria de Administração e Finanças", u"Mês"},
    {u"2003", u"Manutenção das Atividades Legislativas", u"Mês"},
    {u"2004", u"Manutenção do Ensino Fundamental", u"Aluno"},
    {u"2005", u"Transporte Escolar", u"Aluno"},
    {u"2006", u"Manutenção da Atenção Básica", u"Atendimento"},
    {u"2007", u"Manutenção do Hospital Municipal", u"Internação"},
    {u"2008", u"Manutenção da Proteção Social Básica - CRAS", u"Família"},
    {u"2009", u"Manutenção dos Serviços Urbanos", u"Mês"},
    {u"2010", u"Pagamento de Aposentadorias e Pensões", u"Beneficiário"},
    {u"2011", u"Manutenção do Instituto de Previdência", u"Mês"},
    {u"2012", u"Apoio ao Pequeno Produtor Rural", u"Produtor"},
    {u"2013", u"Alimentação Escolar", u"Aluno"},
    {u"2014", u"Manutenção da Educação Infantil", u"Criança"},
    {u"2015", u"Manutenção de Estradas Vicinais", u"Quilômetro"},
    {u"2016", u"Vigilância em Saúde", u"Ação"},
    {u"9999", u"Reserva de Contingência", u"Unidade"},
};

const QList<QPair<QString, QString>> kFuncoes = {
    {u"01"_s, u"Legislativa"_s}, {u"02"_s, u"Judiciária"_s}, {u"03"_s, u"Essencial à Justiça"_s},
    {u"04"_s, u"Administração"_s}, {u"05"_s, u"Defesa Nacional"_s}, {u"06"_s, u"Segurança Pública"_s},
    {u"07"_s, u"Relações Exteriores"_s}, {u"08"_s, u"Assistência Social"_s}, {u"09"_s, u"Previdência Social"_s},
    {u"10"_s, u"Saúde"_s}, {u"11"_s, u"Trabalho"_s}, {u"12"_s, u"Educação"_s}, {u"13"_s, u"Cultura"_s},
    {u"14"_s, u"Direitos da Cidadania"_s}, {u"15"_s, u"Urbanismo"_s}, {u"16"_s, u"Habitação"_s},
    {u"17"_s, u"Saneamento"_s}, {u"18"_s, u"Gestão Ambiental"_s}, {u"19"_s, u"Ciência e Tecnologia"_s},
    {u"20"_s, u"Agricultura"_s}, {u"21"_s, u"Organização Agrária"_s}, {u"22"_s, u"Indústria"_s},
    {u"23"_s, u"Comércio e Serviços"_s}, {u"24"_s, u"Comunicações"_s}, {u"25"_s, u"Energia"_s},
    {u"26"_s, u"Transporte"_s}, {u"27"_s, u"Desporto e Lazer"_s}, {u"28"_s, u"Encargos Especiais"_s},
    {u"99"_s, u"Reserva de Contingência"_s},
};

const QList<QPair<QString, QString>> kSubfuncoes = {
    {u"031"_s, u"Ação Legislativa"_s}, {u"032"_s, u"Controle Externo"_s}, {u"121"_s, u"Planejamento e Orçamento"_s},
    {u"122"_s, u"Administração Geral"_s}, {u"123"_s, u"Administração Financeira"_s}, {u"124"_s, u"Controle Interno"_s},
    {u"126"_s, u"Tecnologia da Informação"_s}, {u"128"_s, u"Formação de Recursos Humanos"_s},
    {u"131"_s, u"Comunicação Social"_s}, {u"241"_s, u"Assistência ao Idoso"_s},
    {u"242"_s, u"Assistência ao Portador de Deficiência"_s}, {u"243"_s, u"Assistência à Criança e ao Adolescente"_s},
    {u"244"_s, u"Assistência Comunitária"_s}, {u"271"_s, u"Previdência Básica"_s}, {u"272"_s, u"Previdência do Regime Estatutário"_s},
    {u"301"_s, u"Atenção Básica"_s}, {u"302"_s, u"Assistência Hospitalar e Ambulatorial"_s},
    {u"303"_s, u"Suporte Profilático e Terapêutico"_s}, {u"304"_s, u"Vigilância Sanitária"_s},
    {u"305"_s, u"Vigilância Epidemiológica"_s}, {u"306"_s, u"Alimentação e Nutrição"_s},
    {u"361"_s, u"Ensino Fundamental"_s}, {u"362"_s, u"Ensino Médio"_s}, {u"365"_s, u"Educação Infantil"_s},
    {u"366"_s, u"Educação de Jovens e Adultos"_s}, {u"367"_s, u"Educação Especial"_s},
    {u"391"_s, u"Patrimônio Histórico, Artístico e Arqueológico"_s}, {u"392"_s, u"Difusão Cultural"_s},
    {u"451"_s, u"Infraestrutura Urbana"_s}, {u"452"_s, u"Serviços Urbanos"_s}, {u"482"_s, u"Habitação Urbana"_s},
    {u"512"_s, u"Saneamento Básico Urbano"_s}, {u"541"_s, u"Preservação e Conservação Ambiental"_s},
    {u"606"_s, u"Extensão Rural"_s}, {u"608"_s, u"Promoção da Produção Agropecuária"_s},
    {u"782"_s, u"Transporte Rodoviário"_s}, {u"812"_s, u"Desporto Comunitário"_s},
    {u"843"_s, u"Serviço da Dívida Interna"_s}, {u"846"_s, u"Outros Encargos Especiais"_s},
    {u"999"_s, u"Reserva de Contingência"_s},
};

// Budget lines: entity, unit (orgao+unidade), function, subfunction, programme, action,
// nature, resource link, amount in thousands of reais.
struct Linha {
    int ent;
    const char16_t *unidade, *funcao, *subfuncao, *programa, *projativ, *natureza, *vinculo;
    // Thousands of reais are turned into centavos by multiplying by 100000 and the scale. At scale
    // 1, 1200 becomes 120,000,000 centavos (1.2 million reais).
    int milhares;
};
// Row order gives the expense fiche numbers 1, 2, 3… in planoEOrcamento. unidade holds órgão and
// unidade as four characters, split 2+2. vinculo must be a key of m.vinculos: value() yields a
// default Vinculo for an unknown name.
const Linha kLinhas[] = {
    {1, u"0201", u"04", u"122", u"0001", u"2001", u"3.1.90.11", u"LIVRE", 1200},
    {1, u"0201", u"04", u"122", u"0001", u"2001", u"3.1.90.13", u"LIVRE", 180},
    {1, u"0201", u"04", u"122", u"0001", u"2001", u"3.3.90.14", u"LIVRE", 60},
    {1, u"0201", u"04", u"122", u"0001", u"2001", u"3.3.90.30", u"LIVRE", 120},
    {1, u"0201", u"04", u"122", u"0001", u"2001", u"3.3.90.33", u"LIVRE", 40},
    {1, u"0201", u"04", u"122", u"0001", u"2001", u"3.3.90.39", u"LIVRE", 250},
    {1, u"0301", u"04", u"122", u"0001", u"2002", u"3.1.90.11", u"LIVRE", 2400},
    {1, u"0301", u"04", u"122", u"0001", u"2002", u"3.1.91.13", u"LIVRE", 1000},
    {1, u"0301", u"04", u"122", u"0001", u"2002", u"3.3.90.30", u"LIVRE", 300},
    {1, u"0301", u"04", u"122", u"0001", u"2002", u"3.3.90.36", u"LIVRE", 150},
    {1, u"0301", u"04", u"122", u"0001", u"2002", u"3.3.90.39", u"LIVRE", 900},
    {1, u"0301", u"04", u"122", u"0001", u"2002", u"4.4.90.52", u"LIVRE", 200},
    {1, u"0301", u"28", u"846", u"0009", u"0002", u"3.3.90.47", u"LIVRE", 350},
    {1, u"0301", u"28", u"843", u"0009", u"0001", u"3.2.90.21", u"LIVRE", 150},
    {1, u"0301", u"28", u"843", u"0009", u"0001", u"4.6.90.71", u"LIVRE", 600},
    {1, u"0301", u"99", u"999", u"9999", u"9999", u"9.9.99.99", u"LIVRE", 300},
    {1, u"0401", u"12", u"361", u"0003", u"2004", u"3.1.90.11", u"FUNDEB70", 5500},
    {1, u"0401", u"12", u"361", u"0003", u"2004", u"3.1.91.13", u"FUNDEB70", 1400},
    {1, u"0401", u"12", u"361", u"0003", u"2004", u"3.1.90.11", u"MDE", 1500},
    {1, u"0401", u"12", u"361", u"0003", u"2004", u"3.3.90.30", u"MDE", 500},
    {1, u"0401", u"12", u"361", u"0003", u"2004", u"3.3.90.39", u"FUNDEB30", 1200},
    {1, u"0401", u"12", u"361", u"0003", u"2005", u"3.3.90.39", u"FNDE", 250},
    {1, u"0401", u"12", u"361", u"0003", u"2005", u"3.3.90.39", u"MDE", 900},
    {1, u"0401", u"12", u"306", u"0003", u"2013", u"3.3.90.30", u"FNDE", 500},
    {1, u"0401", u"12", u"306", u"0003", u"2013", u"3.3.90.30", u"MDE", 200},
    {1, u"0401", u"12", u"365", u"0003", u"2014", u"3.1.90.11", u"FUNDEB70", 1600},
    {1, u"0401", u"12", u"365", u"0003", u"2014", u"3.3.90.30", u"FUNDEB30", 300},
    {1, u"0401", u"12", u"361", u"0003", u"1001", u"4.4.90.51", u"CONV_U", 1200},
    {1, u"0401", u"12", u"361", u"0003", u"1001", u"4.4.90.52", u"SALEDU", 700},
    {1, u"0501", u"15", u"452", u"0005", u"2009", u"3.1.90.11", u"LIVRE", 1300},
    {1, u"0501", u"15", u"452", u"0005", u"2009", u"3.3.90.30", u"LIVRE", 600},
    {1, u"0501", u"15", u"452", u"0005", u"2009", u"3.3.90.39", u"COSIP", 700},
    {1, u"0501", u"15", u"451", u"0005", u"1002", u"4.4.90.51", u"CONV_E", 900},
    {1, u"0501", u"15", u"451", u"0005", u"1002", u"4.4.90.51", u"LIVRE", 600},
    {1, u"0501", u"26", u"782", u"0005", u"2015", u"3.3.90.30", u"LIVRE", 400},
    {1, u"0501", u"26", u"782", u"0005", u"2015", u"3.3.90.39", u"LIVRE", 500},
    {1, u"0601", u"08", u"244", u"0006", u"2008", u"3.1.90.11", u"FNAS", 300},
    {1, u"0601", u"08", u"244", u"0006", u"2008", u"3.1.90.11", u"LIVRE", 400},
    {1, u"0601", u"08", u"244", u"0006", u"2008", u"3.3.90.30", u"FNAS", 150},
    {1, u"0601", u"08", u"244", u"0006", u"2008", u"3.3.90.39", u"FNAS", 150},
    {1, u"0601", u"08", u"244", u"0006", u"2008", u"3.3.90.48", u"LIVRE", 300},
    {1, u"0701", u"20", u"606", u"0008", u"2012", u"3.1.90.11", u"LIVRE", 350},
    {1, u"0701", u"20", u"606", u"0008", u"2012", u"3.3.90.30", u"LIVRE", 200},
    {1, u"0701", u"20", u"606", u"0008", u"2012", u"3.3.90.39", u"LIVRE", 250},
    {2, u"0101", u"01", u"031", u"0002", u"2003", u"3.1.90.11", u"LIVRE", 1300},
    {2, u"0101", u"01", u"031", u"0002", u"2003", u"3.1.90.13", u"LIVRE", 250},
    {2, u"0101", u"01", u"031", u"0002", u"2003", u"3.3.90.14", u"LIVRE", 60},
    {2, u"0101", u"01", u"031", u"0002", u"2003", u"3.3.90.30", u"LIVRE", 150},
    {2, u"0101", u"01", u"031", u"0002", u"2003", u"3.3.90.36", u"LIVRE", 50},
    {2, u"0101", u"01", u"031", u"0002", u"2003", u"3.3.90.39", u"LIVRE", 450},
    {2, u"0101", u"01", u"031", u"0002", u"2003", u"4.4.90.52", u"LIVRE", 140},
    {3, u"0801", u"10", u"301", u"0004", u"2006", u"3.1.90.11", u"SAUDE15", 2500},
    {3, u"0801", u"10", u"301", u"0004", u"2006", u"3.1.90.11", u"SUS", 1400},
    {3, u"0801", u"10", u"301", u"0004", u"2006", u"3.1.91.13", u"SAUDE15", 600},
    {3, u"0801", u"10", u"301", u"0004", u"2006", u"3.3.90.30", u"SUS", 600},
    {3, u"0801", u"10", u"301", u"0004", u"2006", u"3.3.90.36", u"SUS", 200},
    {3, u"0801", u"10", u"301", u"0004", u"2006", u"3.3.90.39", u"SAUDE15", 700},
    {3, u"0801", u"10", u"302", u"0004", u"2007", u"3.1.90.11", u"SAUDE15", 1800},
    {3, u"0801", u"10", u"302", u"0004", u"2007", u"3.3.90.30", u"SUS", 900},
    {3, u"0801", u"10", u"302", u"0004", u"2007", u"3.3.90.33", u"SAUDE15", 150},
    {3, u"0801", u"10", u"302", u"0004", u"2007", u"3.3.90.39", u"SUS", 700},
    {3, u"0801", u"10", u"302", u"0004", u"2007", u"3.3.90.39", u"SAUDE15", 700},
    {3, u"0801", u"10", u"305", u"0004", u"2016", u"3.3.90.30", u"SUS", 150},
    {3, u"0801", u"10", u"305", u"0004", u"2016", u"3.3.90.39", u"SUS", 150},
    {4, u"0901", u"09", u"272", u"0007", u"2010", u"3.1.90.01", u"RPPS", 3300},
    {4, u"0901", u"09", u"272", u"0007", u"2010", u"3.1.90.03", u"RPPS", 700},
    {4, u"0901", u"09", u"122", u"0007", u"2011", u"3.1.90.11", u"RPPS", 250},
    {4, u"0901", u"09", u"122", u"0007", u"2011", u"3.3.90.14", u"RPPS", 20},
    {4, u"0901", u"09", u"122", u"0007", u"2011", u"3.3.90.30", u"RPPS", 50},
    {4, u"0901", u"09", u"122", u"0007", u"2011", u"3.3.90.39", u"RPPS", 150},
};

struct LinhaReceita {
    int ent;
    // For a local breakdown, the last three characters (".01", ".02") are dropped to obtain the
    // court's heading that it refines.
    const char16_t *codigo; // national heading; a local breakdown when longer than the heading
    const char16_t *nomeLocal;
    const char16_t *vinculo;
    int milhares;
    FichaReceita::Ritmo ritmo;
    // 17-digit account written to FichaReceita::vpa.
    const char16_t *vpa;
    const char16_t *deduzida; // 917 heading of its FUNDEB deduction
};
// Rows with nomeLocal create their own RECTAB heading. Rows with deduzida produce an extra
// negative FUNDEB deduction fiche right after them. Entity numbers follow entidades(): 1, 3 and 4
// collect revenue here, 2 none.
const LinhaReceita kReceitas[] = {
    {1, u"1112.02.00.01", u"IPTU - Exercício Corrente", u"LIVRE", 600, FichaReceita::Sazonal, u"41121010000000000", nullptr},
    {1, u"1112.02.00.02", u"IPTU - Loteamentos e Áreas Urbanizáveis", u"LIVRE", 50, FichaReceita::Sazonal, u"41121010000000000", nullptr},
    {1, u"1112.04.31", nullptr, u"LIVRE", 1200, FichaReceita::Mensal, u"41121020000000000", nullptr},
    {1, u"1112.04.34", nullptr, u"LIVRE", 150, FichaReceita::Mensal, u"41121020000000000", nullptr},
    {1, u"1112.08", nullptr, u"LIVRE", 300, FichaReceita::Semanal, u"41121030000000000", nullptr},
    {1, u"1113.05.00.01", u"ISS - Profissionais Autônomos (Fixo)", u"LIVRE", 100, FichaReceita::Mensal, u"41131010000000000", nullptr},
    {1, u"1113.05.00.02", u"ISS - Homologado e Retido na Fonte", u"LIVRE", 1500, FichaReceita::Diaria, u"41131010000000000", nullptr},
    {1, u"1121.25", nullptr, u"LIVRE", 120, FichaReceita::Semanal, u"41211010000000000", nullptr},
    {1, u"1122.90", nullptr, u"LIVRE", 60, FichaReceita::Mensal, u"41211010000000000", nullptr},
    {1, u"1230", nullptr, u"COSIP", 700, FichaReceita::Mensal, u"42311010000000000", nullptr},
    {1, u"1325.01", nullptr, u"FUNDEB70", 180, FichaReceita::Mensal, u"44521010000000000", nullptr},
    {1, u"1325.02", nullptr, u"LIVRE", 120, FichaReceita::Mensal, u"44521010000000000", nullptr},
    {1, u"1721.01.02", nullptr, u"LIVRE", 17000, FichaReceita::Decendial, u"45211010000000000", u"9171.01.02"},
    {1, u"1721.01.05", nullptr, u"LIVRE", 250, FichaReceita::Mensal, u"45211010000000000", u"9171.01.05"},
    {1, u"1721.34", nullptr, u"FNAS", 600, FichaReceita::Mensal, u"45211010000000000", nullptr},
    {1, u"1721.35.01", nullptr, u"SALEDU", 700, FichaReceita::Mensal, u"45211010000000000", nullptr},
    {1, u"1721.35.03", nullptr, u"FNDE", 500, FichaReceita::Mensal, u"45211010000000000", nullptr},
    {1, u"1721.35.04", nullptr, u"FNDE", 250, FichaReceita::Mensal, u"45211010000000000", nullptr},
    {1, u"1721.36", nullptr, u"LIVRE", 40, FichaReceita::Mensal, u"45211010000000000", u"9171.36"},
    {1, u"1722.01.01", nullptr, u"LIVRE", 9000, FichaReceita::Semanal, u"45221010000000000", u"9172.01.01"},
    {1, u"1722.01.02", nullptr, u"LIVRE", 900, FichaReceita::Sazonal, u"45221010000000000", u"9172.01.02"},
    {1, u"1722.01.04", nullptr, u"LIVRE", 60, FichaReceita::Mensal, u"45221010000000000", u"9172.01.04"},
    {1, u"1724.01", nullptr, u"FUNDEB70", 9500, FichaReceita::Semanal, u"45231010000000000", nullptr},
    {1, u"1911.38", nullptr, u"LIVRE", 40, FichaReceita::Mensal, u"49911010000000000", nullptr},
    {1, u"1931.11", nullptr, u"LIVRE", 150, FichaReceita::Mensal, u"49911010000000000", nullptr},
    {1, u"1931.13", nullptr, u"LIVRE", 80, FichaReceita::Mensal, u"49911010000000000", nullptr},
    {1, u"1990.99", nullptr, u"LIVRE", 100, FichaReceita::Mensal, u"49911010000000000", nullptr},
    {1, u"2471.99", nullptr, u"CONV_U", 1800, FichaReceita::Sazonal, u"45211010000000000", nullptr},
    {1, u"2472.99", nullptr, u"CONV_E", 900, FichaReceita::Sazonal, u"45221010000000000", nullptr},
    {3, u"1721.33.10", nullptr, u"SUS", 2000, FichaReceita::Mensal, u"45211010000000000", nullptr},
    {3, u"1721.33.20", nullptr, u"SUS", 1600, FichaReceita::Mensal, u"45211010000000000", nullptr},
    {3, u"1721.33.50", nullptr, u"SUS", 300, FichaReceita::Mensal, u"45211010000000000", nullptr},
    {3, u"1325.01", nullptr, u"SUS", 60, FichaReceita::Mensal, u"44521010000000000", nullptr},
    {4, u"1210.29.01", nullptr, u"RPPS", 1900, FichaReceita::Mensal, u"42111010000000000", nullptr},
    {4, u"1210.29.03", nullptr, u"RPPS", 50, FichaReceita::Mensal, u"42111010000000000", nullptr},
    {4, u"7210.29.01", nullptr, u"RPPS", 2600, FichaReceita::Mensal, u"42111020000000000", nullptr},
    {4, u"1325.01", nullptr, u"RPPS", 600, FichaReceita::Mensal, u"44521010000000000", nullptr},
    {4, u"1922.10", nullptr, u"RPPS", 150, FichaReceita::Mensal, u"49911010000000000", nullptr},
};

// Pools for random creditor names and addresses. They are drawn through m.rnd, so the output
// depends only on the generator's sequence of draws.
const QStringList kNomes = {u"José"_s, u"Maria"_s, u"João"_s, u"Ana"_s, u"Antônio"_s, u"Francisca"_s, u"Luís"_s,
    u"Adriana"_s, u"Raimundo"_s, u"Conceição"_s, u"Sebastião"_s, u"Lúcia"_s, u"Marcos"_s, u"Cláudia"_s,
    u"Paulo"_s, u"Fátima"_s, u"Gonçalo"_s, u"Joana"_s, u"Valdir"_s, u"Márcia"_s, u"Edimilson"_s, u"Rosângela"_s};
const QStringList kSobrenomes = {u"da Silva"_s, u"dos Santos"_s, u"Pereira"_s, u"Alves"_s, u"Rodrigues"_s,
    u"Ferreira"_s, u"Gomes"_s, u"Araújo"_s, u"Ribeiro"_s, u"Carvalho"_s, u"Sousa"_s, u"Barbosa"_s, u"Lima"_s,
    u"Conceição"_s, u"Brandão"_s, u"Milhomem"_s, u"Aguiar"_s, u"Coelho"_s, u"Magalhães"_s, u"Nogueira"_s};
const QStringList kRamos = {u"Comercial"_s, u"Distribuidora"_s, u"Construtora"_s, u"Auto Peças"_s, u"Papelaria"_s,
    u"Farmácia"_s, u"Posto de Combustíveis"_s, u"Madeireira"_s, u"Informática"_s, u"Transportes"_s,
    u"Materiais de Construção"_s, u"Gráfica"_s, u"Supermercado"_s, u"Engenharia"_s, u"Serviços Médicos"_s};
const QStringList kFantasias = {u"Araguaia"_s, u"Tocantins"_s, u"Jalapão"_s, u"Bico do Papagaio"_s, u"Cerrado"_s,
    u"Buriti"_s, u"Ipê Amarelo"_s, u"São José"_s, u"Nova Era"_s, u"Progresso"_s, u"Serra Geral"_s, u"Javaés"_s,
    u"Santa Luzia"_s, u"Boa Vista"_s, u"Palmeiras"_s};
const QStringList kCidades = {u"Palmas"_s, u"Gurupi"_s, u"Araguaína"_s, u"Porto Nacional"_s, u"Paraíso do Tocantins"_s,
    u"Buriti Alegre do Tocantins"_s, u"Miracema do Tocantins"_s, u"Goiânia"_s, u"Brasília"_s};

// The first digit is drawn from 1..9, so the string never starts with zero. n = 0 returns an empty
// string.
QString digitos(Aleatorio &r, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + r.entre(i == 0 ? 1 : 0, 9));
    return s;
}

// Must run before credores(), which reads each entity's CNPJ and name, and before contaPara(),
// which needs contaPrincipal. The last field of each entity matches an account number created in
// contasBancarias().
void entidades(Municipio &m)
{
    // Each CNPJ is completed from a 12-digit base, so it passes cnpjValido.
    m.entidades = {
        {1, u"Prefeitura Municipal de Buriti Alegre do Tocantins"_s, cnpjFormatado(u"012345670001"_s), 1, u"010301"_s, u"1002"_s},
        {2, u"Câmara Municipal de Buriti Alegre do Tocantins"_s, cnpjFormatado(u"023456780001"_s), 8, u"020101"_s, u"2001"_s},
        {3, u"Fundo Municipal de Saúde de Buriti Alegre do Tocantins"_s, cnpjFormatado(u"112233440001"_s), 3, u"010801"_s, u"3001"_s},
        {4, u"Instituto de Previdência dos Servidores de Buriti Alegre do Tocantins"_s, cnpjFormatado(u"223344550001"_s), 5, u"010901"_s, u"4001"_s},
    };
    const Tabela t(u"TABEMPRESA"_s, {u"EMPRESA"_s, u"NOME"_s, u"CGC"_s, u"TIPO"_s, u"CODLO_TCE"_s});
    for (const Entidade &e : std::as_const(m.entidades))
        m.g.insere(t, {e.numero, e.nome, e.cnpj, e.tipo, e.codloTce});
    // A single client row keyed by the demo year and tied to entity 1.
    m.g.insere(Tabela(u"CADCLI"_s, {u"MEXER"_s, u"CLNT1"_s, u"EMPRESA"_s, u"BLOQBANCO"_s}),
               {m.ano(), u"PREFEITURA MUNICIPAL DE BURITI ALEGRE DO TOCANTINS"_s, 1, u"N"_s});

    // CODLO concatenates the three codes, for example "01" + "02" + "01" gives "010201".
    const Tabela u(u"TABUNIDADE"_s, {u"PODER"_s, u"ORGAO"_s, u"UNIDADE"_s, u"CODLO"_s, u"NOME"_s, u"CODAUDESP"_s});
    for (const Unid &x : kUnidades) {
        const QString p = QString::fromUtf16(x.poder), o = QString::fromUtf16(x.orgao), un = QString::fromUtf16(x.unidade);
        // An identificador of 0 is written as a database null rather than as zero.
        m.g.insere(u, {p, o, un, p + o + un, QString::fromUtf16(x.nome),
                       x.identificador ? db::Value(x.identificador) : db::Value()});
    }
}

// Fills the functional and programme tables, then the expense heading table. Each heading is
// padded to nine dot-separated segments and typed S (synthetic) or A (analytic).
void classificacao(Municipio &m)
{
    const Tabela f(u"TABFUNCAO"_s, {u"FUNCAO"_s, u"NOME"_s});
    for (const auto &[c, n] : kFuncoes)
        m.g.insere(f, {c, n});
    const Tabela s(u"TABSUBFUNCAO"_s, {u"SUBFUNCAO"_s, u"NOME"_s});
    for (const auto &[c, n] : kSubfuncoes)
        m.g.insere(s, {c, n});
    const Tabela p(u"TABPROGRAMA"_s, {u"PROGRAMA"_s, u"NOME"_s, u"OBJETIVO"_s, u"PUBLICO"_s});
    // A null objective becomes a database null instead of an empty string.
    for (const Prog &x : kProgramas)
        m.g.insere(p, {QString::fromUtf16(x.codigo), QString::fromUtf16(x.nome),
                       x.objetivo ? db::Value(QString::fromUtf16(x.objetivo)) : db::Value(),
                       QString::fromUtf16(x.publico)});
    const Tabela a(u"TABPROJATIV"_s, {u"PROJATIV"_s, u"NOME"_s, u"UNIDADE"_s});
    for (const Acao &x : kAcoes)
        m.g.insere(a, {QString::fromUtf16(x.codigo), QString::fromUtf16(x.nome), QString::fromUtf16(x.medida)});

    // Expense headings: category, group, modality, element and a few sub-elements.
    const Tabela c(u"TABCATEC_SUB"_s, {u"CATECSUB"_s, u"NOME"_s, u"TIPO_CAT"_s, u"VALIDO"_s});
    // Padded code → (name, type). As a QMap it drops repeats, such as the prefix "3" shared by
    // many natures, and yields the rows in key order.
    QMap<QString, QPair<QString, QString>> cat;
    // Appends ".00" until the code has eight dots. "3.1" becomes "3.1.00.00.00.00.00.00.00", and
    // "3" gains eight segments.
    auto nove = [](const QString &curto) {
        QString s = curto;
        while (s.count(u'.') < 8)
            s += u".00"_s;
        return s;
    };
    static const QHash<QString, QString> nomes = {
        {u"3"_s, u"Despesas Correntes"_s}, {u"4"_s, u"Despesas de Capital"_s}, {u"9"_s, u"Reserva de Contingência"_s},
        {u"3.1"_s, u"Pessoal e Encargos Sociais"_s}, {u"3.2"_s, u"Juros e Encargos da Dívida"_s},
        {u"3.3"_s, u"Outras Despesas Correntes"_s}, {u"4.4"_s, u"Investimentos"_s}, {u"4.6"_s, u"Amortização da Dívida"_s},
        {u"9.9"_s, u"Reserva de Contingência"_s}, {u"3.1.90"_s, u"Aplicações Diretas"_s},
        {u"3.1.91"_s, u"Aplicação Direta Decorrente de Operação entre Órgãos, Fundos e Entidades Integrantes dos Orçamentos Fiscal e da Seguridade Social"_s},
        {u"3.2.90"_s, u"Aplicações Diretas"_s}, {u"3.3.90"_s, u"Aplicações Diretas"_s}, {u"4.4.90"_s, u"Aplicações Diretas"_s},
        {u"4.6.90"_s, u"Aplicações Diretas"_s}, {u"9.9.99"_s, u"Reserva de Contingência"_s}};
    // For each nature it registers its category, group and modality prefixes with names from the
    // table above, then the element itself. A prefix absent from nomes gets an empty name.
    for (const Natureza &n : naturezas()) {
        const QStringList partes = n.codigo.split(u'.');
        for (int k = 1; k <= 3; ++k) {
            const QString pref = partes.mid(0, k).join(u'.');
            cat.insert(nove(pref), {nomes.value(pref), u"S"_s});
        }
        cat.insert(nove(n.codigo), {n.nome, u"S"_s});
    }
    const QList<QPair<QString, QString>> sub = {
        {u"3.3.90.30.01"_s, u"Combustíveis e Lubrificantes Automotivos"_s}, {u"3.3.90.30.07"_s, u"Gêneros de Alimentação"_s},
        {u"3.3.90.30.16"_s, u"Material de Expediente"_s}, {u"3.3.90.30.24"_s, u"Material para Manutenção de Bens Imóveis"_s},
        {u"3.3.90.30.36"_s, u"Material Hospitalar"_s}, {u"3.3.90.39.05"_s, u"Serviços Técnicos Profissionais"_s},
        {u"3.3.90.39.16"_s, u"Manutenção e Conservação de Bens Imóveis"_s}, {u"3.3.90.39.43"_s, u"Serviços de Energia Elétrica"_s},
        {u"3.3.90.39.57"_s, u"Serviços de Processamento de Dados"_s}, {u"3.3.90.39.63"_s, u"Serviços Gráficos e Editoriais"_s},
        {u"4.4.90.52.35"_s, u"Equipamentos de Processamento de Dados"_s}, {u"4.4.90.52.42"_s, u"Mobiliário em Geral"_s}};
    for (const auto &[cod, nome] : sub) {
        cat.insert(nove(cod), {nome, u"A"_s});
        cat[nove(cod.left(9))].second = u"S"_s;
    }
    // The offsets assume one-digit category and group codes. Characters 7–8 are the element and
    // characters from 10 on are the sub-element and below. Only element-level keys such as
    // "3.3.90.30.00.00.00.00.00" pass the test. Group and modality keys have "00" at 7–8.
    for (auto it = cat.constBegin(); it != cat.constEnd(); ++it) {
        QString tipo = it.value().second;
        // An element without sub-elements is analytic.
        if (it.key().count(u'.') == 8 && it.key().mid(10) == u"00.00.00.00.00"_s && it.key().mid(7, 2) != u"00"_s) {
            bool temFilho = false;
            for (const auto &[cod, nome] : sub)
                if (cod.startsWith(it.key().left(9)))
                    temFilho = true;
            tipo = temFilho ? u"S"_s : u"A"_s;
        }
        m.g.insere(c, {it.key(), it.value().first, tipo, u"S"_s});
    }
    // Added after the loop with VALIDO "N", so it never takes part in the synthetic/analytic
    // rules.
    m.g.insere(c, {u"3.3.90.92.00.00.00.00.00"_s, u"Despesas de Exercícios Anteriores (desativada)"_s, u"A"_s, u"N"_s});
}

// Registers the resource links by name in m.vinculos for the later lookups. For each link it
// writes one row to each of the four court and suite tables.
void vinculos(Municipio &m)
{
    struct V {
        const char16_t *nome, *grupo, *codigo, *tce, *descricao, *finalidade, *tipo;
    };
    static const V kV[] = {
        {u"LIVRE", u"001", u"000", u"001000000", u"Recursos Ordinários", u"Recursos livres para aplicação em qualquer despesa", u"3 - Municipal"},
        {u"MDE", u"001", u"020", u"002000000", u"Receitas de Impostos - Manutenção e Desenvolvimento do Ensino", u"Aplicação mínima de 25% das receitas de impostos na educação", u"3 - Municipal"},
        {u"SAUDE15", u"001", u"040", u"004000000", u"Receitas de Impostos - Ações e Serviços Públicos de Saúde", u"Aplicação mínima de 15% das receitas de impostos na saúde", u"3 - Municipal"},
        {u"FUNDEB70", u"019", u"070", u"003100000", u"FUNDEB - Remuneração dos Profissionais do Magistério", u"Remuneração dos profissionais do magistério em efetivo exercício", u"2 - Estadual"},
        {u"FUNDEB30", u"019", u"030", u"003200000", u"FUNDEB - Outras Despesas", u"Demais despesas de manutenção e desenvolvimento da educação básica", u"2 - Estadual"},
        {u"SUS", u"014", u"000", u"005000000", u"Transferências Fundo a Fundo do SUS", u"Custeio das ações e serviços de saúde", u"1 - Federal"},
        {u"FNAS", u"029", u"000", u"006000000", u"Transferências do Fundo Nacional de Assistência Social", u"Serviços socioassistenciais da proteção social básica", u"1 - Federal"},
        {u"RPPS", u"050", u"000", u"007000000", u"Recursos do Regime Próprio de Previdência Social", u"Pagamento de benefícios previdenciários e taxa de administração", u"3 - Municipal"},
        {u"FNDE", u"022", u"000", u"009000000", u"Transferências do FNDE (PNAE e PNATE)", u"Alimentação e transporte escolar", u"1 - Federal"},
        {u"SALEDU", u"020", u"000", u"009100000", u"Salário-Educação", u"Financiamento de programas da educação básica", u"1 - Federal"},
        {u"CONV_U", u"091", u"000", u"008000000", u"Convênios com a União", u"Execução do objeto dos convênios firmados com a União", u"1 - Federal"},
        {u"CONV_E", u"092", u"000", u"008100000", u"Convênios com o Estado", u"Execução do objeto dos convênios firmados com o Estado", u"2 - Estadual"},
        {u"COSIP", u"010", u"000", u"001100000", u"Contribuição para o Custeio da Iluminação Pública", u"Custeio do serviço de iluminação pública", u"3 - Municipal"},
        // planted fault: a court resource code without its purpose
        {u"OUTROS", u"099", u"000", u"009900000", u"Outros Recursos Vinculados", nullptr, u"3 - Municipal"},
    };
    // The link's name is cut to 40 characters for VINCODIGONOME.
    const Tabela vc(u"VINCODIGO"_s, {u"VINGRUPO"_s, u"VINCODIGO"_s, u"VINCODIGONOME"_s, u"CLASSE"_s, u"VINCULO_TCE"_s});
    const Tabela tg(u"TCEAL_GRUPO"_s, {u"GRUPO"_s, u"DESCRICAO"_s, u"TCE"_s, u"DESDOBRA"_s});
    const Tabela ts(u"TCEAL_SUBGRUPO"_s, {u"GRUPO"_s, u"SUBGRUPO"_s, u"DESCRICAO"_s, u"TCE"_s, u"DESDOBRA"_s});
    const Tabela tv(u"TCEAL_VINCULO"_s, {u"GRUPO"_s, u"SUBGRUPO"_s, u"DESDOBRO"_s, u"DESCRICAO"_s, u"FINALIDADE"_s,
                                         u"TIPO"_s, u"VINCULO_TCE"_s, u"TCE"_s, u"ANO"_s});
    for (const V &x : kV) {
        const Vinculo v{QString::fromUtf16(x.grupo), QString::fromUtf16(x.codigo), QString::fromUtf16(x.tce)};
        m.vinculos.insert(QString::fromUtf16(x.nome), v);
        const QString desc = QString::fromUtf16(x.descricao);
        m.g.insere(vc, {v.grupo, v.codigo, desc.left(40), u"V"_s, v.tce});
        // The 9-character court code is split 4 + 2 + 3, for example "001000000" into "0010", "00"
        // and "000".
        const QString g = v.tce.left(4), s = v.tce.mid(4, 2), d = v.tce.mid(6, 3);
        m.g.insere(tg, {g, desc, u"S"_s, u"S"_s});
        m.g.insere(ts, {g, s, desc, u"S"_s, u"S"_s});
        // A missing purpose is written as a database null.
        m.g.insere(tv, {g, s, d, desc, x.finalidade ? db::Value(QString::fromUtf16(x.finalidade)) : db::Value(),
                        QString::fromUtf16(x.tipo), v.tce, u"S"_s, m.ano()});
    }
}

// Creates every creditor. Codes are the list size plus one, so they run 1, 2, 3… in creation order
// and each code is its index in m.credores plus one. The braced lists are evaluated left to right,
// so the random draws always happen in the same order.
void credores(Municipio &m)
{
    const Tabela t(u"DESFOR"_s, {u"CODIF"_s, u"CODTIP"_s, u"INSMF"_s, u"NOME"_s, u"INEST"_s, u"INSCIM"_s, u"DTCAD"_s,
                                 u"ENDER"_s, u"CEPCI"_s, u"UF"_s, u"CEP"_s, u"TELEF"_s, u"FAX"_s});
    // completo false leaves CEP and telephone null. FAX is null for every creditor. The state
    // inscriptions are filled only for type "01". The registration day is capped at 28 so any
    // month gives a valid date.
    auto novo = [&](const QString &tipo, const QString &doc, const QString &nome, bool completo = true) {
        Credor c{int(m.credores.size()) + 1, tipo, doc, nome};
        m.credores.append(c);
        const QString cidade = m.rnd.escolhe(kCidades);
        m.g.insere(t, {c.codif, tipo, doc, nome, tipo == u"01"_s ? db::Value(digitos(m.rnd, 9)) : db::Value(),
                       tipo == u"01"_s ? db::Value(digitos(m.rnd, 6)) : db::Value(),
                       QDate(m.ano() - m.rnd.entre(1, 12), m.rnd.entre(1, 12), m.rnd.entre(1, 28)),
                       u"Rua "_s + m.rnd.escolhe(kSobrenomes).section(u' ', -1) + u", nº "_s + QString::number(m.rnd.entre(10, 2500)),
                       cidade, cidade == u"Goiânia"_s ? u"GO"_s : (cidade == u"Brasília"_s ? u"DF"_s : u"TO"_s),
                       completo ? db::Value(u"77"_s + digitos(m.rnd, 3) + u"-"_s + digitos(m.rnd, 3)) : db::Value(),
                       completo ? db::Value(u"(63) 3"_s + digitos(m.rnd, 3) + u"-"_s + digitos(m.rnd, 4)) : db::Value(),
                       db::Value()});
        return c.codif;
    };
    // The payroll creditor reuses the entity's own CNPJ. Its name keeps the text before the first
    // " de ", which gives "Prefeitura Municipal" for entity 1.
    for (Entidade &e : m.entidades)
        e.credorFolha = novo(u"01"_s, e.cnpj, u"Servidores - Folha de Pagamento - "_s + e.nome.section(u" de "_s, 0, 0));
    m.credorINSS = novo(u"01"_s, cnpjFormatado(u"299790360001"_s), u"Instituto Nacional do Seguro Social - INSS"_s);
    // Uses entity 4's CNPJ and name, so entidades() must already have run.
    m.credorRPPS = novo(u"01"_s, m.entidade(4).cnpj, m.entidade(4).nome);
    m.credorBanco = novo(u"01"_s, cnpjFormatado(u"000000000001"_s), u"Banco do Brasil S.A."_s);
    m.credorReceitaFederal = novo(u"01"_s, cnpjFormatado(u"003945000001"_s), u"Secretaria da Receita Federal do Brasil"_s);
    // At scale 1 this gives 120 firms and 80 people. Each step of scale adds 40 firms and 30
    // people.
    const int nFirmas = 120 + 40 * (m.op.escala - 1), nPessoas = 80 + 30 * (m.op.escala - 1);
    for (int i = 0; i < nFirmas; ++i) {
        const QString nome = m.rnd.escolhe(kRamos) + u" "_s + m.rnd.escolhe(kFantasias) + u" "_s
                             + m.rnd.escolhe(QStringList{u"Ltda"_s, u"Eireli"_s, u"ME"_s, u"S.A."_s, u"Ltda - EPP"_s});
        // Firms with i divisible by 7 (0, 7, 14…) lack CEP and telephone. The CNPJ is eight random
        // digits plus branch "0001". The index c − 1 is stored, not the code.
        const int c = novo(u"01"_s, cnpjFormatado(digitos(m.rnd, 8) + u"0001"_s), nome, i % 7 != 0);
        m.firmas.append(c - 1);
    }
    for (int i = 0; i < nPessoas; ++i) {
        const QString nome = m.rnd.escolhe(kNomes) + u" "_s + m.rnd.escolhe(kSobrenomes) + u" "_s + m.rnd.escolhe(kSobrenomes);
        // Every fifth person (i = 0, 5, 10…) is created incomplete. m.pessoas stores the index
        // into m.credores.
        const int c = novo(u"02"_s, cpfFormatado(digitos(m.rnd, 9)), nome, i % 5 != 0);
        m.pessoas.append(c - 1);
    }
    // planted faults: a person with a wrong CPF check digit, a firm with a wrong CNPJ
    m.credorCpfInvalido = novo(u"02"_s, cpfInvalido(u"123456789"_s), u"Raimunda Nonata Pereira Milhomem"_s);
    m.credorCnpjInvalido = novo(u"01"_s, cnpjInvalido(u"987654320001"_s), u"Comercial Javaés de Alimentos Ltda"_s);
}

// Creates the bank accounts and posts each opening balance in the journal. vinculos() must have
// run for the link lookups, and this must run before receitas(), which calls contaPara().
void contasBancarias(Municipio &m)
{
    struct C {
        int ent;
        const char16_t *conta, *xml, *banco, *agencia, *balco, *vinculo;
        const char16_t *tipo, *classe;
        int saldoMil;
    };
    static const C kC[] = {
        {1, u"1001", u"CAIXA", u"000", u"0000", u"311101", u"LIVRE", u"1", u"1", 5},
        {1, u"1002", u"12345-6", u"001", u"1234-5", u"311201", u"LIVRE", u"2", u"1", 1800},
        {1, u"1003", u"12346-4", u"001", u"1234-5", u"311201", u"LIVRE", u"2", u"1", 600},
        {1, u"1004", u"71000-2", u"104", u"0654", u"311201", u"FUNDEB70", u"2", u"1", 900},
        {1, u"1005", u"12347-2", u"001", u"1234-5", u"311201", u"MDE", u"2", u"1", 400},
        {1, u"1006", u"12348-0", u"001", u"1234-5", u"311201", u"FNDE", u"2", u"1", 150},
        {1, u"1007", u"71001-0", u"104", u"0654", u"311201", u"CONV_U", u"2", u"1", 200},
        {1, u"1008", u"12349-9", u"001", u"1234-5", u"311201", u"FNAS", u"2", u"1", 120},
        {1, u"1009", u"12350-2", u"001", u"1234-5", u"311201", u"CONV_E", u"2", u"1", 100},
        {1, u"1010", u"12351-0", u"001", u"1234-5", u"311201", u"SALEDU", u"2", u"1", 180},
        {1, u"1011", u"12352-9", u"001", u"1234-5", u"311201", u"COSIP", u"2", u"1", 90},
        {2, u"2001", u"23456-1", u"001", u"1234-5", u"311201", u"LIVRE", u"2", u"2", 150},
        {3, u"3001", u"34567-0", u"001", u"1234-5", u"311201", u"SAUDE15", u"2", u"1", 500},
        {3, u"3002", u"72000-5", u"104", u"0654", u"311201", u"SUS", u"2", u"1", 700},
        {4, u"4001", u"45678-9", u"001", u"1234-5", u"311201", u"RPPS", u"2", u"3", 800},
        {4, u"4002", u"73000-0", u"104", u"0654", u"311501", u"RPPS", u"3", u"3", 14000},
    };
    const Tabela t(u"DESCON"_s, {u"CONTA"_s, u"CONTA_XML"_s, u"EMPRESA"_s, u"BANCO"_s, u"AGENCIA"_s, u"BALCO"_s,
                                 u"BALCO_TCE"_s, u"TIPO_AL"_s, u"CLASS_AL"_s, u"SALDOINICIAL"_s, u"SALDO"_s,
                                 u"VINGRUPO"_s, u"VINCODIGO"_s});
    for (const C &c : kC) {
        const Vinculo v = m.vinculos.value(QString::fromUtf16(c.vinculo));
        const QString balco = QString::fromUtf16(c.balco);
        // The account's BALCO picks the court cash account: prefix 3111 maps to Caixa, 3115 to
        // Aplicacoes, and anything else to Bancos.
        const QString tce = balco.startsWith(u"3111"_s) ? conta::Caixa
                            : (balco.startsWith(u"3115"_s) ? conta::Aplicacoes : conta::Bancos);
        const QString conta = QString::fromUtf16(c.conta);
        // Thousands of reais to centavos. 1800 at scale 1 gives 180,000,000.
        const qint64 saldo = qint64(c.saldoMil) * 100000 * m.op.escala;
        m.contas.append({conta, c.ent, v.tce, tce});
        m.g.insere(t, {conta, QString::fromUtf16(c.xml), c.ent, QString::fromUtf16(c.banco), QString::fromUtf16(c.agencia),
                       balco, tce, QString::fromUtf16(c.tipo), QString::fromUtf16(c.classe), dinheiro(saldo),
                       dinheiro(saldo), v.grupo, v.codigo});
        // Every account, the cash one included, gets an opening entry on 1 January. It debits the
        // chosen cash account and credits the previous surplus, using the account number as key
        // and as the DESCON account of the line.
        m.diario.lanca(c.ent, QDate(m.ano(), 1, 1), tce, conta::SuperavitAnterior, saldo, Abertura, u"ABERT"_s,
                       conta, u"Saldo de abertura da conta "_s + conta, conta);
    }
}

void planoEOrcamento(Municipio &m)
{
    const int y = m.ano();
    // The latest year not after y with (year − 2) divisible by 4. For example 2024 and 2025 both
    // give 2022. The + 4 keeps the remainder non-negative for small years.
    const int inicioPpa = y - ((y - 2) % 4 + 4) % 4;
    m.leiLoa = u"1.102/"_s + QString::number(y - 1);
    const Tabela pc(u"PPA_CADASTRO"_s, {u"CODLEI"_s, u"MODULO"_s, u"LEI"_s, u"DTLEI"_s, u"DTPUBL"_s, u"DTINIALT"_s});
    m.g.insere(pc, {1, u"PPA"_s, u"980/"_s + QString::number(inicioPpa - 1), QDate(inicioPpa - 1, 8, 28), QDate(inicioPpa - 1, 8, 30), db::Value()});
    m.g.insere(pc, {2, u"LDO"_s, u"1.085/"_s + QString::number(y - 1), QDate(y - 1, 7, 10), QDate(y - 1, 7, 12), db::Value()});
    m.g.insere(pc, {3, u"ALT"_s, u"1.090/"_s + QString::number(y - 1), QDate(y - 1, 8, 20), QDate(y - 1, 8, 22), QDate(y - 1, 9, 1)});
    m.g.insere(pc, {4, u"ALT"_s, u"1.125/"_s + QString::number(y), QDate(y, 4, 8), QDate(y, 4, 10), QDate(y, 4, 15)});
    // The budget law is dated 15 December of the previous year and published three days later.
    m.g.insere(Tabela(u"PARAMORC"_s, {u"LEI"_s, u"DTLEI"_s, u"DTPUBLICACAO"_s, u"PERCE"_s}),
               {m.leiLoa, QDate(y - 1, 12, 15), QDate(y - 1, 12, 18), db::Value(db::Decimal{3000, 2})});

    const Tabela pp(u"PPA_PROGRAMA"_s, {u"CODPROG"_s, u"PROGRAMA"_s});
    QHash<QString, int> codprog;
    for (const Prog &p : kProgramas) {
        // The code is inserted as size() + 1, so after insertion size() equals that code. The
        // first programme gets 1.
        codprog.insert(QString::fromUtf16(p.codigo), int(codprog.size()) + 1);
        m.g.insere(pp, {int(codprog.size()), QString::fromUtf16(p.codigo)});
    }

    const Tabela dd(u"DESDIS"_s, {u"FICHA"_s, u"EMPRESA"_s, u"CODLO"_s, u"PODER"_s, u"ORGAO"_s, u"UNIDADE"_s,
                                  u"FUNCAO"_s, u"SUBFUNCAO"_s, u"PROGRAMA"_s, u"PROJATIV"_s, u"CATEGORIA"_s, u"GRUPO"_s,
                                  u"MODALIDADE"_s, u"ELEMENTO"_s, u"DESDOBRO"_s, u"BALCO"_s, u"DOTAC"_s, u"EXTRA"_s,
                                  u"CREDITO"_s, u"VINGRUPO"_s, u"VINCODIGO"_s, u"FICHA_EXTRA"_s});
    const Tabela dorc(u"DESORC"_s, {u"FICHA"_s, u"EMPRESA"_s, u"PODER"_s, u"ORGAO"_s, u"UNIDADE"_s, u"FUNCAO"_s,
                                    u"SUBFUNCAO"_s, u"PROGRAMA"_s, u"PROJATIV"_s, u"CATEC"_s, u"VINGRUPO"_s,
                                    u"VINCODIGO"_s, u"DOTAC"_s});
    auto gravaFicha = [&](const Ficha &f, bool orcamentoInicial) {
        const QStringList n = f.natureza->codigo.split(u'.');
        m.g.insere(dd, {f.ficha, f.entidade, f.poder + f.orgao + f.unidade, f.poder, f.orgao, f.unidade, f.funcao,
                        f.subfuncao, f.programa, f.projativ, n[0], n[1], n[2], n[3], u"00"_s,
                        n.join(QString()) + u"00"_s, dinheiro(f.dotacao), u"N"_s, f.credito, f.vinculo.grupo,
                        f.vinculo.codigo, db::Value()});
        if (orcamentoInicial)
            m.g.insere(dorc, {f.ficha, f.entidade, f.poder, f.orgao, f.unidade, f.funcao, f.subfuncao, f.programa,
                              f.projativ, f.natureza->codigo + u".00"_s, f.vinculo.grupo, f.vinculo.codigo,
                              dinheiro(f.dotacao)});
    };
    int ficha = 0;
    // Fiches are numbered consecutively from 1 in kLinhas order. Only entity 2 gets poder "02".
    // unidade splits into órgão (first two characters) and unidade.
    for (const Linha &l : kLinhas) {
        Ficha f;
        f.ficha = ++ficha;
        f.entidade = l.ent;
        f.poder = l.ent == 2 ? u"02"_s : u"01"_s;
        const QString un = QString::fromUtf16(l.unidade);
        f.orgao = un.left(2);
        f.unidade = un.mid(2, 2);
        f.funcao = QString::fromUtf16(l.funcao);
        f.subfuncao = QString::fromUtf16(l.subfuncao);
        f.programa = QString::fromUtf16(l.programa);
        f.projativ = QString::fromUtf16(l.projativ);
        f.natureza = natureza(QString::fromUtf16(l.natureza));
        f.vinculo = m.vinculos.value(QString::fromUtf16(l.vinculo));
        // Same thousands-to-centavos conversion as the table comment, times the scale.
        f.dotacao = qint64(l.milhares) * 100000 * m.op.escala;
        f.credito = u"OR"_s;
        m.fichas.append(f);
        gravaFicha(f, true);
    }
    // A line opened by a special credit after the plan change of April.
    {
        // Starts from the first fiche of entity 3 and copies its unit, function and subfunction.
        // If entity 3 had no fiche, it would copy the last one instead.
        Ficha f = m.fichas.last();
        for (const Ficha &x : std::as_const(m.fichas))
            if (x.entidade == 3) {
                f = x;
                break;
            }
        // Takes the next number after the last budget line. With zero dotation and credit type
        // "ES", it appears in DESDIS only, not in DESORC.
        f.ficha = ++ficha;
        f.programa = u"0004"_s;
        f.projativ = u"1003"_s;
        f.natureza = natureza(u"4.4.90.51"_s);
        f.vinculo = m.vinculos.value(u"SAUDE15"_s);
        f.dotacao = 0;
        f.credito = u"ES"_s;
        m.fichas.append(f);
        gravaFicha(f, false);
    }

    // Plan actions: one per entity, unit, function, subfunction, programme and action.
    const Tabela pa(u"PPA_ACOES"_s, {u"CODACAO"_s, u"CODLEI"_s, u"CODPROG"_s, u"EMPRESA"_s, u"PODER"_s, u"ORGAO"_s,
                                     u"UNIDADE"_s, u"FUNCAO"_s, u"SUBFUNCAO"_s, u"PROJATIV"_s, u"TIPO_LANC"_s, u"META1"_s,
                                     u"META2"_s, u"META3"_s, u"META4"_s, u"ANO1"_s, u"ANO2"_s, u"ANO3"_s, u"ANO4"_s});
    const Tabela alt(u"PPA_ACAOALT"_s, {u"CODACAO"_s, u"CODLEI"_s, u"META1"_s, u"META2"_s, u"META3"_s, u"META4"_s,
                                        u"ANO1"_s, u"ANO2"_s, u"ANO3"_s, u"ANO4"_s});
    // Key: entity | unit | function | subfunction | programme | action. Dotations of fiches
    // sharing a key are summed. QMap iterates keys in string order, which is the order the action
    // codes follow.
    QMap<QString, qint64> acoes;
    QHash<QString, const Ficha *> exemplo;
    for (const Ficha &f : std::as_const(m.fichas)) {
        const QString k = QString::number(f.entidade) + u'|' + f.poder + f.orgao + f.unidade + u'|' + f.funcao + u'|'
                          + f.subfuncao + u'|' + f.programa + u'|' + f.projativ;
        acoes[k] += f.dotacao;
        // Keeps the last fiche seen for each key. The pointers refer into m.fichas, which is not
        // modified while they are in use.
        exemplo.insert(k, &f);
    }
    int codacao = 0;
    // Index of the demo year inside the four-year plan, derived from inicioPpa.
    const int anoNoPpa = y - inicioPpa; // 0..3
    for (auto it = acoes.constBegin(); it != acoes.constEnd(); ++it) {
        const Ficha &f = *exemplo.value(it.key());
        ++codacao;
        // Surveillance came in with the change law of last year; the health centre with this year's.
        const int lei = f.projativ == u"2016"_s ? 3 : (f.projativ == u"1003"_s ? 4 : 1);
        // An action with zero total dotation (the special-credit health centre) gets 400,000 reais
        // times the scale as its base.
        const qint64 base = it.value() ? it.value() : qint64(400000) * 100 * m.op.escala;
        QList<db::Value> v{codacao, lei, codprog.value(f.programa), f.entidade, f.poder, f.orgao, f.unidade,
                           f.funcao, f.subfuncao, f.projativ, lei == 1 ? u"NV"_s : u"IN"_s};
        for (int k = 0; k < 4; ++k)
            v.append(dinheiro(qint64(m.rnd.entre(10, 500)) * 100));
        // The demo year's value equals the base, and each year before or after it moves 5% down or
        // up. With anoNoPpa 2, year 1 is 90% and year 4 is 105% of the base.
        for (int k = 0; k < 4; ++k)
            v.append(dinheiro(base * (100 + 5 * (k - anoNoPpa)) / 100));
        m.g.insere(pa, v);
        // Only original-plan actions whose code is a multiple of 5 receive a change under law 4.
        // Their yearly amounts are a tenth of the base from the demo year on and zero before it.
        if (lei == 1 && codacao % 5 == 0) {
            QList<db::Value> a{codacao, 4};
            for (int k = 0; k < 4; ++k)
                a.append(dinheiro(qint64(m.rnd.entre(1, 50)) * 100));
            for (int k = 0; k < 4; ++k)
                a.append(dinheiro(k >= anoNoPpa ? base / 10 : 0));
            m.g.insere(alt, a);
        }
    }
}

// Writes the revenue headings, fiches, estimates and FUNDEB deductions, and appends each fiche to
// m.receitas. It needs vinculos() and contasBancarias() first.
void receitas(Municipio &m)
{
    const Tabela rt(u"RECTAB"_s, {u"CODRE"_s, u"CODRE_ORIGEM"_s, u"NOMRE"_s, u"TIPO"_s, u"NIVEL"_s, u"VALIDO"_s,
                                  u"IMPORTADO"_s, u"ENVIADO_TCE"_s});
    // The court's headings as the suite imported them (the deduction headings stay in the court's table).
    QHash<QString, bool> analitica;
    // Headings beginning with 9 are skipped. The descriptions are cut to 60 characters.
    for (const Rubrica &r : classificacaoReceita()) {
        if (r.codigo.startsWith(u'9'))
            continue;
        analitica.insert(r.codigo, !r.sintetica);
        m.g.insere(rt, {r.codigo25(), r.codigo25(), r.descricao.left(60), r.sintetica ? u"S"_s : u"A"_s, r.nivel,
                        u"S"_s, u"S"_s, u"N"_s});
    }
    const Tabela rd(u"RECDIS"_s, {u"FICHA"_s, u"EMPRESA"_s, u"CODRE"_s, u"EXTRA"_s, u"FICHA_EXTRA"_s, u"BALCO_TCE"_s,
                                  u"VINGRUPO"_s, u"VINCODIGO"_s});
    const Tabela ro(u"RECORC"_s, {u"EMPRESA"_s, u"CODRE"_s, u"TOTOR"_s});
    const Tabela rded(u"RECORC_DEDUCOES"_s, {u"CODRE_REF"_s, u"FICHA"_s, u"CODRE"_s, u"COD_TCE"_s, u"VALOR"_s});
    QSet<QString> locais;
    // Revenue fiches start at 101 and count up across both normal and deduction lines.
    int ficha = 100;
    for (const LinhaReceita &l : kReceitas) {
        const QString curto = QString::fromUtf16(l.codigo);
        FichaReceita f;
        f.ficha = ++ficha;
        f.entidade = l.ent;
        if (l.nomeLocal) {
            // A local breakdown of the court's analytic heading.
            const QString origem = completaCodigo(curto.left(curto.size() - 3)) + u".00"_s;
            f.codre = completaCodigo(curto) + u".00"_s;
            // locais keeps a local heading from being written to RECTAB more than once.
            if (!locais.contains(f.codre)) {
                locais.insert(f.codre);
                m.g.insere(rt, {f.codre, origem, QString::fromUtf16(l.nomeLocal), u"A"_s, nivelReceita(f.codre.left(22)),
                                u"S"_s, u"N"_s, u"N"_s});
            }
        } else {
            f.codre = completaCodigo(curto) + u".00"_s;
        }
        f.previsto = qint64(l.milhares) * 100000 * m.op.escala;
        f.vinculo = m.vinculos.value(QString::fromUtf16(l.vinculo));
        // The account comes from the link's account of the entity or its main account. The two
        // lines below override it for specific headings.
        f.conta = m.contaPara(l.ent, f.vinculo).conta;
        if (curto == u"1721.01.02"_s)
            f.conta = u"1003"_s; // FPM arrives in its own account
        if (curto.startsWith(u"1325"_s) && l.ent == 4)
            f.conta = u"4002"_s;
        f.vpa = QString::fromUtf16(l.vpa);
        f.ritmo = l.ritmo;
        m.g.insere(rd, {f.ficha, f.entidade, f.codre, u"N"_s, db::Value(), db::Value(), f.vinculo.grupo, f.vinculo.codigo});
        m.g.insere(ro, {f.entidade, f.codre, dinheiro(f.previsto)});
        m.receitas.append(f);
        if (l.deduzida) {
            // Its FUNDEB deduction: a local heading beginning with 95 and the court code given in the deduction window.
            FichaReceita d;
            d.ficha = ++ficha;
            d.entidade = l.ent;
            // "1721.01.02" becomes "9510.17.21.01.02", then ".00" is appended until 25 characters:
            // "9510.17.21.01.02.00.00.00".
            d.codre = u"9510."_s + curto.left(2) + u'.' + curto.mid(2, 2) + curto.mid(4) ;
            while (d.codre.size() < 25)
                d.codre += u".00"_s;
            // The deduction is a negative fifth of the estimate. 17000 thousands at scale 1 is
            // 1,700,000,000 centavos, which gives −340,000,000.
            d.previsto = -f.previsto / 5;
            d.vinculo = m.vinculos.value(u"FUNDEB70"_s);
            d.conta = f.conta;
            d.vpa = u"35221010000000000"_s;
            d.ehDeducao = true;
            d.ritmo = f.ritmo;
            // last() is the fiche just appended, so it records which fiche holds its deduction.
            m.receitas.last().deducao = d.ficha;
            const Rubrica *r917 = rubrica(QString::fromUtf16(l.deduzida));
            // The deduction heading has no origin code. Its name is built from the deducted
            // heading's description and cut to 60 characters.
            m.g.insere(rt, {d.codre, db::Value(), QString(u"(-) Dedução FUNDEB - "_s + rubrica(curto)->descricao).left(60),
                            u"A"_s, nivelReceita(d.codre.left(22)), u"S"_s, u"N"_s, u"N"_s});
            m.g.insere(rd, {d.ficha, d.entidade, d.codre, u"N"_s, db::Value(), db::Value(), d.vinculo.grupo, d.vinculo.codigo});
            m.g.insere(ro, {d.entidade, d.codre, dinheiro(d.previsto)});
            // COD_TCE is the 917 heading named in the table row.
            m.g.insere(rded, {d.codre, d.ficha, d.codre, r917->codigo, dinheiro(d.previsto)});
            m.receitas.append(d);
        }
    }
    // Revenue budget changes: excess revenue of the FUNDEB and the agreements.
    const Tabela ra(u"RECALP"_s, {u"NLANC"_s, u"FICHA"_s, u"FICHA_DEDUZ"_s, u"DTLAN"_s, u"VALOR"_s});
    int n = 0;
    // The braced list runs ++n before m.data(6 + n, 10), so the three matching fiches (1724.01,
    // 2471.99, 2472.99) get 10 July, 10 August and 10 September. Each adds a twentieth of its
    // estimate.
    for (const FichaReceita &f : std::as_const(m.receitas))
        if (f.codre.startsWith(u"1724"_s) || f.codre.startsWith(u"247"_s))
            m.g.insere(ra, {++n, f.ficha, db::Value(), m.data(6 + n, 10), dinheiro(f.previsto / 20)});
}

// Gives every entity four extra-budget items with id = entity × 10 + k, so entity 3 gets 31 to 34.
// It also stores the fiche numbers on the entity, so it must run after entidades().
void extras(Municipio &m)
{
    const Tabela ex(u"EXTRA"_s, {u"EXTRA"_s, u"EMPRESA"_s, u"BALCO_TCE"_s, u"DESCRICAO"_s, u"TIPO_TCE"_s});
    const Tabela dd(u"DESDIS"_s, {u"FICHA"_s, u"EMPRESA"_s, u"CODLO"_s, u"PODER"_s, u"ORGAO"_s, u"UNIDADE"_s,
                                  u"BALCO"_s, u"DOTAC"_s, u"EXTRA"_s, u"VINGRUPO"_s, u"VINCODIGO"_s, u"FICHA_EXTRA"_s});
    const Tabela rd(u"RECDIS"_s, {u"FICHA"_s, u"EMPRESA"_s, u"EXTRA"_s, u"FICHA_EXTRA"_s, u"BALCO_TCE"_s,
                                  u"VINGRUPO"_s, u"VINCODIGO"_s});
    const Vinculo livre = m.vinculos.value(u"LIVRE"_s);
    for (Entidade &e : m.entidades) {
        struct X {
            int k;
            QString nome, balco;
            int tipo;
        };
        const QList<X> xs = {{1, u"Restos a Pagar Não Processados"_s, conta::RestosPagar, 1},
                             {2, u"INSS - Contribuição Retida"_s, conta::ConsigINSS, 3},
                             {3, u"RPPS - Contribuição do Servidor Retida"_s, conta::ConsigRPPS, 3},
                             {4, u"Empréstimos Consignados"_s, conta::ConsigEmprestimos, 3}};
        for (const X &x : xs) {
            const int id = e.numero * 10 + x.k;
            m.g.insere(ex, {id, e.numero, x.balco, x.nome, x.tipo});
            // Carried-over lines are numbered 8000 to 9000; deposits come after.
            const int fichaD = x.k == 1 ? 8000 + e.numero : 9000 + id;
            // Zero-dotation DESDIS rows flagged EXTRA "S", tied to the free resource. Carried-over
            // lines use BALCO 321101 and deposits 218801.
            m.g.insere(dd, {fichaD, e.numero, u"009999"_s, u"00"_s, u"99"_s, u"99"_s, x.k == 1 ? u"321101"_s : u"218801"_s,
                            dinheiro(0), u"S"_s, livre.grupo, livre.codigo, id});
            // Carried-over commitments get no revenue fiche, only the expense side.
            if (x.k == 1) {
                e.fichaRestos = fichaD;
                continue;
            }
            // Deposit revenue fiches are 500 + id, so entity 3's INSS gives 532.
            const int fichaR = 500 + id;
            m.g.insere(rd, {fichaR, e.numero, u"S"_s, id, x.balco, livre.grupo, livre.codigo});
            if (x.k == 2) { e.fichaExtraINSS = fichaD; e.receitaExtraINSS = fichaR; }
            if (x.k == 3) { e.fichaExtraRPPS = fichaD; e.receitaExtraRPPS = fichaR; }
            if (x.k == 4) { e.fichaExtraConsignado = fichaD; e.receitaExtraConsignado = fichaR; }
        }
    }
}

// Creates 30 biddings, three agreements and three works, then links the works fiches to them.
// m.fichas must already be filled.
void contratacoes(Municipio &m)
{
    const int y = m.ano();
    const Tabela lic(u"CADLIC"_s, {u"NUMLIC"_s, u"REGISTROPRECO"_s});
    for (int i = 1; i <= 30; ++i) {
        m.licitacoes.append(i);
        // Every fourth bidding (4, 8, … 28) is a price registration.
        m.g.insere(lic, {i, i % 4 == 0 ? u"S"_s : u"N"_s});
    }
    const Tabela cv(u"CADCONV"_s, {u"CONVENIO"_s, u"NUMCONV"_s, u"EMPRESA"_s, u"CODIF"_s, u"VINGRUPO"_s, u"VINCODIGO"_s,
                                   u"TIPO"_s, u"DATA"_s, u"DTPUB"_s, u"DTVENC"_s, u"VALOR"_s, u"VALORCONTRAPARTIDA"_s});
    const Tabela ob(u"CADOBRA"_s, {u"SEQUENCIAL"_s, u"NUMERO"_s});
    // Registers the two grantor creditors. Because codes are consecutive, the second one's code is
    // the returned code plus one, which the agreements below rely on.
    const int fnde = [&] {
        const Tabela t(u"DESFOR"_s, {u"CODIF"_s, u"CODTIP"_s, u"INSMF"_s, u"NOME"_s, u"UF"_s});
        Credor c{int(m.credores.size()) + 1, u"01"_s, cnpjFormatado(u"003786050001"_s), u"Fundo Nacional de Desenvolvimento da Educação - FNDE"_s};
        m.credores.append(c);
        m.g.insere(t, {c.codif, c.codtip, c.insmf, c.nome, u"DF"_s});
        Credor e{int(m.credores.size()) + 1, u"01"_s, cnpjFormatado(u"018367710001"_s), u"Estado do Tocantins - Secretaria da Infraestrutura"_s};
        m.credores.append(e);
        m.g.insere(t, {e.codif, e.codtip, e.insmf, e.nome, u"TO"_s});
        return c.codif;
    }();
    const Vinculo u = m.vinculos.value(u"CONV_U"_s), e = m.vinculos.value(u"CONV_E"_s), s = m.vinculos.value(u"SAUDE15"_s);
    // Amounts are whole reais times 100 and the scale, the same centavos convention used
    // elsewhere.
    m.g.insere(cv, {1, u"901234/"_s + QString::number(y - 1), 1, fnde, u.grupo, u.codigo, 1, QDate(y, 2, 12),
                    QDate(y, 2, 20), QDate(y + 1, 12, 31), dinheiro(qint64(1800000) * 100 * m.op.escala),
                    dinheiro(qint64(90000) * 100 * m.op.escala)});
    m.g.insere(cv, {2, u"045/"_s + QString::number(y), 1, fnde + 1, e.grupo, e.codigo, 2, QDate(y, 5, 6),
                    QDate(y, 5, 15), QDate(y + 1, 6, 30), dinheiro(qint64(900000) * 100 * m.op.escala),
                    dinheiro(qint64(60000) * 100 * m.op.escala)});
    m.g.insere(cv, {3, u"112/"_s + QString::number(y), 3, fnde + 1, s.grupo, s.codigo, 5, QDate(y, 9, 3),
                    QDate(y, 9, 10), QDate(y + 1, 9, 2), dinheiro(qint64(250000) * 100 * m.op.escala), dinheiro(0)});
    m.g.insere(ob, {1, u"001/"_s + QString::number(y)});
    m.g.insere(ob, {2, u"002/"_s + QString::number(y)});
    m.g.insere(ob, {3, u"003/"_s + QString::number(y)});
    for (const Ficha &f : std::as_const(m.fichas)) {
        if (f.natureza->codigo != u"4.4.90.51"_s)
            continue;
        if (f.projativ == u"1001"_s) { m.convenioDaFicha.insert(f.ficha, 1); m.obraDaFicha.insert(f.ficha, 1); }
        if (f.projativ == u"1002"_s) { m.obraDaFicha.insert(f.ficha, 2); if (f.vinculo.tce == e.tce) m.convenioDaFicha.insert(f.ficha, 2); }
        if (f.projativ == u"1003"_s) m.obraDaFicha.insert(f.ficha, 3);
    }
    const Tabela pub(u"TCEAL_PUBL"_s, {u"TIPO"_s, u"BIMESTRE"_s, u"EXERCICIO"_s, u"LOCAL"_s, u"DATA"_s, u"TEXTO"_s});
    // The six bimonthly reports are dated the 28th of March, May, July, September, November, and
    // December (2 × 6 + 1 is capped at 12).
    for (int b = 1; b <= 6; ++b)
        m.g.insere(pub, {u"RREO"_s, b, y, u"Mural da Prefeitura e Diário Oficial dos Municípios do Tocantins"_s,
                         QDate(y, qMin(12, 2 * b + 1), 28).addDays(b == 6 ? 0 : 0),
                         u"Relatório Resumido da Execução Orçamentária do "_s + QString::number(b) + u"º bimestre."_s});
}

} // namespace

// The order of the steps matters. Entities come before creditors and extras. Links come before
// accounts, fiches and revenue. Accounts, which also post the opening entries, come before
// revenue. The budget comes before the agreements. conclui() is called once at the end.
void criaEstrutura(Municipio &m)
{
    m.aviso(u"Cadastros: entidades, unidades e classificações..."_s);
    entidades(m);
    classificacao(m);
    vinculos(m);
    m.aviso(u"Cadastros: credores, contas bancárias e orçamento..."_s);
    credores(m);
    contasBancarias(m);
    planoEOrcamento(m);
    receitas(m);
    completaReceitasSicap(m);
    extras(m);
    contratacoes(m);
    m.g.conclui();
}

} // namespace vedev::demo
