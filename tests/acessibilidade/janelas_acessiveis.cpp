// The parameter windows on a fixture database, for the walk through the
// accessibility bus (caminhada.py). A small window holds the eight parameter
// buttons of the main window; each opens its window modally over it, as the
// main window does.
//
// Standard output carries one line per event, tab-separated:
//   PRONTO                         the buttons are up
//   MSG <caption> <icon> <text>    a message the program showed (answered
//                                  with its default button; "\r" kept as "\r")
//   ROW <v1> <v2> ...              a row read back, then END (or ERR <text>)
// Each line read on standard input is a statement run through a second
// connection, so that only what was committed is seen; "RESPONDE SIM"
// answers the next question with Yes; "SAIR" ends.
#include "base/Mensagem.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "params/gui/ContextoParametros.h"
#include "params/gui/JanelasParametros.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

void escreve(const QStringList &campos)
{
    QStringList limpos;
    for (QString c : campos)
        limpos << c.replace(u'\t', u' ').replace(u'\n', u"\\n"_s).replace(u'\r', u"\\r"_s);
    const QByteArray linha = limpos.join(u'\t').toUtf8() + '\n';
    std::fwrite(linha.constData(), 1, size_t(linha.size()), stdout);
    std::fflush(stdout);
}

// Keeps every message on standard output and answers with the default
// button, or with the answer the walk gave beforehand ("RESPONDE SIM").
class MensageiroSaida : public Mensageiro {
public:
    QList<Botao> respostas;
    Botao mostra(const Mensagem &m) override
    {
        static const char *const icones[] = {"Nenhum", "Informacao", "Aviso", "Erro", "Pergunta"};
        const int i = int(m.icone);
        escreve({u"MSG"_s, m.titulo, QString::fromLatin1(i >= 0 && i < 5 ? icones[i] : "?"), m.texto});
        return respostas.isEmpty() ? m.padrao : respostas.takeFirst();
    }
};

const char *const kFixture = R"(
INSERT INTO CADCLI (MEXER, CLNT1, EMPRESA) VALUES (2025, 'MUNICIPIO', 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CODLO_TCE) VALUES (1, 'PREFEITURA', NULL);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CODLO_TCE) VALUES (2, 'CAMARA', '0201001');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('01', '020', '01', '0102001', 'GABINETE', NULL);
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('01', '030', '01', '0103001', 'FINANCAS', 1);
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('02', '010', '01', '0201001', 'CAMARA', 2);
INSERT INTO DESORC (EMPRESA, PODER, ORGAO, UNIDADE) VALUES (1, '01', '020', '01');
INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA, VINGRUPO, VINCODIGO) VALUES (2, 1, '01', '020', '01', 'N', '001', '000');
INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (3, 1, '01', '030', '01', 'N');
INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (4, 2, '02', '010', '01', 'N');
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, BALCO, TIPO_AL, CLASS_AL) VALUES ('1001', 1, '001', '1234', '311101', '1', '1');
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, BALCO, TIPO_AL, CLASS_AL) VALUES ('1002', 1, '001', '1234', '311102', NULL, NULL);
INSERT INTO EXTRA (EXTRA, EMPRESA, DESCRICAO, TIPO_TCE) VALUES (10, 1, 'INSS', 3);
INSERT INTO EXTRA (EXTRA, EMPRESA, DESCRICAO, TIPO_TCE) VALUES (20, 1, 'ISS', NULL);
INSERT INTO TCEAL_GRUPO (GRUPO, DESCRICAO, TCE, DESDOBRA) VALUES ('0010', 'Recursos', 'S', 'S');
INSERT INTO TCEAL_SUBGRUPO (GRUPO, SUBGRUPO, DESCRICAO, TCE, DESDOBRA) VALUES ('0010', '00', 'Livre', 'S', 'S');
INSERT INTO TCEAL_VINCULO (GRUPO, SUBGRUPO, DESDOBRO, DESCRICAO, TIPO, VINCULO_TCE, TCE, ANO) VALUES ('0010', '00', '000', 'Ordinarios', '1 - Não Vinculado', '001000000', 'S', 2025);
INSERT INTO TCEAL_VINCULO (GRUPO, SUBGRUPO, DESDOBRO, DESCRICAO, TIPO, VINCULO_TCE, TCE, ANO) VALUES ('0010', '00', '002', 'Do usuario', '1 - Federal', '001000002', 'N', 2025);
INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('001', '000', 'LIVRE');
INSERT INTO RECTAB (CODRE, NOMRE, TIPO, NIVEL, VALIDO) VALUES ('9510.17.21.01.02', 'DEDUCAO FPM', 'A', 5, 'S');
INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (10, 1, '9510.17.21.01.02', 'N');
INSERT INTO RECORC_DEDUCOES (CODRE_REF, FICHA, CODRE, COD_TCE) VALUES ('9510.17.21.01.02', 10, '9510.17.21.01.02', NULL);
INSERT INTO TCEAL_PUBL (TIPO, BIMESTRE, EXERCICIO, LOCAL, DATA) VALUES ('RGF', 1, 2025, 'Mural', '2025-03-30');
)";

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"janelas_acessiveis"_s);

    test::TempDatabase banco;
    banco.runScript(QString::fromUtf8(kFixture));
    params::ContextoParametros ctx;
    ctx.conexao = &banco.connection();
    ctx.ambiente = test::instalacaoComTabelaReceitas(banco.folder(), {{u"91700000000000"_s, u"Deduções"_s, u"S"_s},
                                                                      {u"91710000000000"_s, u"Deduções FPM"_s, u"A"_s},
                                                                      {u"91720000000000"_s, u"Deduções ITR"_s, u"A"_s}});
    db::Connection leitura;
    leitura.open(banco.params());

    MensageiroSaida mensageiro;
    MensageiroEscopo escopo(&mensageiro);

    QWidget principal;
    principal.setObjectName(u"Principal"_s);
    principal.setWindowTitle(u"Parâmetros"_s);
    principal.setAccessibleName(u"Parâmetros"_s);
    auto *v = new QVBoxLayout(&principal);
    for (const QString &botao : params::botoesDeParametros()) {
        auto *b = new QPushButton(botao, &principal);
        b->setAccessibleName(botao);
        v->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, &principal, [&, botao] {
            params::executaGuardado(ctx, [&] { params::abreJanelaParametros(botao, ctx, &principal); }, &principal);
        });
    }
    principal.resize(300, 400);
    principal.move(490, 312); // the windows centred on it stay on a 1280x1024 screen
    principal.show();

    QByteArray pendente;
    QSocketNotifier entrada(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&entrada, &QSocketNotifier::activated, &app, [&] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            entrada.setEnabled(false);
            QApplication::exit(0);
            return;
        }
        pendente.append(buf, n);
        int fim;
        while ((fim = pendente.indexOf('\n')) >= 0) {
            const QString sql = QString::fromUtf8(pendente.left(fim)).trimmed();
            pendente.remove(0, fim + 1);
            if (sql == u"RESPONDE SIM"_s) {
                mensageiro.respostas.append(Sim);
                continue;
            }
            if (sql == u"SAIR"_s) {
                // Modal windows still open are closed with the program.
                QApplication::exit(0);
                return;
            }
            try {
                const db::RecordSet rs = leitura.query(sql);
                for (int i = 0; i < rs.recordCount(); ++i) {
                    QStringList linha{u"ROW"_s};
                    for (int c = 0; c < rs.fieldCount(); ++c)
                        linha << (rs.at(i, c).isNull() ? u"<null>"_s : rs.at(i, c).toString());
                    escreve(linha);
                }
                escreve({u"END"_s});
            } catch (const std::exception &e) {
                escreve({u"ERR"_s, QString::fromUtf8(e.what())});
            }
        }
    });
    escreve({u"PRONTO"_s});
    return app.exec();
}
