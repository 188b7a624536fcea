#include "generator/core/Gerador.h"

#include "base/Mensagem.h"
#include "base/TextoBr.h"
#include "base/Errors.h"
#include "errors/core/TrataErroAtualizacao.h"
#include "format/GravaXML.h"
#include "generator/core/Periodo.h"
#include "generator/core/TabelaGeradores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

const QString kCapInterrompida = u"Geração Interrompida!!!"_s;
const QString kCapProblemas = u"Geração Com Problemas!!!"_s;

QList<db::FieldDef> camposLog()
{
    return {
        {u"ARQUIVO"_s, db::FieldType::Text, 100, {}, false},
        {u"TIPOERRO"_s, db::FieldType::Text, 30, {}, false},
        {u"PROBLEMA"_s, db::FieldType::Text, 255, {}, false},
        {u"CORRECAO"_s, db::FieldType::Text, 255, {}, false},
    };
}

db::Decimal arredonda2(const db::Decimal &d)
{
    db::Decimal r;
    r.scale = 2;
    if (d.scale <= 2) {
        qint64 u = d.units;
        for (int i = d.scale; i < 2; ++i)
            u *= 10;
        r.units = u;
        return r;
    }
    qint64 div = 1;
    for (int i = 2; i < d.scale; ++i)
        div *= 10;
    const qint64 q = d.units / div;
    const qint64 resto = d.units % div;
    // half away from zero
    qint64 u = q;
    if (2 * (resto < 0 ? -resto : resto) >= div)
        u += d.units < 0 ? -1 : 1;
    r.units = u;
    return r;
}

db::Decimal paraDecimal(const db::Value &v)
{
    if (v.isNull())
        return db::Decimal{0, 2};
    if (v.isFloat()) {
        const auto d = db::Decimal::parse(QString::number(v.toDouble(), 'f', 4));
        return d ? *d : db::Decimal{0, 2};
    }
    return v.toDecimal();
}

} // namespace

Gerador::Gerador(const ContextoGeracao &contexto)
    : m_ctx(contexto), m_cdsGeral(u"CdsGeral"_s), m_cdsXml(u"CdsXml"_s),
      m_cdsErroVin(u"cdsErro_VIN"_s), m_cdsRecErro(u"cdsREC_ERRO"_s)
{
    Q_ASSERT(m_ctx.conexao && m_ctx.visao && m_ctx.cancelamento);
    if (m_ctx.cdsLog) {
        m_cdsLog = m_ctx.cdsLog;
    } else {
        m_cdsLogProprio = std::make_unique<db::RecordSet>(u"CdsLog"_s);
        m_cdsLog = m_cdsLogProprio.get();
    }
}

Gerador::~Gerador() = default;

db::RecordSet &Gerador::conjunto(const QString &nome)
{
    auto it = m_conjuntos.find(nome);
    if (it == m_conjuntos.end())
        it = m_conjuntos.insert(nome, std::make_shared<db::RecordSet>(nome));
    return **it;
}

QList<Gerador::ItemEntidade> Gerador::listaEntidades(db::Connection &conexao)
{
    QList<ItemEntidade> r;
    db::RecordSet rs = conexao.query(u"SELECT * FROM TABEMPRESA ORDER BY  NOME ASC"_s);
    for (rs.first(); !rs.eof(); rs.next()) {
        ItemEntidade item;
        item.empresa = rs.value(u"EMPRESA").toInt();
        item.nome = rs.text(u"NOME");
        item.texto = QString::number(item.empresa).rightJustified(5, u'0') + u" - "_s + item.nome;
        r.append(item);
    }
    return r;
}

// ---------------------------------------------------------------- period

bool Gerador::definePeriodo()
{
    const auto p = periodoDaReferencia(Bim, Ano);
    if (!p)
        return false;
    Mes1 = p->Mes1;
    Mes2 = p->Mes2;
    dtini = p->dtini;
    dtfim = p->dtfim;
    visao().defineTotalGeral(p->totalGeral);
    return true;
}

// ---------------------------------------------------------------- the run

bool Gerador::valida(const Pedido &pedido)
{
    const QString semReferencia = u"Selecione o Bimestre de Referência!"_s;
    if (pedido.referencia.trimmed().isEmpty()) {
        mostraMensagem(semReferencia, u"Atenção"_s, Icone::Aviso);
        visao().focaReferencia();
        return false;
    }

    Ano = valorUnico(u"SELECT MEXER FROM CADCLI"_s, u"MEXER"_s).toString();
    Bim = pedido.referencia.left(2);
    const QString numero = pedido.entidade.left(5).trimmed();
    bool ok = false;
    const qlonglong entidade = numero.toLongLong(&ok);
    if (!ok)
        throw ConversionError(u"'"_s + numero + u"' não é um número de entidade válido"_s);
    Entidade = QString::number(entidade);

    // A code outside the list (only reachable from the command line) is
    // treated as no reference at all.
    if (!definePeriodo()) {
        mostraMensagem(semReferencia, u"Atenção"_s, Icone::Aviso);
        visao().focaReferencia();
        return false;
    }

    Caminho = pedido.pasta;
    if (Caminho.trimmed().isEmpty()) {
        mostraMensagem(u"Local onde o Arquivo será gerado deve ser informado!"_s, u"Atenção"_s, Icone::Aviso);
        visao().focaPasta();
        return false;
    }
    if (!QFileInfo(Caminho).isDir()) {
        mostraMensagem(u"Local onde o Arquivo será gerado Inexistente!"_s, u"Atenção"_s, Icone::Aviso);
        visao().escolhePasta();
        return false;
    }

    if (pedido.posicaoEntidade >= 0)
        gravaPCETO(CaminhoPadrao(u"D"_s, m_ctx.ambiente), pedido.pasta, pedido.posicaoEntidade);
    return true;
}

Gerador::Resultado Gerador::executa(const Pedido &pedido)
{
    m_resultado = Resultado::Nenhum;
    try {
        if (!valida(pedido)) {
            m_resultado = Resultado::InterrompidoValidacao;
            return m_resultado;
        }

        ErroGeral = false;
        ErroTipoGeral.clear();
        cancelamento().limpa();
        visao().habilitaEscolhas(false);
        visao().limpaLista();
        if (m_cdsLog->isActive())
            m_cdsLog->emptyDataSet();
        Erro = false;

        if (!verificacoes()) {
            // The choices stay disabled until "Cancelar".
            m_resultado = Resultado::InterrompidoVerificacao;
            return m_resultado;
        }
    } catch (...) {
        m_resultado = Resultado::Falha;
        visao().habilitaEscolhas(true);
        throw;
    }

    try {
        ACERTA_ERRO();
        Pasta = pastaDaReferencia(Bim, Ano);
        Caminho = Caminho + Pasta;
        if (!QFileInfo::exists(Caminho))
            QDir().mkdir(Caminho); // one level; a failure shows up when each file is written
        Tipo_Arq = tipoArquivoPrimeiroBloco(Bim);
        FiltraEntidade = Bim != u"08"_s;
        geraBloco(1);
        Tipo_Arq = tipoArquivoSegundoBloco(Bim);
        geraBloco(2);
    } catch (...) {
        m_resultado = Resultado::Falha;
        try {
            fechamento();
        } catch (...) {
            // the first failure is the one the person must see
        }
        throw;
    }
    fechamento();

    if (!dtfim.isEmpty())
        TRAVA_DIARIO(QDate::fromString(dtfim, u"dd/MM/yyyy"_s));
    return m_resultado;
}

void Gerador::geraBloco(int bloco)
{
    for (const EntradaGerador &e : geradoresDaReferencia(Bim, bloco, true)) {
        if (cancelado())
            return;
        e.funcao(*this);
    }
}

void Gerador::fechamento()
{
    visao().habilitaEscolhas(true);
    if (cancelado()) {
        m_resultado = Resultado::Cancelado;
        return;
    }
    salvaLog();
    // After a failure the failure's own message is what the person reads:
    // a summary here would report a broken run as generated.
    if (m_resultado == Resultado::Falha)
        return;
    if (!ErroGeral) {
        m_resultado = Resultado::Sucesso;
        mostraMensagem(u"Arquivos gerados com sucesso!"_s, u"OK"_s, Icone::Informacao);
        return;
    }
    if (ErroTipoGeral == u"I"_s) {
        m_resultado = Resultado::ErrosIndicativos;
        mostraMensagem(u"Arquivos gerados com erros Indicativos!"_s, u"Atenção"_s, Icone::Aviso);
    } else {
        m_resultado = Resultado::ErrosImpeditivos;
        mostraMensagem(u"Arquivos gerados com erros Impeditivos!"_s, u"Erro"_s, Icone::Erro);
    }
    visao().mostraRelatorioLog(*m_cdsLog);
}

// ---------------------------------------------------------------- query routine and files

void Gerador::SQL(const QString &sql, bool filtro)
{
    visao().processaEventos();
    m_cdsGeral.clearFilter();
    m_cdsGeral.close();
    conexao().query(sql, m_cdsGeral);
    if (filtro) {
        if (Entidade.isEmpty())
            Entidade = u"0"_s;
        if (Entidade != u"0"_s)
            m_cdsGeral.setFilter(db::RecordSet::fieldEquals(u"EMPRESA"_s, Entidade));
    }
    m_cdsGeral.first();
    visao().mostraBarraLinha(m_cdsGeral.recordCount());
}

void Gerador::CRIAR_ARQ(const QString &tipo, const QString &arquivo)
{
    if (cancelado())
        return;
    const QString destino = Caminho + arquivo;
    if (QFileInfo::exists(destino))
        QFile::remove(destino); // a locked file stays; the writer then reports it
    Arquivo = arquivo;
    visao().adicionaLinha(arquivo, tipo);
    visao().processaEventos();
    Erro = false;
    ErroTipo.clear();
}

QString Gerador::pastaDepuracao() const
{
    if (!m_ctx.pastaDepuracao.isEmpty())
        return m_ctx.pastaDepuracao;
#ifdef Q_OS_WIN
    return u"C:\\Temp\\TO\\"_s;
#else
    return QDir::tempPath() + u"/TO/"_s;
#endif
}

QString Gerador::textoTamanho(double kb)
{
    return tamanhoKbBr(kb);
}

void Gerador::Fecha_arq(const QString &tipo, const QString &arquivo, db::RecordSet &rs, int registros)
{
    Q_UNUSED(tipo);
    if (m_ctx.depuracao) {
        const QString pasta = pastaDepuracao();
        QDir().mkpath(pasta);
        rs.saveToFile(pasta + arquivo);
    }
    const QString destino = Caminho + arquivo;
    if (QFileInfo::exists(destino))
        QFile::remove(destino);
    QString nome = arquivo; // the writer turns its argument into the element name
    GravaXML(Caminho, nome, rs, cancelamento());

    const QFileInfo escrito(destino);
    double kb;
    if (escrito.exists())
        kb = double(escrito.size()) / 1024.0;
    else
        kb = rs.recordCount() > 0 ? 1 : 0;

    QString status;
    FiguraStatus figura;
    if (Erro) {
        if (ErroTipo == u"I"_s) {
            figura = FiguraIndicativo;
            status = u"Arquivo com Erros Indicativos"_s;
        } else if (ErroTipo == u"E"_s) {
            figura = FiguraImpeditivo;
            status = u"Arquivo com Erros Impeditivos"_s;
        } else {
            // LOG with a letter other than I or E: the row keeps no status text.
            figura = FiguraSucesso;
        }
    } else {
        figura = FiguraSucesso;
        status = u"Arquivo Gerado com Sucesso"_s;
    }
    if (registros == 0) {
        figura = FiguraSemRegistros;
        status = u"Arquivo sem Registros"_s;
    }
    visao().preencheLinha(status, figura, registros,
                          QDate::currentDate().toString(u"dd/MM/yyyy"_s), textoTamanho(kb));
    Erro = false;
    visao().avancaGeral();
    visao().processaEventos();
}

void Gerador::LOG(const QString &tipo, const QString &problema, const QString &correcao)
{
    Erro = true;
    ErroGeral = true;
    ErroTipo = tipo;
    if (ErroTipoGeral != u"E"_s)
        ErroTipoGeral = tipo;
    if (!m_cdsLog->isActive()) {
        if (m_cdsLog->fieldCount() == 0)
            m_cdsLog->setFields(camposLog());
        m_cdsLog->createDataSet();
    }
    QString texto;
    if (tipo == u"I"_s)
        texto = u"Indicativo"_s;
    else if (tipo == u"E"_s)
        texto = u"Impeditivo"_s;
    m_cdsLog->append();
    m_cdsLog->setValue(u"ARQUIVO", Arquivo);
    m_cdsLog->setValue(u"TIPOERRO", texto);
    m_cdsLog->setValue(u"PROBLEMA", problema);
    m_cdsLog->setValue(u"CORRECAO", correcao);
    m_cdsLog->post();
}

QString Gerador::arquivoLog() const
{
    QString pasta = m_ctx.pastaPrograma;
    if (!pasta.isEmpty() && !pasta.endsWith(u'/') && !pasta.endsWith(u'\\'))
        pasta += separadorPasta();
    return pasta + u"LOG_TCEAL.XML"_s;
}

void Gerador::salvaLog()
{
    const QString arquivo = arquivoLog();
    if (QFileInfo::exists(arquivo))
        QFile::remove(arquivo);
    if (!m_cdsLog->isActive())
        return;
    try {
        m_cdsLog->saveToFile(arquivo);
    } catch (const Error &e) {
        // The log stays in memory and is still shown; only the saved copy is missing.
        mostraMensagem(u"Não foi possível gravar o Log de Erros em "_s + arquivo + u"!\r"_s + e.message(),
                       u"Erro"_s, Icone::Erro);
    }
}

// ---------------------------------------------------------------- checks

db::Value Gerador::valorUnico(const QString &sql, const QString &campo)
{
    db::RecordSet rs = conexao().query(sql);
    rs.first();
    if (rs.eof())
        return db::Value();
    return rs.value(campo);
}

bool Gerador::verificacoes()
{
    const bool periodo = Bim != u"00"_s; // "01".."08"
    if (!C1_PlanoDeContas())
        return false;
    C2_LarguraNiveis();
    if (!C3_OrgaoUnidadePadrao())
        return false;
    if (!C4_TabelaReceitas())
        return false;
    if (periodo)
        C5_DiarioAtualizado();
    if (!Entidade.trimmed().isEmpty() && !C6_Vinculos())
        return false;
    if (periodo && !C7_BalancetesMensais())
        return false;
    if (Bim == u"07"_s && !C8_Finalizacao())
        return false;
    if (Bim == u"08"_s && !C9_FinalizacaoPorEntidade())
        return false;
    return C10_ReceitasNivel11();
}

bool Gerador::C1_PlanoDeContas()
{
    const qint64 tot = valorUnico(u"select count(*) as tot from conpla_tce where balco = '11214710000000000'"_s,
                                  u"tot"_s).toInt();
    const QString tipo = valorUnico(u"SELECT P.TIPO FROM CONPLA_TCE P WHERE P.BALCO LIKE '43391090000000000'"_s,
                                    u"TIPO"_s).toString().trimmed();
    bool bloqueia;
    if (Ano < u"2016"_s)
        bloqueia = tot > 0 || tipo == u"A"_s;
    else
        bloqueia = tot == 0 || tipo != u"A"_s;
    if (bloqueia) {
        mostraMensagem(u"Existem Atualizações do Plano de Contas que devem ser aplicadas, atualize o plano de contas antes de continuar."_s,
                       kCapInterrompida, Icone::Erro);
        return false;
    }
    return true;
}

void Gerador::C2_LarguraNiveis()
{
    db::RecordSet rs = conexao().query(u"SELECT BALCO, N1 FROM CONPLA_TCE WHERE BALCO LIKE '11111021000000000'"_s);
    rs.first();
    if (rs.eof())
        return;
    if (rs.text(u"BALCO").size() != rs.text(u"N1").size()) {
        conexao().execute(u"UPDATE CONPLA_TCE SET N1 = SUBSTRING(N1 FROM 1 FOR 17), N2 = SUBSTRING(N2 FROM 1 FOR 17), N3 = SUBSTRING(N3 FROM 1 FOR 17), N4 = SUBSTRING(N4 FROM 1 FOR 17), N5 = SUBSTRING(N5 FROM 1 FOR 17), N6 = SUBSTRING(N6 FROM 1 FOR 17), N7 = SUBSTRING(N7 FROM 1 FOR 17), N8 = SUBSTRING(N8 FROM 1 FOR 17), N9 = SUBSTRING(N9 FROM 1 FOR 17), N10 = SUBSTRING(N10 FROM 1 FOR 17)"_s);
    }
}

bool Gerador::C3_OrgaoUnidadePadrao()
{
    const QString mensagem = u"Parâmetros para Orgão/Unidade das Receitas Incorreto, Preencha em Parâmetros!"_s;
    db::RecordSet rs = conexao().query(
        u"SELECT TABEMPRESA.EMPRESA, SUBSTRING(TABEMPRESA.CODLO_TCE FROM 1 FOR 2) AS ORGAO, SUBSTRING(TABEMPRESA.CODLO_TCE FROM 3 FOR 4) AS UNIDADE,  TABEMPRESA.CODLO_TCE, TABUNIDADE.NOME AS DESCRICAO FROM TABEMPRESA LEFT JOIN TABUNIDADE ON TABUNIDADE.CODLO = TABEMPRESA.CODLO_TCE WHERE TABEMPRESA.EMPRESA = "_s
        + Entidade);
    rs.first();
    if (rs.eof()) {
        mostraMensagem(mensagem, kCapInterrompida, Icone::Erro);
        return false;
    }
    OrgaoPadrao = rs.text(u"EMPRESA");
    UnidadePadrao = rs.text(u"UNIDADE");
    if (OrgaoPadrao.trimmed().isEmpty() || UnidadePadrao.trimmed().isEmpty()) {
        mostraMensagem(mensagem, kCapInterrompida, Icone::Erro);
        return false;
    }
    return true;
}

bool Gerador::C4_TabelaReceitas()
{
    const QString pasta = CaminhoPadrao(u"TD"_s, m_ctx.ambiente);
    if (!QFileInfo::exists(localizaArquivo(pasta, u"VEDEV_RECEITAS_2013.XML"_s))) {
        mostraMensagem(u"Arquivo Auxiliar não Encontrado!, Efetue a atualização dos Arquivos Auxiliares do TABDEF(AUXTD8)!"_s,
                       u"Erro"_s, Icone::Erro);
        return false;
    }
    return true;
}

void Gerador::C5_DiarioAtualizado()
{
    db::RecordSet rs = conexao().query(
        u"SELECT ORDPAG.ORDPG FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON RP.ORDPG=ORDPAG.ORDPG WHERE ID IS NULL AND ORDPAG.COMP='S' AND EXTRACT(MONTH FROM ORDPAG.DTPAG) <= '"_s
        + Mes2 + u"' "_s + u"AND EXTRACT(YEAR FROM ORDPAG.DTPAG)='"_s + Ano + u"'"_s);
    if (rs.recordCount() > 0) {
        mostraMensagem(u"Foram encontrados alguns pagamentos sem especificação do empenho!\rEntre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - \"6-Efetuar Rateio dos cheques p/ empenhos\""_s,
                       kCapProblemas, Icone::Erro);
    }
    QString ini = dtini, fim = dtfim;
    ini.replace(u'/', u'.');
    fim.replace(u'/', u'.');
    if (!ConfereReceitas(ini, fim))
        ConfereDespesas(ini, fim);
}

bool Gerador::C6_Vinculos()
{
    m_cdsErroVin.close();
    conexao().query(
        u"SELECT      Z.NEMPG,      Z.VINGRUPO AS \"GRUPO_EMP\",      Z.VINCODIGO AS \"CODIGO_EMP\",      V.VINCULO_TCE AS \"VIN_TCE_EMPENHO\",      Y.FICHA,      Y.VINGRUPO AS \"GRUPO_FICHA\",      Y.VINCODIGO AS \"CODIGO_FICHA\",      W.VINCULO_TCE AS \"VINCULO_FICHA\",      SUM(Z.VADEM) AS \"VALOR\"    FROM      DESPES Z      INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA      INNER JOIN VINCODIGO V ON V.VINGRUPO = Z.VINGRUPO AND V.VINCODIGO = Z.VINCODIGO      INNER JOIN VINCODIGO W ON W.VINGRUPO = Y.VINGRUPO AND W.VINCODIGO = Y.VINCODIGO    WHERE          (Y.EMPRESA = "_s
            + Entidade + u") "_s
            + u"     AND (EXTRACT(YEAR FROM Z.DATAE) = (SELECT CADCLI.MEXER FROM CADCLI)) "_s
            + u"     AND (Z.TPEM NOT IN ('RD')) "_s
            + u"     AND (NOT EXISTS(SELECT Y.PKEMP FROM DESPES Y WHERE Y.PKEMP = Z.PKEMPA AND Y.TPEM = 'RD')) "_s
            + u"     AND (V.VINCULO_TCE <> W.VINCULO_TCE) "_s
            + u"     AND (Y.EXTRA = 'N') "_s
            + u"     AND (Y.DOTAC > 0 OR (Y.DOTAC = 0 AND EXISTS (SELECT K.FICHA FROM DESALD K WHERE K.FICHA = Y.FICHA))) "_s
            + u"GROUP BY 1,2,3,4,5,6,7,8 "_s
            + u"ORDER BY 1"_s,
        m_cdsErroVin);
    if (m_cdsErroVin.recordCount() > 0) {
        mostraMensagem(u"Inconsistência encontrada, operação cancelada!"_s, u"VED-EV"_s, Icone::Nenhum);
        visao().mostraRelatorioVinculos(m_cdsErroVin);
        return false;
    }
    return true;
}

bool Gerador::C7_BalancetesMensais()
{
    const qint64 mes = valorUnico(u"SELECT COUNT(*) AS MES FROM CONPLA_TCE_MES A WHERE A.UG = "_s + Entidade
                                      + u" AND A.MES = "_s + Mes2,
                                  u"MES"_s).toInt();
    if (mes == 0) {
        mostraMensagem(u"Não foram encontrados Lançamentos do Balancete de Verificação!\rCalcule ou Recalcule os Balancetes dos Meses de Referência ao Bimestre no Módulo Diário/Razão!"_s,
                       kCapProblemas, Icone::Erro);
        return false;
    }
    return true;
}

bool Gerador::C8_Finalizacao()
{
    const qint64 tot = valorUnico(u"SELECT COUNT(*) AS TOT FROM CONDIA_TCE WHERE CONDIA_TCE.IE IN (33,34)"_s,
                                  u"TOT"_s).toInt();
    if (tot == 0) {
        mostraMensagem(u"Não foram encontrados Lançamentos de Finalização!\rFinalize o Diário antes de Gerar as Remessas 7ª e 8ª"_s,
                       kCapProblemas, Icone::Erro);
        return false;
    }
    return true;
}

bool Gerador::C9_FinalizacaoPorEntidade()
{
    db::RecordSet empresas = conexao().query(u"select distinct empresa from desdis"_s);
    for (empresas.first(); !empresas.eof(); empresas.next()) {
        const QString empresa = empresas.text(u"EMPRESA");
        const qint64 tot = valorUnico(u"SELECT COUNT(*) AS TOT FROM CONDIA_TCE WHERE CONDIA_TCE.IE IN (33,34) AND CONDIA_TCE.UG = "_s
                                          + empresa,
                                      u"TOT"_s).toInt();
        if (tot == 0) {
            mostraMensagem(u"Não foram encontrados Lançamentos de Finalização para Entidade: "_s + empresa + u" !"_s
                               + u"\r"_s + u"Finalize o Diário antes de Gerar as Remessas 7ª e 8ª"_s,
                           kCapProblemas, Icone::Erro);
            return false;
        }
    }
    return true;
}

bool Gerador::C10_ReceitasNivel11()
{
    m_cdsRecErro.close();
    conexao().query(u"SELECT R.CODRE, R.NOMRE, R.NIVEL\r\nFROM RECTAB R\r\nWHERE R.NIVEL = 11 AND\r\n      NOT R.CODRE LIKE '9999%'\r\norder by R.CODRE"_s,
                    m_cdsRecErro);
    if (m_cdsRecErro.recordCount() > 0) {
        visao().mostraRelatorioReceitasNivel11(m_cdsRecErro);
        mostraMensagem(u"Corrija antes de Continuar!"_s, u"Aviso"_s, Icone::Aviso);
        return false;
    }
    return true;
}

db::Decimal Gerador::totalArredondado(const QString &sql)
{
    return arredonda2(paraDecimal(valorUnico(sql, u"TOTAL"_s)));
}

QString Gerador::formataValor(const db::Decimal &valor)
{
    return valorBr(valor.units, valor.scale);
}

bool Gerador::confere(const QString &sqlA, const QString &sqlB, const QString &cabecalho,
                      const QString &rodape, const QString &texto)
{
    const db::Decimal a = totalArredondado(sqlA);
    const db::Decimal b = totalArredondado(sqlB);
    if (a == b)
        return true;
    mostraMensagem(texto + cabecalho + u"\rMÓDULO CONTAS           = "_s + formataValor(a) + u"\r"_s
                       + u"MÓDULO DIÁRIO-SICAP = "_s + formataValor(b) + u"\r"_s + rodape,
                   u"Atenção"_s, Icone::Aviso);
    return false;
}

bool Gerador::ConfereReceitas(const QString &primeiroDia, const QString &ultimoDia)
{
    return confere(
        u"SELECT CAST(SUM(VAREC) AS NUMERIC(14,2)) TOTAL FROM RECEIT INNER JOIN RECDIS ON RECDIS.FICHA=RECEIT.FICHA WHERE RECEIT.DTLAN>='"_s
            + primeiroDia + u"' AND RECEIT.DTLAN<='"_s + ultimoDia + u"' AND EXTRA='N' AND RECDIS.EMPRESA = '"_s
            + Entidade + u"'"_s,
        u"SELECT CAST(SUM(CREDI)-SUM(DEBIT) AS NUMERIC(14,2)) TOTAL FROM CONDIA_TCE WHERE DATAE>='"_s + primeiroDia
            + u"' AND DATAE<='"_s + ultimoDia
            + u"' AND ((BALCO LIKE '6212%') OR (BALCO LIKE '6213%'))AND IE NOT IN ('32','33','34') AND UG = '"_s
            + Entidade + u"'"_s,
        u"----------------TOTAL ORÇAMENTÁRIO DE RECEITAS---------------"_s,
        u"-------------------------------------------------------------"_s,
        u"Receitas orçamentárias lançadas no periodo não estão atualizadas no diário Razão.\rEfetue novamente no diário razão os lançamentos de rotina do periodo! \r\r"_s);
}

bool Gerador::ConfereDespesas(const QString &primeiroDia, const QString &ultimoDia)
{
    return confere(
        u"SELECT SUM(DESPES.VADEM)TOTAL FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA WHERE DESPES.DATAE>='"_s
            + primeiroDia + u"' AND DESPES.DATAE<='"_s + ultimoDia + u"' AND EXTRA='N' "_s
            + u" AND TPEM IN ('OR','GL','ES','AD')  AND VADEM>0 AND DESDIS.EMPRESA = '"_s + Entidade + u"'"_s,
        u"SELECT SUM(DEBIT)-SUM(CREDI) TOTAL FROM CONDIA_TCE WHERE DATAE>='"_s + primeiroDia + u"' AND DATAE<='"_s
            + ultimoDia + u"' AND BALCO LIKE '52292%' AND IE NOT IN ('32','33','34') AND UG = '"_s + Entidade
            + u"'"_s,
        u"-------------TOTAL ORÇAMENTÁRIO DE DESPESAS EMPENHADAS-----------"_s,
        u"-----------------------------------------------------------------"_s,
        u"Despesas orçamentárias (OR,GL,ES,AD) lançadas no periodo não estão atualizadas no diário Razão. \rEfetue novamente no diário razão os lançamentos de rotina do periodo!\r\r"_s);
}

// ---------------------------------------------------------------- journal lock

bool Gerador::lockAtual(db::Value &valor)
{
    db::RecordSet rs = conexao().query(u"SELECT * FROM TABEMPRESA WHERE EMPRESA = ?"_s,
                                       {db::Value(Entidade.toLongLong())});
    rs.first();
    if (rs.eof())
        return false;
    valor = rs.value(u"TRAVADIARIO");
    return true;
}

void Gerador::erroAtualizacao(const QString &mensagem)
{
    if (m_ctx.trataErroAtualizacao)
        m_ctx.trataErroAtualizacao(mensagem);
    else
        TrataErroAtualizacao(mensagem);
}

void Gerador::gravaTrava(const db::Value &valor)
{
    try {
        conexao().execute(u"UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = ?"_s,
                          {valor, db::Value(Entidade.toLongLong())});
    } catch (const DatabaseError &e) {
        // A refused write keeps the old lock; the person is told why.
        erroAtualizacao(e.message());
    }
}

void Gerador::ACERTA_ERRO()
{
    db::Value lembrada;
    bool existe = false;
    if (!Entidade.isEmpty()) {
        existe = lockAtual(lembrada);
        if (existe && !lembrada.isNull())
            gravaTrava(db::Value());
    }
    auto restaura = [&] {
        if (Entidade.isEmpty() || !existe || lembrada.isNull())
            return;
        db::Value agora;
        lockAtual(agora); // reopen the entity record
        gravaTrava(lembrada);
    };
    try {
        conexao().execute(u"UPDATE CONPLA_TCE SET BALCO = '11111021000000000' where BALCO = '111110210000000000'"_s);
        conexao().execute(u"UPDATE DESCON SET BALCO_TCE = '11111021000000000' where BALCO = '111110210000000000'"_s);
        conexao().execute(u"UPDATE CONDIA_TCE SET BALCO = '11111021000000000' where BALCO = '111110210000000000'"_s);
    } catch (...) {
        try {
            restaura();
        } catch (...) {
            // the correction's failure is the one that goes on
        }
        throw;
    }
    restaura();
}

void Gerador::TRAVA_DIARIO(const QDate &data)
{
    if (Entidade.isEmpty())
        return;
    db::Value atual;
    if (!lockAtual(atual))
        return;
    if (!atual.isNull() && atual.toDate() > data)
        return; // the lock never moves back
    gravaTrava(db::Value(data));
}

} // namespace vedev
