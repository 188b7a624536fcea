/*
 * Reads one remittance file's bytes and records every problem it finds in the caller's list,
 * stopping early only on malformed XML. The declaration prefix and stray C1 bytes are checked on
 * the raw bytes, so they are reported even when the XML later fails. The bytes are then streamed
 * as XML in three levels: depth 1 is the root, depth 2 a record, depth 3 a field whose text
 * becomes one (element, value) pair. Each finished record goes to confereCampos, which walks the
 * definition's fields in order and sends each value to problemaDoValor and its date and amount
 * helpers. `integro` is set only when parsing reaches the end without an XML error and a root was
 * seen.
 */
#include "conferencia/core/LeituraArquivo.h"

#include <QDate>
#include <QRegularExpression>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace vedev::conferencia {

namespace {

// Compared byte for byte with the start of the file, so any other spacing, quoting or encoding
// name counts as a missing declaration.
const QByteArray kDeclaracao = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");

// Gives true for an empty view, so callers that need at least one digit must test emptiness
// themselves.
bool soDigitos(QStringView v)
{
    for (QChar c : v)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Long values are cut for messages: a 100-character value shows its first 40 characters followed
// by "...".
QString aspas(const QString &v)
{
    return u'"' + (v.size() > 40 ? v.left(40) + u"..."_s : v) + u'"';
}

// A date as the writer gives it: "yyyy-mm-dd", or its first `tamanho`
// characters when the field cuts it.
QString problemaData(const QString &v, int tamanho)
{
    static const QRegularExpression forma(u"^(\\d{4})-(\\d{2})-(\\d{2})$"_s);
    if (v.isEmpty())
        return {};
    // A field narrower than 10 only needs to match the start of the model. With tamanho 7 the
    // model is "2000-01": "2023-05" and "2023-0" pass, but "2023/05" fails at the slash. Dates cut
    // like this are not checked for being real dates.
    if (tamanho < 10) {
        const QString modelo = u"2000-01-01"_s.left(tamanho);
        bool ok = v.size() <= tamanho;
        for (qsizetype i = 0; ok && i < v.size(); ++i)
            ok = modelo.at(i) == u'-' ? v.at(i) == u'-' : v.at(i).isDigit();
        return ok ? QString() : u"data "_s + aspas(v) + u" fora da forma aaaa-mm-dd"_s;
    }
    const QRegularExpressionMatch m = forma.match(v);
    if (!m.hasMatch())
        return u"data "_s + aspas(v) + u" fora da forma aaaa-mm-dd"_s;
    // The pattern accepts "2023-02-30", and QDate then rejects it, so it is reported as
    // inexistente rather than as a bad form.
    if (!QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid())
        return u"data "_s + aspas(v) + u" inexistente"_s;
    return {};
}

// tamanho 1 means one decimal place and any other size means two. At least one integer digit and a
// point are required: "12.5" passes with tamanho 1, "12.50" passes otherwise, and "12" or ".50"
// always fail.
QString problemaValor(const QString &v, int tamanho)
{
    static const QRegularExpression duas(u"^-?\\d+\\.\\d\\d$"_s);
    static const QRegularExpression uma(u"^-?\\d+\\.\\d$"_s);
    if ((tamanho == 1 ? uma : duas).match(v).hasMatch())
        return {};
    return u"valor "_s + aspas(v) + (tamanho == 1 ? u" não tem a forma 0.0 (ponto e uma casa decimal)"_s
                                                  : u" não tem a forma 0.00 (ponto e duas casas decimais)"_s);
}

} // namespace

// Linear search that returns the first element with this name. An absent element and an empty
// value both come back as empty text.
QString RegistroLido::valor(QStringView elemento) const
{
    for (const auto &c : campos)
        if (c.first == elemento)
            return c.second;
    return {};
}

// Control characters are refused for every field. A TipoCampo::Inteiro accepts one leading minus,
// so "-12" passes and "-" fails, and it skips the width check. All other fields are checked for
// width first and then by their formato. In that path Formato::Inteiro takes no minus sign.
QString problemaDoValor(const Campo &campo, const QString &v)
{
    for (QChar c : v)
        if (c.unicode() < 0x20)
            return u"caractere de controle no valor"_s;
    if (campo.tipo == TipoCampo::Inteiro) {
        QStringView n = v;
        if (n.startsWith(u'-'))
            n = n.mid(1);
        if (n.isEmpty() || !soDigitos(n))
            return u"número inteiro "_s + aspas(v) + u" com caracteres que não são algarismos"_s;
        return {};
    }
    // Width is counted in characters of the Latin-1 text, which equals the file's byte count.
    if (v.size() > campo.largura)
        return u"valor com "_s + QString::number(v.size()) + u" caracteres, mais que a largura "_s
            + QString::number(campo.largura) + u": "_s + aspas(v);
    switch (campo.formato) {
    case Formato::Inteiro:
        if (!soDigitos(v))
            return u"número "_s + aspas(v) + u" com caracteres que não são algarismos"_s;
        return {};
    case Formato::Data: return problemaData(v, campo.tamanhoFormato());
    case Formato::Valor: return problemaValor(v, campo.tamanhoFormato());
    case Formato::Texto:
        // The value has already been unescaped by the XML reader, so a file holding "&amp;" is
        // reported here for "&".
        for (QChar c : v)
            if (c == u'<' || c == u'>' || c == u'&' || c == u'"' || c == u'\'')
                return u"texto com o caractere "_s + c + u", que a formatação não deixa passar"_s;
        return {};
    case Formato::Literal: return {};
    }
    return {};
}

namespace {

// Bytes a reader of ISO-8859-1 takes for control characters; the first one
// found per line is reported.
void confereBytes(const QString &nome, const QByteArray &bytes, QList<Achado> &achados)
{
    // Lines are counted from 1 by '\n'. ultimaLinha keeps one finding per line, so a line with
    // three 0x85 bytes gives a single error.
    int linha = 1;
    int ultimaLinha = 0;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '\n')
            ++linha;
        else if (b >= 0x80 && b <= 0x9F && linha != ultimaLinha) {
            ultimaLinha = linha;
            achados.append({Nivel::Erro, nome, linha, 0, {},
                            u"byte 0x"_s + QString::number(b, 16).toUpper()
                                + u" (caractere de controle em ISO-8859-1, a codificação declarada)"_s});
        }
    }
}

// Matches the record's elements to the declared fields, in order; fields that
// the writer leaves out when empty may be missing.
void confereCampos(const QString &nome, const DefinicaoArquivo &def, const RegistroLido &reg, int numero,
                   const QList<int> &linhas, QList<Achado> &achados)
{
    // j is the index of the next field the record may still hold. An element must map to an index
    // of j or later. Example: with fields A, B, C where B is required, the record A, C reports B
    // as missing when C is reached, and the record A, C, B reports B as out of order because B's
    // index 1 is below j = 3.
    qsizetype j = 0;
    const qsizetype n = def.campos.size();
    auto indiceDe = [&](const QString &e) {
        for (qsizetype k = 0; k < n; ++k)
            if (def.campos.at(k).elemento == e)
                return k;
        return qsizetype(-1);
    };
    for (qsizetype i = 0; i < reg.campos.size(); ++i) {
        const QString &elemento = reg.campos.at(i).first;
        const int linha = linhas.at(i);
        const qsizetype k = indiceDe(elemento);
        // An unknown element leaves j unchanged, so later fields are still matched from the same
        // place.
        if (k < 0) {
            achados.append({Nivel::Erro, nome, linha, numero, elemento, u"elemento desconhecido neste arquivo"_s});
            continue;
        }
        if (k < j) {
            achados.append({Nivel::Erro, nome, linha, numero, elemento, u"elemento fora de ordem ou repetido"_s});
            continue;
        }
        for (; j < k; ++j) {
            const Campo &faltante = def.campos.at(j);
            if (!faltante.omiteVazio)
                achados.append({Nivel::Erro, nome, linha, numero, faltante.elemento,
                                u"elemento ausente (deveria vir antes de "_s + elemento + u')'});
        }
        const QString problema = problemaDoValor(def.campos.at(k), reg.campos.at(i).second);
        if (!problema.isEmpty())
            achados.append({Nivel::Erro, nome, linha, numero, elemento, problema});
        // Moving j past k makes a second occurrence of the same element fall into the k < j case.
        j = k + 1;
    }
    // Required fields missing at the end are reported at the line of the record's opening tag,
    // since no later element line exists.
    for (; j < n; ++j) {
        const Campo &faltante = def.campos.at(j);
        if (!faltante.omiteVazio)
            achados.append({Nivel::Erro, nome, reg.linha, numero, faltante.elemento, u"elemento ausente"_s});
    }
}

} // namespace

ArquivoLido leArquivo(const QString &nome, const QByteArray &bytes, const DefinicaoArquivo &definicao,
                      QList<Achado> &achados)
{
    ArquivoLido lido;
    lido.nome = nome;
    if (!bytes.startsWith(kDeclaracao))
        achados.append({Nivel::Erro, nome, 1, 0, {},
                        u"a primeira linha deve ser a declaração <?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"_s});
    confereBytes(nome, bytes, achados);

    const QString elementoRegistro = definicao.elemento();
    // The bytes are ISO-8859-1 (the declaration says so): one byte, one character.
    QXmlStreamReader xml(QString::fromLatin1(bytes));
    // profundidade follows the nesting: it rises on each start tag and falls on each end tag.
    int profundidade = 0;
    bool raizVista = false;
    RegistroLido atual;
    QList<int> linhasCampos;
    int numero = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        const int linha = int(xml.lineNumber());
        if (t == QXmlStreamReader::StartElement) {
            const QString e = xml.name().toString();
            ++profundidade;
            if (profundidade == 1) {
                raizVista = true;
                if (e != u"Sicap"_s)
                    achados.append({Nivel::Erro, nome, linha, 0, e, u"a raiz do arquivo deve ser Sicap"_s});
            } else if (profundidade == 2) {
                // Every depth-2 element is counted, wrongly named ones included, so record numbers
                // in findings match positions in the file.
                ++numero;
                atual = RegistroLido{linha, {}};
                linhasCampos.clear();
                if (e != elementoRegistro)
                    achados.append({Nivel::Erro, nome, linha, numero, e,
                                    u"registro deveria ser o elemento "_s + elementoRegistro});
            } else if (profundidade == 3) {
                // A field that holds a child element raises an XML error here instead of being
                // read as text.
                const QString valor = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                --profundidade; // readElementText consumed the end tag
                // On error the partial record is neither checked nor kept; the error itself is
                // reported after the loop.
                if (xml.hasError())
                    break;
                atual.campos.append({e, valor});
                linhasCampos.append(linha);
            }
        } else if (t == QXmlStreamReader::EndElement) {
            // A record is checked and kept when its own end tag is reached, even when its element
            // name was wrong.
            if (profundidade == 2) {
                confereCampos(nome, definicao, atual, numero, linhasCampos, achados);
                lido.registros.append(atual);
            }
            --profundidade;
        } else if (t == QXmlStreamReader::Characters && !xml.isWhitespace()) {
            achados.append({Nivel::Erro, nome, linha, numero, {}, u"texto fora de um elemento de campo"_s});
        }
    }
    // After an XML error integro stays false, and registros keeps only the records completed
    // before the error.
    if (xml.hasError()) {
        achados.append({Nivel::Erro, nome, int(xml.lineNumber()), 0, {},
                        u"XML mal formado: "_s + xml.errorString()});
        return lido;
    }
    if (!raizVista) {
        achados.append({Nivel::Erro, nome, 1, 0, {}, u"arquivo sem o elemento Sicap"_s});
        return lido;
    }
    lido.integro = true;
    return lido;
}

} // namespace vedev::conferencia
