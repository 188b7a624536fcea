// Messages of Firebird status codes.
#include "base/Errors.h"
#include "errors/core/MensagemErroInterbase.h"

#include <QtTest>

using namespace vedev;
using namespace Qt::StringLiterals;

// Checks the fixed table that maps Firebird status codes to Portuguese messages, covering both the
// lookup functions and the facade that shows the message.
class TstMensagemErroInterbase : public QObject {
    Q_OBJECT
private slots:
    void tabela_data();
    void tabela();
    void naoListado_data();
    void naoListado();
    void mostraPelaFachada();
};

void TstMensagemErroInterbase::tabela_data()
{
    QTest::addColumn<qint64>("codigo");
    QTest::addColumn<QString>("esperado"); // with the error's own text " <T>" where appended

    // Placeholder for the error's own text. Rows that end in t are the codes whose message has
    // that text appended right after the fixed part.
    const QString t = u" <T>"_s;
    // Each row is named by its code, so a failing row shows which status code differs.
    auto row = [](qint64 c, const QString &e) { QTest::addRow("%lld", c) << c << e; };
    row(335544321, u"Expressão numérica inválida ou string truncada. Contate Suporte"_s);
    row(335544324, u"Endereço inválido para o Banco de dados. Conexão não está Ativa"_s + t);
    row(335544346, u"Tabelas de Sistema Corrompidas"_s);
    row(335544363, u"Operação inválida. Transação inválida ou Nula. Reinicie o Computador "_s);
    row(335544375, u"O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não foi instalado\r(*) O Interbase Server foi desinstalado do Servidor\r(*) O Serviço do Interbase Server não está sendo ativado na inicalização do Windows\rdigite CTRL+ALT+DEL Verifique se o serviço INTERBASE SERVER está ativo"_s);
    // Two codes share this text: 335544402 here and 335544415 below.
    row(335544402, u"Internal ERROR. "_s + t);
    row(335544404, u"Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate o Suporte Técnico Velquist (suporte@velquist.com.br)"_s);
    row(335544415, u"Internal ERROR. "_s + t);
    row(335544451, u"A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo atualizado por outro Usuário"_s);
    row(335544466, u"Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não foram excluídos"_s);
    row(335544472, u"Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador"_s + t);
    row(335544517, u"Exceção encontrata no banco de dados. "_s + t);
    row(335544531, u"Voce não pode entrar com um Registro NULO."_s);
    row(335544665, u"Chave Primária já existente. Regitro não pode ser duplicado"_s);
    row(335544676, u"Falta de Memória no Servidor Interbase"_s);
    row(335544706, u"O Nome do Servidor não foi Encontrado "_s + t);
    row(335544721, u"O servidor de rede selecionado no SetupServer não foi encontrado "_s + t);
    row(335544722, u"Erro na Conexão de Rede Local "_s + t);
    row(335544726, u"Erro Lendo dados da Conexão. Contate o Adminstrador da Rede"_s);
    row(335544741, u"Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na \rlocalidade selecionada ou tente mais tarde."_s);
    row(335544751, u"O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido"_s);
    row(335544753, u"Usuário Já Existente no Interbase"_s);
    row(335544754, u"Erro Adicionando Usuário"_s);
    row(335544755, u"Erro Modificando dados do Usuário"_s);
    row(335544756, u"Erro deletando Usuário do Servidor Interbase"_s);
}

void TstMensagemErroInterbase::tabela()
{
    QFETCH(qint64, codigo);
    QFETCH(QString, esperado);
    // The two lookups must agree: a code reported as known also yields a message.
    QVERIFY(codigoInterbaseConhecido(codigo));
    // The second argument is the error's own text; it appears in the result only for codes whose
    // table entry appends it.
    const auto m = mensagemInterbase(codigo, u" <T>"_s);
    QVERIFY(m.has_value());
    QCOMPARE(m->texto, esperado);
    // Every listed code uses the same title, icon and single Ok button; only the text differs.
    QCOMPARE(m->titulo, u"Atenção"_s);
    QCOMPARE(m->icone, Icone::Informacao);
    QCOMPARE(m->botoes, int(Ok));
}

void TstMensagemErroInterbase::naoListado_data()
{
    QTest::addColumn<qint64>("codigo");
    // 335544752 lies between two listed codes yet is not listed, so the lookup matches exact codes
    // and not ranges.
    QTest::newRow("entre 335544751 e 335544753") << qint64(335544752);
    // This row is one below the first listed code, and the next row is one above the last.
    QTest::newRow("antes do primeiro") << qint64(335544320);
    QTest::newRow("depois do ultimo") << qint64(335544757);
    // These real server codes are simply absent from the table, and like zero they give no
    // message.
    QTest::newRow("update conflict (deadlock)") << qint64(335544336);
    QTest::newRow("tabela desconhecida") << qint64(335544569);
    QTest::newRow("zero") << qint64(0);
}

void TstMensagemErroInterbase::naoListado()
{
    QFETCH(qint64, codigo);
    QVERIFY(!codigoInterbaseConhecido(codigo));
    QVERIFY(!mensagemInterbase(codigo, u"qualquer"_s).has_value());

    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    // An unlisted code shows nothing at all, not even a fallback text.
    MensagemErroInterbase(DatabaseError(codigo, -902, u"qualquer"_s));
    QVERIFY(gravador.mensagens.isEmpty());
}

void TstMensagemErroInterbase::mostraPelaFachada()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    // The server's text is appended to the fixed message with no separator between them, as the
    // expected string shows.
    MensagemErroInterbase(DatabaseError(335544472, -902,
                                        u"Your user name and password are not defined."_s));
    QCOMPARE(gravador.mensagens.size(), 1);
    QCOMPARE(gravador.mensagens[0].texto,
             u"Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o AdministradorYour user name and password are not defined."_s);
    QCOMPARE(gravador.mensagens[0].titulo, u"Atenção"_s);
    QCOMPARE(gravador.mensagens[0].icone, Icone::Informacao);
}

QTEST_GUILESS_MAIN(TstMensagemErroInterbase)
#include "tst_mensagemerrointerbase.moc"
