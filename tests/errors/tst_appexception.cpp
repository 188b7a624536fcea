// The application's error handler and the guard around entry points.
#include "base/Errors.h"
#include "errors/core/AppException.h"

#include <QtTest>
#include <functional>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

using namespace vedev;
using namespace Qt::StringLiterals;

using Lanca = std::function<void()>;
// Registers the std::function alias with Qt's meta-type system so QTest::addColumn<Lanca> and
// QFETCH can store and fetch a throwing action in each data row.
Q_DECLARE_METATYPE(Lanca)

namespace {

// Appended near the end of every expected structure-error text built below, so all four builders
// stay in step.
const QString Site = u"www.velquist.com.br"_s;
// Menu path reused by estruturaA, estruturaC and estruturaD; estruturaB spells out a different
// menu path inline instead.
const QString Como = u"Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!"_s;

// Builds the expected text for a missing record-set field. The field name and the record set's
// name are spliced in; the record set's name is the text before the colon in the thrown message.
// \r is the line break these messages use throughout.
QString estruturaA(const QString &campo, const QString &tabela)
{
    return u"O Campo \""_s + campo + u"\" não foi encontrado na tabela "_s + tabela
        + u"!! \rAtualize a estrutura dos arquivos!!!\r"_s + Como
        + u"\r\rCaso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site \""_s
        + Site + u"\" - \"Downloads\"."_s;
}

// Expected text when a field's type no longer matches; only the field name is spliced in, and no
// table name appears.
QString estruturaB(const QString &campo)
{
    return u"O Tipo do Campo \""_s + campo
        + u"\" foi modificado !!  \rAtualize a estrutura dos arquivos!!!\rEntre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - \"Correção da Estrutura\"!!!\r\rCaso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela internet no site \""_s
        + Site + u"\" - \"Downloads\"."_s;
}

// Expected text for a table the server does not know; unlike the others it ends with a space after
// the closing period, and rows must match that exactly.
QString estruturaC(const QString &tabela)
{
    return u"A Tabela \""_s + tabela + u"\" não foi encontrada no banco de dados !! \rAtualize a estrutura dos arquivos!!!\r"_s
        + Como
        + u"\r\rCaso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo atualizador automático ou pela internet no site \""_s
        + Site + u"\" - \"Downloads\". "_s;
}

// Expected text for an unknown column; the column is passed as the server printed it, possibly
// qualified (e.g. "A.CODTCE"), and no table name is inserted.
QString estruturaD(const QString &coluna)
{
    return u"O Campo \""_s + coluna + u"\" não foi encontrado na tabela !! \rAtualize a estrutura dos arquivos!!!\r"_s + Como
        + u"\r\rCaso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" através do módulo \"atualizador automático via internet\" ou pelo site \""_s
        + Site + u"\" - \"Downloads\"."_s;
}

// Wraps a throw of exception type E carrying message m into a Lanca; m is captured by value, so
// the action stays valid after the row's temporary QString is gone.
template<class E>
Lanca lanca(const QString &m) { return [m] { throw E(m); }; }
// Same as lanca but for DatabaseError, which also carries two numeric codes; [=] copies all three
// arguments into the action.
Lanca lancaDb(qint64 gds, int sql, const QString &m) { return [=] { throw DatabaseError(gds, sql, m); }; }
// For standard exceptions built from a C string; only the pointer is captured, which holds here
// because every caller passes a string literal.
template<class E>
Lanca lancaStd(const char *m) { return [m] { throw E(m); }; }

// Runs f and returns what it threw as an exception_ptr, or nullptr when f returns normally. catch
// (...) also takes throws that are not std::exception, such as an int, so those rows can be
// classified too.
std::exception_ptr captura(const Lanca &f)
{
    try {
        f();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// A presenter that fails, as a broken display would.
class MensageiroQuebrado : public Mensageiro {
public:
    // Always throws from the presenter, so the guard is exercised while an exception is raised
    // during the reporting of another one.
    Botao mostra(const Mensagem &) override { throw std::runtime_error("display gone"); }
};

} // namespace

// QtTest runs the private slots in declared order; traducao runs once per row added by
// traducao_data, and the other slots run once each.
class TstAppException : public QObject {
    Q_OBJECT
private slots:
    void traducao_data();
    void traducao();
    void reconectaDepoisDaMensagem();
    void falhaAoReconectarVoltaUmaVez();
    void semConexaoNaoReconecta();
    void violacaoDeAcessoSoComDepurador();
    void guardaSegueEmFrente();
    void semTratadorInstalado();
    void instalacaoUnica();
    void tratadorQueFalhaNaoEscapa();
};

// Table of translations. Each row throws one error, says whether a debugger is attached, and gives
// the expected classification, message texts, title, icon and follow-up action. An empty textos
// list means no message is produced.
void TstAppException::traducao_data()
{
    QTest::addColumn<Lanca>("erro");
    QTest::addColumn<bool>("depurador");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("icone");
    QTest::addColumn<int>("acao");

    // Enum values are stored as int because the columns are int and traducao compares int casts.
    const int info = int(Icone::Informacao), aviso = int(Icone::Aviso);
    const int segue = int(AcaoErro::Nenhuma), reconecta = int(AcaoErro::Reconecta);
    const int ib = int(TipoErro::Interbase), bd = int(TipoErro::BancoDados), conv = int(TipoErro::Conversao);
    const int av = int(TipoErro::ViolacaoAcesso), outro = int(TipoErro::Outro);
    const QString at = u"Atenção"_s, est = u"ERRO DE ESTRUTURA"_s;

    // A status code with a message of its own: that message and nothing else.
    QTest::newRow("1: chave primaria")
        << lancaDb(335544665, -803, u"violation of PRIMARY or UNIQUE KEY constraint \"PK_X\" on table \"X\""_s) << false << ib
        << QStringList{u"Chave Primária já existente. Regitro não pode ser duplicado"_s} << at << info << segue;
    // The fixed Portuguese text is followed directly by the server's message, with no space or
    // separator between them.
    QTest::newRow("1: acesso, texto anexado")
        << lancaDb(335544472, -902, u"Your user name and password are not defined."_s) << false << ib
        << QStringList{u"Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o AdministradorYour user name and password are not defined."_s}
        << at << info << segue;
    // Here the fixed text replaces the server message entirely; the \r breaks are part of the
    // expected text.
    QTest::newRow("1: conexao perdida")
        << lancaDb(335544741, -902, u"connection lost to database"_s) << false << ib
        << QStringList{u"Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na \rlocalidade selecionada ou tente mais tarde."_s}
        << at << info << segue;
    // A network failure in the middle of the session: the text rules reconnect.
    QTest::newRow("5: rede caiu, reconecta")
        << lancaDb(335544721, -902, u"Unable to complete network request to host \"srv\".\nError writing data to the connection."_s)
        << false << int(TipoErro::Outro)
        << QStringList{u"FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request to host \"srv\".\nError writing data to the connection."_s}
        << at << info << reconecta;

    // Errors of the database layer and the record set, by their English texts.
    QTest::newRow("2: A campo nao encontrado") << lanca<DatasetError>(u"CdsX: Field 'NOME' not found"_s) << false << bd
                                               << QStringList{estruturaA(u"NOME"_s, u"CdsX"_s)} << est << info << segue;
    // Matching of "not found" ignores case: the capitalised form gives the same structure text as
    // the lower-case row above.
    QTest::newRow("2: A NOT FOUND em capitais") << lanca<DatasetError>(u"CdsLog: Field 'TIPOERRO' NOT FOUND"_s) << false << bd
                                                << QStringList{estruturaA(u"TIPOERRO"_s, u"CdsLog"_s)} << est << info << segue;
    // With no closing apostrophe the field name runs to the end: "Q: Field 'ANO not found" yields
    // field "ANO not found" and record set "Q".
    QTest::newRow("2: A sem apostrofo final") << lanca<DatasetError>(u"Q: Field 'ANO not found"_s) << false << bd
                                              << QStringList{estruturaA(u"ANO not found"_s, u"Q"_s)} << est << info << segue;
    // Type-mismatch text maps to estruturaB; only the field name is carried over.
    QTest::newRow("2: B tipo") << lanca<DatasetError>(u"CdsLog: Field 'TIPOERRO' is not of the expected type"_s) << false << bd
                               << QStringList{estruturaB(u"TIPOERRO"_s)} << est << info << segue;
    // The bare "Key violation" is the only row using the warning icon. The same words with a
    // trailing period, in the next row, give a different text that keeps the original after \r and
    // uses the information icon.
    QTest::newRow("2: Key violation sozinho") << lanca<DatasetError>(u"Key violation"_s) << false << bd
                                              << QStringList{u"Não foi possível inserir este Registro. Violação de Chave!!"_s}
                                              << at << aviso << segue;
    QTest::newRow("2: Key violation com ponto") << lanca<DatasetError>(u"Key violation."_s) << false << bd
                                                << QStringList{u"Violação de chave primária! Código já existe! Verifique! \rKey violation."_s}
                                                << at << info << segue;
    // Multi-sentence English texts are replaced entirely by a fixed Portuguese text.
    QTest::newRow("2: mestre com detalhes") << lanca<DatasetError>(u"Master has detail records. Cannot delete or modify."_s)
                                            << false << bd
                                            << QStringList{u"Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\rVerifique e tente novamente..."_s}
                                            << at << info << segue;
    QTest::newRow("2: data") << lanca<DatasetError>(u"'31/02/2014' is not a valid date"_s) << false << bd
                             << QStringList{u"Data inválida, favor redigitá-la."_s} << at << info << segue;
    // The quoted field name is copied with its apostrophes: 'NOME' stays 'NOME' in the output.
    QTest::newRow("2: must have a value") << lanca<DatasetError>(u"Field 'NOME' must have a value"_s) << false << bd
                                          << QStringList{u"O Campo 'NOME' deve ser preenchido!!"_s} << at << info << segue;
    // DbLayerError rows are classed BancoDados, like the DatasetError rows.
    QTest::newRow("2: registro bloqueado") << lanca<DbLayerError>(u"Record locked by another user. Table: CADCLI"_s) << false << bd
                                           << QStringList{u"Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\rVerifique, ou tente mais tarde."_s}
                                           << at << info << segue;
    QTest::newRow("2: registro excluido") << lanca<DatasetError>(u"Record/Key deleted"_s) << false << bd
                                          << QStringList{u"Este registro foi excluído por outro usuário!!"_s} << at << info << segue;
    // Here the field name follows "Field: " unquoted and is inserted without quotes: NOME gives "O
    // Campo NOME deve ser preenchido!!".
    QTest::newRow("2: Field value required") << lanca<DatasetError>(u"Field value required. Field: NOME"_s) << false << bd
                                             << QStringList{u"O Campo NOME deve ser preenchido!!"_s} << at << info << segue;
    QTest::newRow("2: dataset fechado") << lanca<DatasetError>(u"Cannot perform this operation on a closed dataset"_s) << false << bd
                                        << QStringList{u"Um Arquivo utilizado por esta janela não está Aberto!!"_s} << at << info << segue;
    QTest::newRow("2: impressora") << lanca<DbLayerError>(u"There is no default printer currently selected"_s) << false << bd
                                   << QStringList{u"ATENÇÃO! Não existe impressora instala ou definida como padrão."_s} << at << info << segue;
    // The path after "File: " is carried over verbatim after "->".
    QTest::newRow("2: tabela nao existe") << lanca<DatasetError>(u"Table does not exist. File: /dados/LOG_TCEAL.XML"_s) << false << bd
                                          << QStringList{u"O Arquivo não existe. -> /dados/LOG_TCEAL.XML"_s} << at << info << segue;
    QTest::newRow("2: nao em edicao") << lanca<DatasetError>(u"CdsLog: Dataset not in edit or insert mode"_s) << false << bd
                                      << QStringList{u"O Arquivo não está em modo edição ou inserção!!"_s} << at << info << segue;
    QTest::newRow("2: foco") << lanca<DbLayerError>(u"Cannot focus a disabled or invisible window"_s) << false << bd
                             << QStringList{u"Não é possível focar uma janela invisível ou inexistente!!"_s} << at << info << segue;
    QTest::newRow("2: tabela vazia") << lanca<DatasetError>(u"Cannot perform this operation on an empty dataset"_s) << false << bd
                                     << QStringList{u"Operação inválida em uma tabela vazia!!"_s} << at << info << segue;
    QTest::newRow("2: datalink") << lanca<DatasetError>(u"Circular datalinks are not allowed"_s) << false << bd
                                 << QStringList{u"Ocorreu um Circular Datalink!!"_s} << at << info << segue;
    QTest::newRow("2: ponto flutuante") << lanca<DatasetError>(u"'1,2,3' is not a valid floating point value"_s) << false << bd
                                        << QStringList{u"Número inválido favor redigitá-lo!"_s} << at << info << segue;
    QTest::newRow("2: entrada invalida") << lanca<DatasetError>(u"Invalid input value.  Use escape key to abandon changes"_s) << false << bd
                                         << QStringList{u"Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o conteúdo anterior"_s}
                                         << at << info << segue;
    // Known field names are replaced by a Portuguese label, so PercConsumo gives "Percentual de
    // Consumo". The entered value keeps its quotes. The range "0 to 100" is cut into <0> and
    // <100%>.
    QTest::newRow("2: faixa PercConsumo")
        << lanca<DatasetError>(u"'150' is not a valid value for field 'PercConsumo'. The allowed range is 0 to 100"_s) << false << bd
        << QStringList{u"O Valor Informado de: <'150'%> é Inválido!!  O Valor do Campo  <Percentual de Consumo>  deve estar entre  <0>  e  <100%>"_s}
        << at << info << segue;
    // A negative entered value '-1' is copied as is; the upper bound 50 becomes <50%>.
    QTest::newRow("2: faixa PercPerda")
        << lanca<DatasetError>(u"'-1' is not a valid value for field 'PercPerda'. The allowed range is 0 to 50"_s) << false << bd
        << QStringList{u"O Valor Informado de: <'-1'%> é Inválido!!  O Valor do Campo  <Percentual da Perda>  deve estar entre  <0>  e  <50%>"_s}
        << at << info << segue;
    // "to" inside the field name must not move the cut of the bounds.
    QTest::newRow("2: faixa, 'to' no nome do campo")
        << lanca<DatasetError>(u"'7' is not a valid value for field 'Custo'. The allowed range is 1 to 5"_s) << false << bd
        << QStringList{u"O Valor Informado de: <'7'%> é Inválido!!  O Valor do Campo  <Custo>  deve estar entre  <1>  e  <5%>"_s}
        << at << info << segue;
    // Lower-case "unable to complete network request" still selects the reconnect action, so this
    // match ignores case, unlike the "Field" rule below; the original text follows the fixed
    // prefix.
    QTest::newRow("2: sem conexao reconecta")
        << lanca<DbLayerError>(u"unable to complete network request to host \"srv\""_s) << false << bd
        << QStringList{u"FALHA DE CONEXÃO. TENTE NOVAMENTE!!unable to complete network request to host \"srv\""_s}
        << at << info << reconecta;
    // A text that matches no rule is shown unchanged.
    QTest::newRow("2: outro texto") << lanca<DbLayerError>(u"Connection is closed"_s) << false << bd
                                    << QStringList{u"Connection is closed"_s} << at << info << segue;
    // A null message gives no response at all, not one with empty text.
    QTest::newRow("2: mensagem vazia") << lanca<DatasetError>(QString()) << false << bd << QStringList{} << at << info << segue;
    // "Field" is looked for with its case: a field-less text is shown as it is.
    QTest::newRow("2: field minusculo") << lanca<DatasetError>(u"field 'x' not found"_s) << false << bd
                                        << QStringList{u"field 'x' not found"_s} << at << info << segue;

    // Conversion errors.
    QTest::newRow("3: conversao") << lanca<ConversionError>(u"'abc' is not a valid integer value"_s) << false << conv
                                  << QStringList{u"Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa permitida! O seguinte Erro Ocorreu:'abc' is not a valid integer value"_s}
                                  << at << info << segue;

    // Programming faults caught at run time: only with a debugger attached.
    const QString av4 = u"Erro de violação de compartilhamento de Memória.\rErro interno da aplicação.Anote o módulo que você está operando\r e contate seu representante...\r\r"_s;
    // Without a debugger a std::out_of_range is classed ViolacaoAcesso but yields no message; the
    // next row throws the same error with a debugger attached.
    QTest::newRow("4: out_of_range sem depurador") << lancaStd<std::out_of_range>("vector::_M_range_check") << false << av
                                                   << QStringList{} << at << info << segue;
    // With a debugger the fixed memory-error text is followed by the exception's what() text.
    QTest::newRow("4: out_of_range com depurador") << lancaStd<std::out_of_range>("vector::_M_range_check") << true << av
                                                   << QStringList{av4 + u"vector::_M_range_check"_s} << at << info << segue;
    // Raises the error through a real std::get on the wrong alternative rather than a direct
    // throw, so the expected what() text is the library's own.
    QTest::newRow("4: bad_variant_access") << Lanca([] { std::variant<int, double> v = 1; (void)std::get<double>(v); })
                                           << true << av << QStringList{av4 + u"std::get: wrong index for variant"_s} << at << info << segue;
    // A bad optional access is classed the same way; without a debugger nothing is shown.
    QTest::newRow("4: bad_optional_access") << Lanca([] { std::optional<int> o; (void)o.value(); }) << false << av
                                            << QStringList{} << at << info << segue;

    // Everything else.
    QTest::newRow("5: tabela desconhecida do servidor")
        << lancaDb(335544569, -204, u"Dynamic SQL Error\nSQL error code = -204\nTable unknown\nTCE_VINCULO\nAt line 1, column 15"_s)
        << false << outro << QStringList{estruturaC(u"TCE_VINCULO"_s)} << est << info << segue;
    // The table name is taken from the line after "Table unknown", even when that phrase starts
    // the message and no server codes are present.
    QTest::newRow("5: tabela desconhecida no inicio")
        << lanca<Error>(u"Table unknown\nCADX"_s) << false << outro << QStringList{estruturaC(u"CADX"_s)} << est << info << segue;
    QTest::newRow("5: coluna desconhecida do servidor")
        << lancaDb(335544569, -206, u"Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nA.CODTCE\nAt line 1, column 8"_s)
        << false << outro << QStringList{estruturaD(u"A.CODTCE"_s)} << est << info << segue;
    // A lower-case "column unknown" in a plain runtime_error still maps to estruturaD, with X as
    // the column.
    QTest::newRow("5: coluna desconhecida no fim")
        << lancaStd<std::runtime_error>("column unknown\nX") << false << outro << QStringList{estruturaD(u"X"_s)} << est << info << segue;
    // A plain runtime_error with the network text also asks for a reconnect; its type is Outro.
    QTest::newRow("5: sem conexao reconecta")
        << lancaStd<std::runtime_error>("Unable to complete network request") << false << outro
        << QStringList{u"FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request"_s} << at << info << reconecta;
    // Generic form: a fixed prefix, \r, "Erro:" and then the original text.
    QTest::newRow("5: arquivo")
        << lanca<FileError>(u"Não é possível criar o diretório: /x/y"_s) << false << outro
        << QStringList{u"O seguinte erro ocorreu...\rErro:Não é possível criar o diretório: /x/y"_s} << at << info << segue;
    // A DatabaseError whose code has no fixed message falls to the generic form and is classed
    // Outro instead of Interbase. The server's \n line break is kept.
    QTest::newRow("5: codigo sem mensagem propria")
        << lancaDb(335544336, -913, u"deadlock\nupdate conflicts with concurrent update"_s) << false << outro
        << QStringList{u"O seguinte erro ocorreu...\rErro:deadlock\nupdate conflicts with concurrent update"_s}
        << at << info << segue;
    // A thrown int carries no text, so only the generic prefix remains.
    QTest::newRow("5: nao std") << Lanca([] { throw 42; }) << false << outro
                                << QStringList{u"O seguinte erro ocorreu...\rErro:"_s} << at << info << segue;
}

// Runs one row. captura must return a non-null exception and classificaErro must give the expected
// type. respostasAppException then turns it into zero or more responses, each checked for text,
// title, icon, action and a lone Ok button.
void TstAppException::traducao()
{
    QFETCH(Lanca, erro);
    QFETCH(bool, depurador);
    QFETCH(int, tipo);
    QFETCH(QStringList, textos);
    QFETCH(QString, titulo);
    QFETCH(int, icone);
    QFETCH(int, acao);

    const std::exception_ptr e = captura(erro);
    // Fails the row if the action did not throw, since classification needs an exception.
    QVERIFY(e);
    const ErroCapturado c = classificaErro(e);
    QCOMPARE(int(c.tipo), tipo);
    const QList<RespostaErro> r = respostasAppException(c, depurador);
    // Sizes are compared first, so the loop below never indexes past either list.
    QCOMPARE(r.size(), textos.size());
    for (int i = 0; i < r.size(); ++i) {
        QCOMPARE(r[i].mensagem.texto, textos[i]);
        QCOMPARE(r[i].mensagem.titulo, titulo);
        QCOMPARE(int(r[i].mensagem.icone), icone);
        QCOMPARE(int(r[i].acao), acao);
        QCOMPARE(r[i].mensagem.botoes, int(Ok));
    }
}

// Runs end to end through the guard. A recording presenter, an installed handler and environment
// hooks are each put in place by a scope object. The scopes unwind in reverse order when the slot
// ends.
void TstAppException::reconectaDepoisDaMensagem()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TfrmAppException tratador;
    TratadorExcecoesEscopo instalado(&tratador);
    int reconexoes = 0, encerramentos = 0;
    // -1 marks that the reconnect never ran; the hook stores how many messages existed when it was
    // called, which proves the order.
    qsizetype mensagensAntes = -1;
    AmbienteErros amb;
    amb.reconecta = [&] { ++reconexoes; mensagensAntes = gravador.mensagens.size(); };
    amb.encerraPrograma = [&] { ++encerramentos; };
    AmbienteErrosEscopo ambiente(amb);

    bool depois = false;
    const bool ok = protegido([&] {
        throw DbLayerError(u"Unable to complete network request to host \"srv\""_s);
        // Never reached; the check below shows the guard did not resume the action after the
        // throw.
        depois = true;
    });
    QVERIFY(!ok);
    QVERIFY(!depois);
    QCOMPARE(gravador.mensagens.size(), 1);
    QCOMPARE(gravador.mensagens[0].texto,
             u"FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request to host \"srv\""_s);
    QCOMPARE(reconexoes, 1);
    QCOMPARE(mensagensAntes, 1); // the message first, then the reconnect
    QCOMPARE(encerramentos, 0);   // the handler never ends the program
}

// A reconnect that itself fails must be reported and not retried in a loop, while a later failing
// event may try again.
void TstAppException::falhaAoReconectarVoltaUmaVez()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TfrmAppException tratador;
    TratadorExcecoesEscopo instalado(&tratador);
    int reconexoes = 0;
    AmbienteErros amb;
    // The hook counts its calls and then throws the same network error that normally asks for a
    // reconnect.
    amb.reconecta = [&] {
        ++reconexoes;
        throw DbLayerError(u"Unable to complete network request to host \"srv\""_s);
    };
    AmbienteErrosEscopo ambiente(amb);

    QVERIFY(!executaProtegido([] { throw std::runtime_error("Unable to complete network request"); }));
    // The failure of the reconnect is shown, and not retried in a loop.
    QCOMPARE(reconexoes, 1);
    // Two messages: the original failure, then the failure raised by the reconnect.
    QCOMPARE(gravador.mensagens.size(), 2);
    QCOMPARE(gravador.mensagens[1].texto,
             u"FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request to host \"srv\""_s);

    // The next failing event tries again.
    QVERIFY(!executaProtegido([] { throw std::runtime_error("Unable to complete network request"); }));
    QCOMPARE(reconexoes, 2);

    // A reconnect that fails otherwise shows that error.
    amb.reconecta = [&] { ++reconexoes; throw DatabaseError(335544344, -902, u"I/O error during \"open\""_s); };
    AmbienteErrosEscopo ambiente2(amb);
    gravador.mensagens.clear();
    // "Unable to complete" on its own still triggers the reconnect, as the second message shows.
    QVERIFY(!executaProtegido([] { throw DbLayerError(u"Unable to complete"_s); }));
    QCOMPARE(gravador.mensagens.size(), 2);
    // A reconnect failing with any other error is shown in the generic form.
    QCOMPARE(gravador.mensagens[1].texto, u"O seguinte erro ocorreu...\rErro:I/O error during \"open\""_s);
}

// With default hooks the network error gives exactly one message and nothing more is recorded.
void TstAppException::semConexaoNaoReconecta()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TfrmAppException tratador;
    TratadorExcecoesEscopo instalado(&tratador);
    // AmbienteErros{} leaves every hook at its default.
    AmbienteErrosEscopo ambiente(AmbienteErros{});
    QVERIFY(!protegido([] { throw DbLayerError(u"Unable to complete"_s); }));
    QCOMPARE(gravador.mensagens.size(), 1);
}

void TstAppException::violacaoDeAcessoSoComDepurador()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TfrmAppException tratador;
    TratadorExcecoesEscopo instalado(&tratador);
    bool anexado = false;
    AmbienteErros amb;
    // Reads anexado by reference, so flipping it later changes the answer for the next guarded
    // call.
    amb.depuradorAnexado = [&] { return anexado; };
    AmbienteErrosEscopo ambiente(amb);

    // vector::at on an empty vector throws std::out_of_range, an error of the ViolacaoAcesso kind.
    const auto falha = [] { std::vector<int> v; (void)v.at(3); };
    QVERIFY(!protegido(falha));
    // Without a debugger the error is swallowed silently, yet protegido still reports failure.
    QVERIFY(gravador.mensagens.isEmpty());
    anexado = true;
    QVERIFY(!protegido(falha));
    QCOMPARE(gravador.mensagens.size(), 1);
    QVERIFY(gravador.mensagens[0].texto.startsWith(u"Erro de violação de compartilhamento de Memória."_s));
}

// The guard returns true for actions that finish and false for failures. It keeps working after
// each failure, including bad_alloc and a thrown double.
void TstAppException::guardaSegueEmFrente()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TfrmAppException tratador;
    TratadorExcecoesEscopo instalado(&tratador);
    int encerramentos = 0;
    AmbienteErros amb;
    amb.encerraPrograma = [&] { ++encerramentos; };
    // Forced false so the out_of_range entry stays silent whatever the machine reports.
    amb.depuradorAnexado = [] { return false; };
    AmbienteErrosEscopo ambiente(amb);

    int feitos = 0;
    QVERIFY(protegido([&] { ++feitos; }));
    QVERIFY(executaProtegido([&] { ++feitos; }));
    QCOMPARE(feitos, 2);
    QVERIFY(gravador.mensagens.isEmpty());

    // One failure per kind; each shown (or not) and the next event runs.
    const std::vector<Lanca> falhas = {
        [] { throw DatabaseError(335544665, -803, u"x"_s); },
        [] { throw DatasetError(u"Key violation"_s); },
        [] { throw ConversionError(u"'x' is not a valid date"_s); },
        [] { throw std::out_of_range("x"); },
        [] { throw FileError(u"disco cheio"_s); },
        [] { throw std::bad_alloc(); },
        [] { throw 1.5; },
    };
    for (const Lanca &f : falhas) {
        QVERIFY(!protegido(f));
        // A successful action right after each failure shows the guard left no state that blocks
        // later events.
        QVERIFY(protegido([&] { ++feitos; }));
    }
    QCOMPARE(feitos, 2 + int(falhas.size()));
    // Seven failures and six messages: the out_of_range entry shows none without a debugger.
    QCOMPARE(gravador.mensagens.size(), qsizetype(falhas.size() - 1)); // the fault without a debugger is silent
    // Index 4 is bad_alloc, because the silent out_of_range shifts FileError to index 3; its
    // what() text follows the generic prefix.
    QCOMPARE(gravador.mensagens[4].texto, u"O seguinte erro ocorreu...\rErro:std::bad_alloc"_s);
    QCOMPARE(encerramentos, 0);
}

// With the handler scope set to nullptr, protegido still reports the error itself, using the raw
// text, the application name as title and the error icon.
void TstAppException::semTratadorInstalado()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TratadorExcecoesEscopo nenhum(nullptr);
    // Sets the title expected below; the slot runs under the QCoreApplication created by
    // QTEST_GUILESS_MAIN.
    QCoreApplication::setApplicationName(u"VED-EV"_s);
    QVERIFY(!protegido([] { throw FileError(u"Não é possível criar o diretório: /x"_s); }));
    QCOMPARE(gravador.mensagens.size(), 1);
    QCOMPARE(gravador.mensagens[0].texto, u"Não é possível criar o diretório: /x"_s);
    QCOMPARE(gravador.mensagens[0].titulo, u"VED-EV"_s);
    QCOMPARE(gravador.mensagens[0].icone, Icone::Erro);
}

// instalaTratadorExcecoes installs a handler once; a second call leaves the same instance in
// place.
void TstAppException::instalacaoUnica()
{
    // Starts from no handler, so the first install can be observed.
    TratadorExcecoesEscopo nenhum(nullptr);
    QVERIFY(!tratadorExcecoes());
    instalaTratadorExcecoes();
    TfrmAppException *primeiro = tratadorExcecoes();
    QVERIFY(primeiro);
    instalaTratadorExcecoes();
    QCOMPARE(tratadorExcecoes(), primeiro);

    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    // The installed handler formats the message, as the translated text shows, not the bare
    // fallback seen in semTratadorInstalado.
    QVERIFY(!protegido([] { throw DatasetError(u"Record/Key deleted"_s); }));
    QCOMPARE(gravador.mensagens.size(), 1);
    QCOMPARE(gravador.mensagens[0].texto, u"Este registro foi excluído por outro usuário!!"_s);
}

// If the presenter throws while reporting, protegido must still return normally. An exception
// leaking out would end this slot as a failure before depois is set.
void TstAppException::tratadorQueFalhaNaoEscapa()
{
    MensageiroQuebrado quebrado;
    MensageiroEscopo escopo(&quebrado);
    TfrmAppException tratador;
    TratadorExcecoesEscopo instalado(&tratador);
    bool depois = false;
    QVERIFY(!protegido([] { throw DatasetError(u"Record/Key deleted"_s); }));
    depois = true;
    QVERIFY(depois);
}

// Builds main with a QCoreApplication and no GUI, running every slot of TstAppException.
QTEST_GUILESS_MAIN(TstAppException)
#include "tst_appexception.moc"
