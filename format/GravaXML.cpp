#include "format/GravaXML.h"

#include "base/CausaFalha.h"
#include "base/Errors.h"
#include "base/Mensagem.h"

#include <QFile>
#include <QFileDevice>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

namespace vedev {

namespace {

using namespace Qt::StringLiterals;

constexpr qsizetype kBloco = 64 * 1024;
// Tags are copied with one fixed-size store; the buffer keeps this much room
// past what a field needs.
constexpr qsizetype kMarcaCurta = 32;

// An element tag ("<name>", "</name>\r\n") in the output's bytes.
struct Marca {
    alignas(16) char curta[kMarcaCurta] = {};
    QByteArray bytes;
    qsizetype n = 0;

    explicit Marca(QByteArray b = QByteArray()) : bytes(std::move(b)), n(bytes.size())
    {
        if (n <= kMarcaCurta)
            std::memcpy(curta, bytes.constData(), size_t(n));
    }
    char *copia(char *o) const
    {
        if (n <= kMarcaCurta) [[likely]]
            std::memcpy(o, curta, kMarcaCurta);
        else
            std::memcpy(o, bytes.constData(), size_t(n));
        return o + n;
    }
};

const char16_t *unidades(const QString &s) { return reinterpret_cast<const char16_t *>(s.constData()); }

// Every byte written means the same in ISO-8859-1 (the declared encoding) and
// Windows-1252: a character outside 0x00-0x7F and 0xA0-0xFF is written as "?",
// a surrogate pair counting as one character. Control characters (0x00-0x1F)
// are not allowed in an XML document: they become a blank, whatever the
// database held. Writes at most n bytes.
char *oitoBitsGeral(char *o, const char16_t *p, qsizetype n)
{
    const char16_t *end = p + n;
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x20) {
            *o++ = ' ';
        } else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) [[likely]] {
            *o++ = char(c);
        } else {
            if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
                ++p; // one character, one "?"
            *o++ = '?';
        }
    }
    return o;
}

// The same, for the common printable-ASCII text: packed whole, then checked
// once; any other unit sends the text through the general loop over what was written.
inline char *oitoBits(char *o, const char16_t *p, qsizetype n)
{
#if defined(__SSE2__)
    const __m128i alto = _mm_set1_epi16(short(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    const auto carrega = [](const char16_t *q) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(q)); };
    // Signed compare: units of 0x8000 and up count as below too, and go the general way anyway.
    const __m128i espaco = _mm_set1_epi16(0x20);
    const auto ascii = [&](__m128i uniao, __m128i controle) {
        return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(uniao, alto), zero)) == 0xFFFF
            && _mm_movemask_epi8(controle) == 0;
    };
    const auto abaixo = [&](__m128i a) { return _mm_cmplt_epi16(a, espaco); };
    if (n >= 8) {
        const char16_t *q = p;
        char *w = o;
        __m128i uniao = zero, controle = zero;
        for (; n - (q - p) > 16; q += 16, w += 16) {
            const __m128i a = carrega(q), b = carrega(q + 8);
            uniao = _mm_or_si128(uniao, _mm_or_si128(a, b));
            controle = _mm_or_si128(controle, _mm_or_si128(abaixo(a), abaixo(b)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(w), _mm_packus_epi16(a, b));
        }
        if (n - (q - p) > 8) {
            const __m128i a = carrega(q);
            uniao = _mm_or_si128(uniao, a);
            controle = _mm_or_si128(controle, abaixo(a));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(w), _mm_packus_epi16(a, a));
        }
        // The last eight units, overlapping what came before.
        const __m128i a = carrega(p + n - 8);
        uniao = _mm_or_si128(uniao, a);
        controle = _mm_or_si128(controle, abaixo(a));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(o + n - 8), _mm_packus_epi16(a, a));
        if (ascii(uniao, controle)) [[likely]]
            return o + n;
        return oitoBitsGeral(o, p, n);
    }
    if (n >= 4) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + n - 4));
        const int pa = _mm_cvtsi128_si32(_mm_packus_epi16(a, a));
        const int pb = _mm_cvtsi128_si32(_mm_packus_epi16(b, b));
        std::memcpy(o, &pa, 4);
        std::memcpy(o + n - 4, &pb, 4);
        // Only the four low lanes were loaded; the zeros above them are not text.
        const __m128i baixo = _mm_set_epi32(0, 0, -1, -1);
        if (ascii(_mm_or_si128(a, b), _mm_and_si128(_mm_or_si128(abaixo(a), abaixo(b)), baixo))) [[likely]]
            return o + n;
        return oitoBitsGeral(o, p, n);
    }
#endif
    char16_t uniao = 0;
    bool controle = false;
    for (qsizetype i = 0; i < n; ++i) {
        uniao |= p[i];
        controle |= p[i] < 0x20;
        o[i] = char(p[i]);
    }
    if (uniao < 0x80 && !controle) [[likely]]
        return o + n;
    return oitoBitsGeral(o, p, n);
}

// Called right after the failed call, while errno still tells why: a file's
// cause in Portuguese; another device's own text.
QString falhaDeGravacao(QIODevice &dev)
{
    QString nome;
    QString causa = dev.errorString();
    if (auto *f = qobject_cast<QFileDevice *>(&dev)) {
        nome = u" \""_s + f->fileName() + u'"';
        causa = causaFalhaArquivoAtual(causa);
    }
    return u"Falha ao gravar o arquivo"_s + nome + u" ("_s + causa + u')';
}

// Memory for output bytes, left uninitialised: a small file touches only
// the pages it fills.
class Memoria {
public:
    char *data() const { return m_p.get(); }
    qsizetype size() const { return m_n; }
    // Keeps the first `usados` bytes.
    void cresce(qsizetype n, qsizetype usados)
    {
        std::unique_ptr<char[]> novo(new char[size_t(n)]);
        if (usados > 0)
            std::memcpy(novo.get(), m_p.get(), size_t(usados));
        m_p = std::move(novo);
        m_n = n;
    }

private:
    std::unique_ptr<char[]> m_p;
    qsizetype m_n = 0;
};

// Buffered 8-bit output: filled through a cursor, handed to the device once
// a field leaves a whole block in it. Everything runs on the caller's thread.
class Saida {
public:
    explicit Saida(QIODevice &dev) : m_dev(dev) { m_buf.cresce(m_bloco * 2, 0); }

    // Cursor with room for n more bytes (and a tag's fixed-size copy).
    char *reserva(qsizetype n)
    {
        if (n + kMarcaCurta > m_buf.size() - m_pos) [[unlikely]]
            m_buf.cresce(m_pos + n + kMarcaCurta + m_bloco, m_pos);
        return m_buf.data() + m_pos;
    }
    void avanca(const char *cursor) { m_pos = cursor - m_buf.data(); }

    void bytes(const QByteArray &b)
    {
        char *o = reserva(b.size());
        std::memcpy(o, b.constData(), size_t(b.size()));
        avanca(o + b.size());
    }

    void talvezDescarrega()
    {
        if (m_pos >= m_bloco)
            descarrega();
    }

    void descarrega()
    {
        if (m_pos == 0)
            return;
        const qint64 n = m_dev.write(m_buf.data(), m_pos);
        const bool falhou = n != m_pos;
        m_pos = 0;
        if (falhou)
            throw FileError(falhaDeGravacao(m_dev));
    }

    // Everything still buffered is written.
    void termina() { descarrega(); }

    // What is still buffered goes out when the writing stops early; a second
    // failure changes nothing, and nothing follows a failed write.
    void descarregaSemFalha()
    {
        if (m_pos > 0)
            m_dev.write(m_buf.data(), m_pos);
        m_pos = 0;
    }

private:
    QIODevice &m_dev;
    Memoria m_buf;
    qsizetype m_pos = 0;
    qsizetype m_bloco = kBloco;
};

struct Coluna {
    Marca abre;  // "<label>"
    Marca fecha; // "</label>\r\n"
    bool data = false;
    bool omiteVazio = false; // left out when its value is empty
};

void mostraErro(const QString &elemento, const QString &erro, QString *saida)
{
    if (saida)
        *saida = erro;
    mostraMensagem(u"Ocorreu um erro ao gerar o arquivo XML para "_s + elemento + u"!\rErro: "_s + erro
                       + u"\rArquivo será ignorado!"_s,
                   u"VED-EV"_s, Icone::Nenhum);
}

// Element and label names pass through the same 8-bit rule as the values,
// unit by unit (a surrogate pair gives two "?").
QByteArray oitoBits(const QString &s)
{
    QByteArray b;
    b.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        b.append((u < 0x80 || (u >= 0xA0 && u <= 0xFF)) ? char(u) : '?');
    }
    return b;
}

} // namespace

RegraRegistros algumCampoDiferente(const QStringList &campos, const QString &valor)
{
    return [campos, valor](const db::RecordSet &rs) -> db::RecordSet::Filter {
        std::vector<int> colunas;
        for (const QString &c : campos)
            colunas.push_back(rs.fieldIndexOrThrow(c));
        return [colunas, valor](const db::RowView &row) {
            for (int c : colunas) {
                const db::Value &v = row.value(c);
                const QString *t = std::get_if<QString>(&v.variant());
                if (t ? *t != valor : v.toString() != valor)
                    return true;
            }
            return false;
        };
    };
}

QString NomeElemento(const QString &arquivo)
{
    QString nome = arquivo;
    nome.remove(u".xml"_s, Qt::CaseSensitive);
    nome.remove(u".XML"_s, Qt::CaseSensitive);
    return nome;
}

namespace {

bool grava(QIODevice &destino, const QString &elemento, db::RecordSet &rs, const Cancelamento &cancel,
           const RegrasGravacao &regras, QString *erro)
{
    if (cancel.ativo()) {
        destino.close();
        return false;
    }
    Saida saida(destino);
    try {
        saida.bytes(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Sicap>\r\n"));

        if (regras.registros)
            rs.setFilter(regras.registros(rs));
        else
            rs.clearFilter();

        const QList<db::FieldDef> &defs = rs.fields();
        std::vector<Coluna> colunas;
        colunas.reserve(size_t(defs.size()));
        for (const db::FieldDef &f : defs) {
            const QByteArray nome = oitoBits(f.displayName());
            Coluna c;
            c.abre = Marca('<' + nome + '>');
            c.fecha = Marca("</" + nome + ">\r\n");
            c.data = f.type == db::FieldType::Date || f.type == db::FieldType::Timestamp;
            c.omiteVazio = regras.omiteVazios.contains(f.displayName());
            colunas.push_back(std::move(c));
        }
        const QByteArray nomeElemento = oitoBits(elemento);
        const QByteArray abreRegistro = '<' + nomeElemento + ">\r\n";
        const QByteArray fechaRegistro = "</" + nomeElemento + ">\r\n";

        const int linhas = rs.recordCount();
        const int ncol = int(colunas.size());
        QString convertido;
        for (int r = 0; r < linhas; ++r) {
            if (cancel.ativo()) {
                saida.descarregaSemFalha();
                destino.close();
                return false;
            }
            const db::Value *linha = rs.rowValues(r);
            if (r + 1 < linhas) {
                // Each value is its own allocation: ask for the next record's
                // texts while this one is written.
                const db::Value *proxima = rs.rowValues(r + 1);
                for (int c = 0; c < ncol; ++c) {
                    if (const QString *t = std::get_if<QString>(&proxima[c].variant()))
                        __builtin_prefetch(t->constData());
                }
            }
            saida.bytes(abreRegistro);
            for (int c = 0; c < ncol; ++c) {
                if (cancel.ativo()) {
                    saida.descarregaSemFalha();
                    destino.close();
                    return false;
                }
                const Coluna &col = colunas[size_t(c)];
                const db::Value &v = linha[c];
                const QString *texto = std::get_if<QString>(&v.variant());
                if (col.data) [[unlikely]] {
                    if (v.isNull())
                        convertido.clear();
                    else if (v.isTimestamp())
                        convertido = v.toDateTime().date().toString(u"yyyy-MM-dd"_s);
                    else
                        convertido = v.toDate().toString(u"yyyy-MM-dd"_s);
                    texto = &convertido;
                } else if (!texto) [[unlikely]] {
                    convertido = v.toString();
                    texto = &convertido;
                }
                const qsizetype n = texto->size();
                if (col.omiteVazio && n == 0)
                    continue;
                char *o = saida.reserva(col.abre.n + n + col.fecha.n);
                o = col.abre.copia(o);
                o = oitoBits(o, unidades(*texto), n);
                o = col.fecha.copia(o);
                saida.avanca(o);
                saida.talvezDescarrega();
            }
            saida.bytes(fechaRegistro);
        }
        saida.bytes(QByteArrayLiteral("</Sicap>\r\n"));
        saida.termina();
        if (auto *f = qobject_cast<QFileDevice *>(&destino)) {
            if (!f->flush())
                throw FileError(falhaDeGravacao(*f));
        }
        destino.close();
        return true;
    } catch (const Error &e) {
        saida.descarregaSemFalha();
        destino.close();
        mostraErro(elemento, e.message(), erro);
    } catch (const std::exception &e) {
        saida.descarregaSemFalha();
        destino.close();
        mostraErro(elemento, QString::fromUtf8(e.what()), erro);
    }
    return false;
}

} // namespace

bool GravaXML(QIODevice &destino, const QString &elemento, db::RecordSet &rs, const Cancelamento &cancel,
              const RegrasGravacao &regras, QString *erro)
{
    return grava(destino, elemento, rs, cancel, regras, erro);
}

bool GravaXML(const QString &pasta, QString &arquivo, db::RecordSet &rs, const Cancelamento &cancel,
              const RegrasGravacao &regras, QString *erro)
{
    if (cancel.ativo())
        return false;
    const QString caminho = pasta + arquivo;
    const QString elemento = NomeElemento(arquivo);
    arquivo = elemento;
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        mostraErro(elemento, u"Não foi possível criar o arquivo \""_s + caminho + u"\" ("_s
                                 + causaFalhaArquivoAtual(f.errorString()) + u')',
                   erro);
        return false;
    }
    return grava(f, elemento, rs, cancel, regras, erro);
}

} // namespace vedev
