// "Credor.xml": the creditors of the period and of the carried-over
// commitments, once each, and the document rules, cross-checked against a
// table of cases that the npm package cpf-cnpj-validator judged
// (tests/data/generator/Credor/documentos.tsv).
#include "base/DocumentosBr.h"
#include "files/structure/Credor.h"
#include "tests/generator/Esperado.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/UmGerador.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;
using vedev::test::UmGerador;

namespace {

// Every log record of a remessa run must carry this correction text, whatever its problem line
// says.
const QString kCorrecao =
    u"Entre no Módulo Contas, clique no menu Cadastros Auxiliares > 3 - \"Fornecedores\" e efetue o acerto."_s;

// Builds one DESFOR insert. The texto lambda writes SQL NULL for a null QString and a quoted
// literal otherwise. So u""_s gives '' while QString() gives NULL, which is how the "vazio" and
// "nulo" cases of documento_data differ. The CEP follows the same rule and defaults to
// "77000-000". The other address and registration columns are fixed.
QString fornecedor(int codif, const QString &tipo, const QString &documento, const QString &nome, const QString &cep = u"77000-000"_s)
{
    auto texto = [](const QString &s) { return s.isNull() ? u"NULL"_s : u"'"_s + s + u"'"_s; };
    return u"INSERT INTO DESFOR (CODIF, CODTIP, INSMF, NOME, INEST, INSCIM, DTCAD, ENDER, CEPCI, UF, CEP, TELEF, FAX) VALUES ("_s
        + QString::number(codif) + u", "_s + texto(tipo) + u", "_s + texto(documento) + u", '"_s + nome
        + u"', '123456', '654321', '15.03.2010', 'Rua das Flores, 10', 'Palmas', 'TO', "_s + texto(cep)
        + u", '(63) 3214-5566', NULL)"_s;
}

// Builds one DESPES insert whose NEMPG repeats pkemp, with a value of 100 and kind 'OR'. A null
// QVariant as codif gives a NULL CODIF, as for commitment 11; otherwise the value's text is used,
// as for the missing creditor 99.
QString empenho(int pkemp, int ficha, const QVariant &codif, const QString &data)
{
    return u"INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM, CODIF) VALUES ("_s + QString::number(pkemp)
        + u", "_s + QString::number(ficha) + u", "_s + QString::number(pkemp) + u", '"_s + data + u"', 100, 'OR', "_s
        + (codif.isNull() ? u"NULL"_s : codif.toString()) + u")"_s;
}

// Lines of the prefecture and the chamber, ordinary and carried over; the
// creditors of the period, of the carried-over commitments of 2013 and 2012,
// and the faults the file has to show.
void preencheCredores(Instalacao &inst)
{
    test::executa(inst.db, {
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '1', '02', '01', 'N')"_s,
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (3, 2, '2', '01', '01', 'N')"_s,
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (10, 1, '00', '99', '99', 'S')"_s,
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (20, 2, '00', '99', '99', 'S')"_s,
        fornecedor(1, u"01"_s, u"11.222.333/0001-81"_s, u"Comercial Araguaia Ltda"_s),
        fornecedor(2, u"02"_s, u"127.443.792-04"_s, u"Maria da Conceição"_s),
        // the same document as creditor 1, registered later
        fornecedor(3, u"01"_s, u"11222333000181"_s, u"Comercial Araguaia (filial)"_s),
        fornecedor(4, u"02"_s, u""_s, u"José Sem Documento"_s, QString()),
        fornecedor(5, u"02"_s, QString(), u"Ana Sem Documento"_s),
        fornecedor(6, u"01"_s, u"47.392.090/9320-11"_s, u"Distribuidora Cerrado ME"_s),
        fornecedor(7, u"02"_s, u"5431755102"_s, u"João Pereira Alves"_s),
        fornecedor(8, u"01"_s, u"98.871.630/1173-27"_s, u"Construtora Jalapão S.A."_s),
        fornecedor(9, u"01"_s, u"54.858.934/5265-56"_s, u"Papelaria Buriti Eireli"_s),
        empenho(1, 1, 1, u"10.03.2014"_s),
        empenho(2, 3, 2, u"15.04.2014"_s),
        empenho(3, 1, 3, u"20.04.2014"_s),
        empenho(4, 1, 4, u"05.03.2014"_s),
        empenho(5, 1, 5, u"06.03.2014"_s),
        empenho(6, 1, 6, u"07.01.2014"_s),   // January: only the 1st bimester and the closing remittances
        empenho(7, 10, 7, u"10.05.2013"_s),  // carried over from 2013
        empenho(8, 10, 1, u"10.05.2012"_s),  // creditor 1 again, from 2012
        empenho(9, 10, 8, u"11.06.2012"_s),  // carried over from 2012: bimesters only
        empenho(10, 1, 99, u"11.03.2014"_s), // a creditor missing from DESFOR
        empenho(11, 1, QVariant(), u"12.03.2014"_s),
        empenho(12, 20, 9, u"13.07.2013"_s), // the chamber's carried-over commitment
    });
}

// The one log line for commitment 10, whose creditor 99 is not in DESFOR. Every remessa row
// expects it after the document problems.
QStringList semCadastro()
{
    return {u"Credor.xml|Impeditivo|Fornecedor (Cod:99) do empenho 10 (entidade 1) não está cadastrado: o credor não foi enviado!!!"_s};
}

} // namespace

class TstCredor : public QObject {
    Q_OBJECT
private slots:
    void remessa_data();
    void remessa();
    void documento_data();
    void documento();
    void regraDosDigitos_data();
    void regraDosDigitos();
};

void TstCredor::remessa_data()
{
    QTest::addColumn<int>("referencia");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QStringList>("log");
    // Creditors 4 and 5 are logged in every row. Creditor 6 is logged only in "07" and "08",
    // because its only commitment is dated in January and row "02" covers March and April.
    const QString vazio4 = u"Credor.xml|Impeditivo|CPF/CNPJ do Fornecedor José Sem Documento (Cod:4) não pode ser vazio!!!"_s;
    const QString vazio5 = u"Credor.xml|Impeditivo|CPF/CNPJ do Fornecedor Ana Sem Documento (Cod:5) não pode ser vazio!!!"_s;
    const QString invalido6 = u"Credor.xml|Impeditivo|CNPJ do Fornecedor Distribuidora Cerrado ME (Cod:6) Inválido!!!"_s;
    // March and April, and every earlier year's carried-over commitments.
    QTest::newRow("02") << 2 << u"Credor/02.xml"_s << (QStringList{vazio4, vazio5} + semCadastro());
    // The whole year, and only the carried-over commitments of 2013.
    QTest::newRow("07") << 7 << u"Credor/07.xml"_s << (QStringList{vazio4, vazio5, invalido6} + semCadastro());
    // Every entity.
    QTest::newRow("08") << 8 << u"Credor/08.xml"_s << (QStringList{vazio4, vazio5, invalido6} + semCadastro());
}

void TstCredor::remessa()
{
    QFETCH(int, referencia);
    QFETCH(QString, esperado);
    QFETCH(QStringList, log);
    Instalacao inst;
    preencheCredores(inst);
    UmGerador h(inst, Referencia::todas().at(referencia));
    QCOMPARE(h.gera(arquivoCredor()), test::esperado(esperado));
    QCOMPARE(h.linhasLog(), log);
    // Walks every log record, not only the first, so each problem of the run must point to the
    // same correction.
    db::RecordSet rs = h.log.registros();
    for (rs.first(); !rs.eof(); rs.next())
        QCOMPARE(rs.text(u"CORRECAO"), kCorrecao);
    // The status is the impeditivo one because every expected log line of these rows is
    // Impeditivo.
    QCOMPARE(h.visao.linhas[0].status, u"Arquivo com Erros Impeditivos"_s);
}

// One creditor of the 2nd bimester per case: the identifier written and the problem logged.
void TstCredor::documento_data()
{
    // tipo goes to CODTIP and documento to INSMF. identificador is the exact text expected inside
    // idCredor. problema is the log message without its "Credor.xml|Impeditivo|" prefix, and is
    // empty when nothing may be logged.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("identificador");
    QTest::addColumn<QString>("problema");
    const QString invalidoCnpj = u"CNPJ do Fornecedor Fornecedor Teste (Cod:1) Inválido!!!"_s;
    const QString invalidoCpf = u"CPF do Fornecedor Fornecedor Teste (Cod:1) Inválido!!!"_s;
    const QString vazio = u"CPF/CNPJ do Fornecedor Fornecedor Teste (Cod:1) não pode ser vazio!!!"_s;
    const QString alfanumerico =
        u"CNPJ alfanumérico do Fornecedor Fornecedor Teste (Cod:1) não pode ser enviado: o campo idCredor do arquivo só aceita números!!!"_s;
    QTest::newRow("CNPJ válido") << u"01"_s << u"11.222.333/0001-81"_s << u"11222333000181"_s << QString();
    QTest::newRow("CNPJ com dígito errado") << u"01"_s << u"11.222.333/0001-82"_s << u"11222333000182"_s << invalidoCnpj;
    QTest::newRow("CNPJ de dígitos iguais") << u"01"_s << u"11111111111111"_s << u"11111111111111"_s << invalidoCnpj;
    // A short CNPJ is padded on the left with zeros to 14 digits: "191" becomes "00000000000191",
    // which passes the check.
    QTest::newRow("CNPJ curto completado") << u"01"_s << u"191"_s << u"00000000000191"_s << QString();
    // A long CNPJ keeps its first 14 digits: "112223330001815" becomes "11222333000181", the valid
    // CNPJ of the first row, so no problem is logged.
    QTest::newRow("CNPJ longo cortado") << u"01"_s << u"112223330001815"_s << u"11222333000181"_s << QString();
    QTest::newRow("CPF válido") << u"02"_s << u"127.443.792-04"_s << u"12744379204"_s << QString();
    QTest::newRow("CPF com dígito errado") << u"02"_s << u"127.443.792-05"_s << u"12744379205"_s << invalidoCpf;
    QTest::newRow("CPF de dígitos iguais") << u"02"_s << u"111.111.111-11"_s << u"11111111111"_s << invalidoCpf;
    // A ten-digit CPF is padded to 11: "5431755102" becomes "05431755102", and that padded form
    // passes the digit check.
    QTest::newRow("CPF curto completado") << u"02"_s << u"5431755102"_s << u"05431755102"_s << QString();
    // No digits at all: the formatting gives "0" whatever the size.
    QTest::newRow("CPF sem dígitos") << u"02"_s << u"ABC"_s << u"0"_s << invalidoCpf;
    QTest::newRow("vazio") << u"02"_s << u""_s << u"0"_s << vazio;
    QTest::newRow("brancos") << u"01"_s << u"   "_s << u"0"_s << vazio;
    QTest::newRow("nulo") << u"01"_s << QString() << u"0"_s << vazio;
    // With kind 03 or a NULL kind no digit check is made, and the digits are padded to 14 as for a
    // CNPJ. For example, "12.744.379/2-04" keeps "12744379204", which becomes "00012744379204".
    QTest::newRow("tipo 03 sem conferência") << u"03"_s << u"123"_s << u"00000000000123"_s << QString();
    QTest::newRow("tipo nulo sem conferência") << QString() << u"12.744.379/2-04"_s << u"00012744379204"_s << QString();
    // Valid alphanumeric CNPJs: not invalid, but the numeric field cannot carry them.
    QTest::newRow("CNPJ alfanumérico") << u"01"_s << u"12.ABC.345/01DE-35"_s << u"00000123450135"_s << alfanumerico;
    QTest::newRow("CNPJ alfanumérico minúsculo") << u"01"_s << u"12abc34501de35"_s << u"00000123450135"_s << alfanumerico;
    // Changing the last check digit makes the alphanumeric rule fail, so the ordinary invalid-CNPJ
    // message is logged instead of the alphanumeric one.
    QTest::newRow("CNPJ alfanumérico errado") << u"01"_s << u"12.ABC.345/01DE-36"_s << u"00000123450136"_s << invalidoCnpj;
}

void TstCredor::documento()
{
    QFETCH(QString, tipo);
    QFETCH(QString, documento);
    QFETCH(QString, identificador);
    QFETCH(QString, problema);
    Instalacao inst;
    test::executa(inst.db, {
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '1', '02', '01', 'N')"_s,
        fornecedor(1, tipo, documento, u"Fornecedor Teste"_s),
        empenho(1, 1, 1, u"10.03.2014"_s),
    });
    UmGerador h(inst, Referencia::bimestre(2));
    const QByteArray b = h.gera(arquivoCredor());
    // On failure the whole generated file is printed, so the idCredor actually written can be read
    // from the test output.
    QVERIFY2(b.contains(QByteArray("<idCredor>" + identificador.toLatin1() + "</idCredor>")), b.constData());
    // The expected log is either empty or exactly the one problem line, so any second line, even a
    // duplicate, fails the case.
    QCOMPARE(h.linhasLog(), problema.isEmpty() ? QStringList() : QStringList{u"Credor.xml|Impeditivo|"_s + problema});
}

void TstCredor::regraDosDigitos_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("documento");
    QTest::addColumn<bool>("valido");
    // The table is read from the source tree. Each line other than empty ones and those starting
    // with '#' must have four tab-separated columns: kind, document, "1" when valid, and a label
    // that goes into the row name after a running number.
    QFile f(test::sourceDir() + u"/tests/data/generator/Credor/documentos.tsv"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    int linhas = 0;
    for (const QByteArray &l : f.readAll().split('\n')) {
        if (l.isEmpty() || l.startsWith('#'))
            continue;
        const QList<QByteArray> c = l.split('\t');
        QCOMPARE(c.size(), 4);
        QTest::addRow("%d %s %s", ++linhas, c[0].constData(), c[3].constData())
            << QString::fromLatin1(c[0]) << QString::fromLatin1(c[1]) << (c[2] == "1");
    }
    // The row count guards against a table that was truncated or emptied, which would otherwise
    // pass with few or no cases.
    QVERIFY(linhas >= 300);
}

// Our rules agree with the package's on every case of its table.
void TstCredor::regraDosDigitos()
{
    QFETCH(QString, tipo);
    QFETCH(QString, documento);
    QFETCH(bool, valido);
    // Only the lowercase kind "cpf" goes to the CPF rule. Any other kind counts as a CNPJ, and
    // temLetra picks between the alphanumeric and the numeric rule.
    if (tipo == u"cpf")
        QCOMPARE(cpfValido(documento), valido);
    else if (temLetra(documento))
        QCOMPARE(cnpjAlfanumericoValido(documento), valido);
    else
        QCOMPARE(cnpjValido(documento), valido);
}

QTEST_GUILESS_MAIN(TstCredor)
#include "tst_credor.moc"
