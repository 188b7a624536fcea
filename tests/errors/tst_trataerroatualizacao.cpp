// Messages for a change the database refused.
#include "base/Errors.h"
#include "errors/core/TrataErroAtualizacao.h"

#include <QDir>
#include <QtTest>

using namespace vedev;
using namespace Qt::StringLiterals;

namespace {

// Scripted private reads; a value "!" makes the read fail.
class ConsultaRoteiro : public ConsultaErroAtualizacao {
public:
    // Values that each read returns. receita '!' makes the parameter read throw, and bloq '!'
    // makes the lock read throw, as a failing server or network would.
    QString receita, ctaPag, bloq, nome, msg;
    // Counts the reads, so a test can check that a rule touches the database only when its text is
    // present.
    int chamadasParametros = 0, chamadasBloqueio = 0;
    ParametrosDesconto parametrosDesconto() override
    {
        ++chamadasParametros;
        // Only receita is checked for '!'; ctaPag is returned as given.
        if (receita == u"!")
            throw DatabaseError(335544569, -204, u"Dynamic SQL Error\nSQL error code = -204\nTable unknown\nCONFIG_TOLM"_s);
        return {receita, ctaPag};
    }
    Bloqueio bloqueioBanco() override
    {
        ++chamadasBloqueio;
        if (bloq == u"!")
            throw DbLayerError(u"Unable to complete network request to host \"srv\""_s);
        return {bloq, nome, msg};
    }
};

// Each constant is the fixed start of one rule's message, and the expected texts append whatever
// part of M that rule shows.
const QString Deadlock = u"Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o problema entre em contato com seu representante ou suporte técnico, informando o problema abaixo.\r\rDescrição do problema: \r"_s;
// Followed by a newline and M cut from the VALOR_MENOR_ANULADO marker up to the next quote, or to
// the end when there is none.
const QString Anulado = u"Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido já existir uma anulação! \rA Operação será cancelada.\r\r Checagem:"_s;
// Followed by a newline and M cut from FK_ up to and including the next quote, or to the end of M.
const QString Fk = u"Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:"_s;
// Followed by all of M in capitals, where only the letters a-z are changed.
const QString Pk = u"Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r"_s;
// Shown alone, with no part of M after it.
const QString Obrigatorio = u"Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor"_s;
const QString Coluna = u"Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do TABDEF...\r\rPode ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não Encontrado:"_s;
// Followed by the user's name, 'Mensagem do usuário: ', the user's message, 'Erro:' and then M.
const QString Bloqueado = u"Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\rA Operação será cancelada.\r\rUsuário responsável pelo bloqueio: "_s;
// Followed by M unchanged.
const QString Desconto = u"Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\rConforme parametrizado, o sistema está controlando o saldo financeiro do desconto pelo Detalhamento da Ficha de Receita. \r\rVerifique se existe Detalhamento da Conta Corrente igual o Detalhamento da Ficha de Receita. \r\rOBS: Esta verificação ocorre independente do Detalhamento da Conta Corrente possuir data de encerramento. \r\rDescrição do problema: \r"_s;
// Used only when no rule handled M; followed by M as it was.
const QString Generico = u"Ocorreram Problemas...\r"_s;

const QString MsgDesconto = u"attempt to store duplicate value (visible to active transactions) in unique index \"UNQ1_DESCON_DETALHE\"\nProblematic key value is (\"ID_RECEIT_DESCON_DETALHE\" = 1, \"COD_DESCSUB\" = 2, \"COD_SUBORD\" = 3)"_s;
const QString MsgBloqueio = u"exception 12\nE_BLOQUEIO\nOperação não permitida, banco de dados bloqueado!\nAt trigger 'TRG_BLOQ'"_s;

} // namespace

class TstTrataErroAtualizacao : public QObject {
    Q_OBJECT
private slots:
    void traducao_data();
    void traducao();
    void leiturasSoQuandoPrecisa();
    void mostraEPedeEncerramento();
    void semConexaoVaiParaOGenerico();
};

void TstTrataErroAtualizacao::traducao_data()
{
    QTest::addColumn<QString>("m");
    QTest::addColumn<QStringList>("roteiro"); // receita, ctaPag, bloq, nome, msg
    // One M may yield several responses, so texts, titles, icons and actions are lists compared
    // position by position.
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<QList<int>>("icones");
    QTest::addColumn<QList<int>>("acoes");

    // Parameters 'S' and lock 'N' make the private reads change nothing, so only M decides the
    // outcome.
    const QStringList nada{u"S"_s, u"S"_s, u"N"_s, QString(), QString()};
    // Kept as int because the icon and action columns are QList<int>.
    const int nenhum = int(Icone::Nenhum), aviso = int(Icone::Aviso), erro = int(Icone::Erro);
    const int segue = int(AcaoErro::Nenhuma), encerra = int(AcaoErro::EncerraPrograma);

    {
        const QString m = u"deadlock\nupdate conflicts with concurrent update\nconcurrent transaction number is 77"_s;
        // A deadlock shows the whole M with a warning icon, and it is the only row here that asks
        // to end the program.
        QTest::newRow("deadlock encerra") << m << nada << QStringList{Deadlock + m} << QStringList{u"Atenção"_s}
                                          << QList<int>{aviso} << QList<int>{encerra};
    }
    {
        // Trace: the cut starts at VALOR_MENOR_ANULADO and stops after the quote that opens
        // "LANC", which gives 'VALOR_MENOR_ANULADO "'. This rule uses the error icon.
        const QString m = u"validation error: VALOR_MENOR_ANULADO \"LANC\".\"VALOR\" x"_s;
        QTest::newRow("valor menor anulado") << m << nada
                                             << QStringList{Anulado + u"\nVALOR_MENOR_ANULADO \""_s}
                                             << QStringList{u"Erro"_s} << QList<int>{erro} << QList<int>{segue};
    }
    {
        // Letters are compared in capitals, the cut comes from M as it was.
        const QString m = u"check valor_menor_anulado failed"_s;
        QTest::newRow("anulado em minusculas, sem aspas") << m << nada
                                                         << QStringList{Anulado + u"\nvalor_menor_anulado failed"_s}
                                                         << QStringList{u"Erro"_s} << QList<int>{erro} << QList<int>{segue};
    }
    {
        // The cut runs from FK_ to the quote closing the name, giving 'FK_LANC_CONTA"', so the
        // table name after it is left out.
        const QString m = u"violation of FOREIGN KEY constraint \"FK_LANC_CONTA\" on table \"LANC\""_s;
        QTest::newRow("chave estrangeira") << m << nada << QStringList{Fk + u"\nFK_LANC_CONTA\""_s}
                                           << QStringList{u"Erro"_s} << QList<int>{nenhum} << QList<int>{segue};
    }
    {
        // No quote follows the name, so the cut runs to the end of M with the table name included;
        // the lowercase fk_ still matches.
        const QString m = u"violation of FOREIGN KEY constraint fk_lanc_conta on table LANC"_s;
        QTest::newRow("chave estrangeira sem aspas depois") << m << nada
                                                            << QStringList{Fk + u"\nfk_lanc_conta on table LANC"_s}
                                                            << QStringList{u"Erro"_s} << QList<int>{nenhum} << QList<int>{segue};
    }
    {
        // FK_ and PK_ both appear, so both rules answer, with the foreign-key message first.
        const QString m = u"violation of FOREIGN KEY constraint \"FK_A\" on table \"A\"\nForeign key references are present for the record, PK_B"_s;
        QTest::newRow("FK_ e PK_: duas mensagens")
            << m << nada
            << QStringList{Fk + u"\nFK_A\""_s,
                           Pk + u"VIOLATION OF FOREIGN KEY CONSTRAINT \"FK_A\" ON TABLE \"A\"\nFOREIGN KEY REFERENCES ARE PRESENT FOR THE RECORD, PK_B"_s}
            << QStringList{u"Erro"_s, u"Erro"_s} << QList<int>{nenhum, nenhum} << QList<int>{segue, segue};
    }
    {
        // Capitals change only a-z, so 'ç1' stays as it was in the expected text.
        const QString m = u"violation of PRIMARY or UNIQUE KEY constraint \"PK_TCE_VINCULO\" on table \"TCE_VINCULO\"\nProblematic key value is (\"CODIGO\" = 'ç1')"_s;
        QTest::newRow("chave primaria, M em maiusculas a-z")
            << m << nada
            << QStringList{Pk + u"VIOLATION OF PRIMARY OR UNIQUE KEY CONSTRAINT \"PK_TCE_VINCULO\" ON TABLE \"TCE_VINCULO\"\nPROBLEMATIC KEY VALUE IS (\"CODIGO\" = 'ç1')"_s}
            << QStringList{u"Erro"_s} << QList<int>{nenhum} << QList<int>{segue};
    }
    {
        // Unique-index wording gives the primary-key message even without any PK_ name in it.
        const QString m = u"attempt to store duplicate value in unique index \"RDB$1\""_s;
        QTest::newRow("unique index")
            << m << nada << QStringList{Pk + u"ATTEMPT TO STORE DUPLICATE VALUE IN UNIQUE INDEX \"RDB$1\""_s}
            << QStringList{u"Erro"_s} << QList<int>{nenhum} << QList<int>{segue};
    }
    // A required field gives the fixed text only; the field's name is not shown.
    QTest::newRow("obrigatorio") << u"Field 'NOME' must have a value"_s << nada << QStringList{Obrigatorio}
                                 << QStringList{u"Erro"_s} << QList<int>{nenhum} << QList<int>{segue};
    {
        // An unknown column shows M in capitals after the fixed text, the same way the key rules
        // do.
        const QString m = u"Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nA.codtce"_s;
        QTest::newRow("coluna desconhecida")
            << m << nada << QStringList{Coluna + u"DYNAMIC SQL ERROR\nSQL ERROR CODE = -206\nCOLUMN UNKNOWN\nA.CODTCE"_s}
            << QStringList{u"Erro"_s} << QList<int>{nenhum} << QList<int>{segue};
    }
    // No rule matches, so the generic prefix is followed by M unchanged, not in capitals.
    QTest::newRow("nada conhecido") << u"arithmetic exception, numeric overflow"_s << nada
                                    << QStringList{Generico + u"arithmetic exception, numeric overflow"_s}
                                    << QStringList{u"Erro"_s} << QList<int>{nenhum} << QList<int>{segue};
    // Even an empty M produces one response: the generic prefix alone.
    QTest::newRow("mensagem vazia") << QString() << nada << QStringList{Generico} << QStringList{u"Erro"_s}
                                    << QList<int>{nenhum} << QList<int>{segue};

    // Discount detail rule: every token present, one of the parameters "N".
    QTest::newRow("desconto, RECEITA_DETALHE N")
        << MsgDesconto << QStringList{u"N"_s, u"S"_s, u"N"_s, QString(), QString()}
        << QStringList{Desconto + MsgDesconto, Pk + MsgDesconto.toUpper()}
        << QStringList{u"Atenção"_s, u"Erro"_s} << QList<int>{aviso, nenhum} << QList<int>{segue, segue};
    // Either parameter at 'N' is enough. The discount message, with the warning icon and the
    // Atenção title, comes before the primary-key message that the unique-index wording adds.
    QTest::newRow("desconto, CTA_PAG_DESCO N")
        << MsgDesconto << QStringList{u"S"_s, u"N"_s, u"N"_s, QString(), QString()}
        << QStringList{Desconto + MsgDesconto, Pk + MsgDesconto.toUpper()}
        << QStringList{u"Atenção"_s, u"Erro"_s} << QList<int>{aviso, nenhum} << QList<int>{segue, segue};
    {
        // Without "N" the rule says nothing; the key texts still do.
        const QString m = u"unq1_descon_detalhe fk_receit_descon_detalhe x_descsub y_subord"_s;
        // The discount rule stays silent here. But 'fk_receit...' contains FK_, so the foreign-key
        // rule answers, and its cut runs to the end because no quote follows.
        QTest::newRow("desconto, parametros S")
            << m << nada << QStringList{Fk + u"\nfk_receit_descon_detalhe x_descsub y_subord"_s}
            << QStringList{u"Erro"_s} << QList<int>{nenhum} << QList<int>{segue};
        // When the parameter read throws, the discount rule is skipped without falling to the
        // generic message, so the output equals the 'S' row's.
        QTest::newRow("desconto, leitura falha")
            << m << QStringList{u"!"_s, u"N"_s, u"N"_s, QString(), QString()}
            << QStringList{Fk + u"\nfk_receit_descon_detalhe x_descsub y_subord"_s}
            << QStringList{u"Erro"_s} << QList<int>{nenhum} << QList<int>{segue};
    }
    {
        const QString m = u"UNQ1_DESCON_DETALHE _DESCSUB _SUBORD"_s; // _RECEIT_DESCON_DETALHE missing
        // With one marker missing, the rule does not apply even with both parameters at 'N'. No
        // other rule matches either, so M goes to the generic message.
        QTest::newRow("desconto, falta um marcador")
            << m << QStringList{u"N"_s, u"N"_s, u"N"_s, QString(), QString()} << QStringList{Generico + m}
            << QStringList{u"Erro"_s} << QList<int>{nenhum} << QList<int>{segue};
    }
    {
        const QString m = u"UNQ1_DESCON_DETALHE _RECEIT_DESCON_DETALHE _DESCSUB _SUBORD"_s;
        // All four markers are present but there is no unique-index wording, so only the discount
        // message appears. The primary-key message in the 'N' rows therefore comes from
        // MsgDesconto's other text.
        QTest::newRow("desconto, so os marcadores")
            << m << QStringList{u"N"_s, u"S"_s, u"N"_s, QString(), QString()} << QStringList{Desconto + m}
            << QStringList{u"Atenção"_s} << QList<int>{aviso} << QList<int>{segue};
    }

    // Maintenance lock.
    QTest::newRow("bloqueio S")
        << MsgBloqueio << QStringList{u"S"_s, u"S"_s, u"S"_s, u"MARIA"_s, u"Fechamento do mês"_s}
        << QStringList{Bloqueado + u"MARIA\rMensagem do usuário: Fechamento do mês\r\rErro:"_s + MsgBloqueio}
        << QStringList{u"Erro"_s} << QList<int>{nenhum} << QList<int>{segue};
    // With lock 'N', M is shown alone with no prefix, and the name and message columns are
    // ignored.
    QTest::newRow("bloqueio N mostra M")
        << MsgBloqueio << QStringList{u"S"_s, u"S"_s, u"N"_s, u"MARIA"_s, u"x"_s} << QStringList{MsgBloqueio}
        << QStringList{u"Erro"_s} << QList<int>{nenhum} << QList<int>{segue};
    // 'Falha catastrófica' also leads to the lock read. An empty lock value behaves like 'N' and
    // shows M alone.
    QTest::newRow("falha catastrofica, vazio")
        << u"Falha catastrófica"_s << QStringList{u"S"_s, u"S"_s, QString(), QString(), QString()}
        << QStringList{u"Falha catastrófica"_s} << QStringList{u"Erro"_s} << QList<int>{nenhum} << QList<int>{segue};
    // A failed lock read leaves M unhandled, so it falls to the generic message.
    QTest::newRow("bloqueio, leitura falha")
        << MsgBloqueio << QStringList{u"S"_s, u"S"_s, u"!"_s, QString(), QString()}
        << QStringList{Generico + MsgBloqueio} << QStringList{u"Erro"_s} << QList<int>{nenhum} << QList<int>{segue};
    {
        // A failed read turns "handled" off even after an earlier message.
        const QString m = u"violation of FOREIGN KEY constraint \"FK_Z\"; Falha catastrófica"_s;
        QTest::newRow("FK_ e bloqueio que falha")
            << m << QStringList{u"S"_s, u"S"_s, u"!"_s, QString(), QString()}
            << QStringList{Fk + u"\nFK_Z\""_s, Generico + m} << QStringList{u"Erro"_s, u"Erro"_s}
            << QList<int>{nenhum, nenhum} << QList<int>{segue, segue};
    }
    {
        // Accented capitals are not the server's text.
        const QString m = u"OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!"_s;
        QTest::newRow("acentos maiusculos nao casam")
            << m << QStringList{u"S"_s, u"S"_s, u"S"_s, u"X"_s, u"Y"_s} << QStringList{Generico + m}
            << QStringList{u"Erro"_s} << QList<int>{nenhum} << QList<int>{segue};
    }
}

void TstTrataErroAtualizacao::traducao()
{
    QFETCH(QString, m);
    QFETCH(QStringList, roteiro);
    QFETCH(QStringList, textos);
    QFETCH(QStringList, titulos);
    QFETCH(QList<int>, icones);
    QFETCH(QList<int>, acoes);

    ConsultaRoteiro c;
    c.receita = roteiro[0];
    c.ctaPag = roteiro[1];
    c.bloq = roteiro[2];
    c.nome = roteiro[3];
    c.msg = roteiro[4];
    // respostasErroAtualizacao returns the responses in order. This test checks them directly,
    // without a message recorder.
    const QList<RespostaErro> r = respostasErroAtualizacao(m, c);
    QCOMPARE(r.size(), textos.size());
    for (int i = 0; i < r.size(); ++i) {
        QCOMPARE(r[i].mensagem.texto, textos[i]);
        QCOMPARE(r[i].mensagem.titulo, titulos[i]);
        QCOMPARE(int(r[i].mensagem.icone), icones[i]);
        QCOMPARE(int(r[i].acao), acoes[i]);
        // Every response offers only the Ok button.
        QCOMPARE(r[i].mensagem.botoes, int(Ok));
    }
}

// A foreign-key text reads nothing. The discount text reads the parameters once but not the lock,
// and the lock text reads the lock once and not the parameters again.
void TstTrataErroAtualizacao::leiturasSoQuandoPrecisa()
{
    ConsultaRoteiro c;
    c.receita = c.ctaPag = u"N"_s;
    c.bloq = u"S"_s;
    respostasErroAtualizacao(u"violation of FOREIGN KEY constraint \"FK_A\""_s, c);
    QCOMPARE(c.chamadasParametros, 0);
    QCOMPARE(c.chamadasBloqueio, 0);
    respostasErroAtualizacao(MsgDesconto, c);
    QCOMPARE(c.chamadasParametros, 1);
    QCOMPARE(c.chamadasBloqueio, 0);
    respostasErroAtualizacao(MsgBloqueio, c);
    QCOMPARE(c.chamadasParametros, 1);
    QCOMPARE(c.chamadasBloqueio, 1);
}

// TrataErroAtualizacao shows each response in order and runs encerraPrograma right after the
// message that asked for it.
void TstTrataErroAtualizacao::mostraEPedeEncerramento()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    int encerramentos = 0;
    int mensagensAoEncerrar = -1;
    AmbienteErros amb;
    amb.encerraPrograma = [&] {
        ++encerramentos;
        mensagensAoEncerrar = int(gravador.mensagens.size());
    };
    AmbienteErrosEscopo ambiente(amb);

    ConsultaRoteiro c;
    // The deadlock message comes first and asks to end the program. The FK_X cut runs to the end
    // of M because no quote follows.
    QVERIFY(TrataErroAtualizacao(u"deadlock; FK_X"_s, c));
    QCOMPARE(gravador.mensagens.size(), 2);
    QCOMPARE(gravador.mensagens[0].texto, Deadlock + u"deadlock; FK_X"_s);
    QCOMPARE(gravador.mensagens[1].texto, Fk + u"\nFK_X"_s);
    QCOMPARE(encerramentos, 1);
    QCOMPARE(mensagensAoEncerrar, 1); // after its own message was shown

    // Without a deadlock, ending the program is not requested again.
    QVERIFY(TrataErroAtualizacao(u"FK_X"_s, c));
    QCOMPARE(encerramentos, 1);
}

// The handler still reports success when it cannot reach the database, and its failed private read
// ends in the generic message.
void TstTrataErroAtualizacao::semConexaoVaiParaOGenerico()
{
    // No connection settings at all: the private reads fail, the failure is swallowed.
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    // A default AmbienteErros gives no connection settings, so the lock read cannot run.
    AmbienteErrosEscopo ambiente(AmbienteErros{});
    // The message is still reported as handled even though the read failed.
    QVERIFY(TrataErroAtualizacao(MsgBloqueio));
    QCOMPARE(gravador.mensagens.size(), 1);
    QCOMPARE(gravador.mensagens[0].texto, Generico + MsgBloqueio);
    QCOMPARE(gravador.mensagens[0].titulo, u"Erro"_s);

    // Settings that point nowhere: the open fails, same outcome.
    AmbienteErros amb;
    // Points to a file in a folder under the temp directory that the test never creates, so
    // opening it fails.
    amb.parametrosConexao = [] {
        db::ConnectionParams p;
        p.database = QDir::tempPath() + u"/nao-existe-vedev-err/nada.fdb"_s;
        return p;
    };
    AmbienteErrosEscopo ambiente2(amb);
    gravador.mensagens.clear();
    // 'Falha catastrófica' needs the lock read, and that read fails when the connection cannot
    // open.
    QVERIFY(TrataErroAtualizacao(u"Falha catastrófica"_s));
    QCOMPARE(gravador.mensagens.size(), 1);
    QCOMPARE(gravador.mensagens[0].texto, Generico + u"Falha catastrófica"_s);
}

QTEST_GUILESS_MAIN(TstTrataErroAtualizacao)
#include "tst_trataerroatualizacao.moc"
