#include "format/GravaXML.h"

#include "base/CausaFalha.h"
#include "base/Errors.h"
#include "base/Mensagem.h"
#include "base/LiberacaoSemEspera.h"

#include <QFile>
#include <QFileDevice>
#include <QSaveFile>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <optional>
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

// The file's text one record at a time: the header, each record, the
// closing line. Raises FileError when the device refuses a write.
class Escritor {
public:
    Escritor(QIODevice &destino, const QString &elemento, const QList<db::FieldDef> &defs,
             const QStringList &omiteVazios)
        : m_destino(destino), m_saida(destino)
    {
        m_colunas.reserve(size_t(defs.size()));
        for (const db::FieldDef &f : defs) {
            const QByteArray nome = oitoBits(f.displayName());
            Coluna c;
            c.abre = Marca('<' + nome + '>');
            c.fecha = Marca("</" + nome + ">\r\n");
            c.data = f.type == db::FieldType::Date || f.type == db::FieldType::Timestamp;
            c.omiteVazio = omiteVazios.contains(f.displayName());
            m_colunas.push_back(std::move(c));
        }
        const QByteArray nomeElemento = oitoBits(elemento);
        m_abreRegistro = '<' + nomeElemento + ">\r\n";
        m_fechaRegistro = "</" + nomeElemento + ">\r\n";
    }

    void inicia() { m_saida.bytes(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Sicap>\r\n")); }

    // One record from its values in field order; false when the cancel flag
    // stopped it (tested before each field).
    bool registro(const db::Value *linha, const Cancelamento &cancel)
    {
        m_saida.bytes(m_abreRegistro);
        const int ncol = int(m_colunas.size());
        for (int c = 0; c < ncol; ++c) {
            if (cancel.ativo())
                return false;
            const Coluna &col = m_colunas[size_t(c)];
            const db::Value &v = linha[c];
            const QString *texto = std::get_if<QString>(&v.variant());
            if (col.data) [[unlikely]] {
                if (v.isNull())
                    m_convertido.clear();
                else if (v.isTimestamp())
                    m_convertido = v.toDateTime().date().toString(u"yyyy-MM-dd"_s);
                else
                    m_convertido = v.toDate().toString(u"yyyy-MM-dd"_s);
                texto = &m_convertido;
            } else if (!texto) [[unlikely]] {
                m_convertido = v.toString();
                texto = &m_convertido;
            }
            const qsizetype n = texto->size();
            if (col.omiteVazio && n == 0)
                continue;
            char *o = m_saida.reserva(col.abre.n + n + col.fecha.n);
            o = col.abre.copia(o);
            o = oitoBits(o, unidades(*texto), n);
            o = col.fecha.copia(o);
            m_saida.avanca(o);
            m_saida.talvezDescarrega();
        }
        m_saida.bytes(m_fechaRegistro);
        return true;
    }

    // The closing line; everything reaches the device (a file is flushed).
    void termina()
    {
        m_saida.bytes(QByteArrayLiteral("</Sicap>\r\n"));
        m_saida.termina();
        if (auto *f = qobject_cast<QFileDevice *>(&m_destino)) {
            if (!f->flush())
                throw FileError(falhaDeGravacao(*f));
        }
    }

    // Stopped early: what is buffered goes out, failures ignored.
    void interrompe() { m_saida.descarregaSemFalha(); }

private:
    QIODevice &m_destino;
    Saida m_saida;
    std::vector<Coluna> m_colunas;
    QByteArray m_abreRegistro, m_fechaRegistro;
    QString m_convertido;
};

QString textoDoErro(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const Error &x) {
        return x.message();
    } catch (const std::exception &x) {
        return QString::fromUtf8(x.what());
    }
}

bool grava(QIODevice &destino, const QString &elemento, db::RecordSet &rs, const Cancelamento &cancel,
           const RegrasGravacao &regras, QString *erro)
{
    if (cancel.ativo()) {
        destino.close();
        return false;
    }
    std::optional<Escritor> escritor;
    try {
        escritor.emplace(destino, elemento, rs.fields(), regras.omiteVazios);
        escritor->inicia();

        if (regras.registros)
            rs.setFilter(regras.registros(rs));
        else
            rs.clearFilter();

        const int linhas = rs.recordCount();
        const int ncol = rs.fieldCount();
        for (int r = 0; r < linhas; ++r) {
            if (cancel.ativo()) {
                escritor->interrompe();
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
            if (!escritor->registro(linha, cancel)) {
                escritor->interrompe();
                destino.close();
                return false;
            }
        }
        escritor->termina();
        destino.close();
        return true;
    } catch (...) {
        const QString texto = textoDoErro(std::current_exception());
        if (escritor)
            escritor->interrompe();
        destino.close();
        mostraErro(elemento, texto, erro);
    }
    return false;
}

} // namespace

struct ArquivoXML::Impl {
    QString caminho, elemento;
    const Cancelamento &cancel;
    RegrasGravacao regras;
    std::unique_ptr<QSaveFile> arquivo;
    std::optional<Escritor> escritor;
    db::RecordSet::Filter filtro;
    bool falhou = false, cancelado = false;
    QString erro;
    qint64 gravados = 0;

    Impl(const QString &c, const QString &e, const Cancelamento &x, RegrasGravacao r)
        : caminho(c), elemento(e), cancel(x), regras(std::move(r))
    {
    }

    bool ativo()
    {
        if (falhou || cancelado)
            return false;
        if (cancel.ativo()) {
            cancelado = true;
            return false;
        }
        return true;
    }

    // Creates the temporary file with the header; false after the message.
    bool abre(const db::RecordSet *rs)
    {
        if (escritor)
            return true;
        arquivo = std::make_unique<QSaveFile>(caminho);
        // Where no file can be created beside it (a device), straight to it.
        arquivo->setDirectWriteFallback(true);
        if (!arquivo->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            falha(u"Não foi possível criar o arquivo \""_s + caminho + u"\" ("_s
                  + causaFalhaArquivoAtual(arquivo->errorString()) + u')');
            return false;
        }
        return protegido([&] {
            escritor.emplace(*arquivo, elemento, rs ? rs->fields() : QList<db::FieldDef>(), regras.omiteVazios);
            escritor->inicia();
            if (rs && regras.registros)
                filtro = regras.registros(*rs);
        });
    }

    template <typename Fn>
    bool protegido(Fn &&fn)
    {
        try {
            fn();
            return true;
        } catch (...) {
            falha(textoDoErro(std::current_exception()));
            return false;
        }
    }

    void falha(const QString &texto)
    {
        falhou = true;
        erro = texto;
        descarta();
        mostraErro(elemento, texto, nullptr);
    }

    void descarta()
    {
        escritor.reset();
        if (!arquivo)
            return;
        // A large unfinished file (the journal's can reach a gigabyte) goes
        // without the cancel waiting for its blocks to be freed.
        std::optional<LiberacaoSemEspera> liberacao;
        if (arquivo->size() >= kTamanhoLiberacaoSemEspera)
            liberacao.emplace(arquivo->handle());
        arquivo->cancelWriting();
        arquivo.reset();
    }

    bool registro(const db::Value *linha)
    {
        if (!escritor->registro(linha, cancel)) {
            cancelado = true;
            descarta();
            return false;
        }
        ++gravados;
        return true;
    }
};

ArquivoXML::ArquivoXML(const QString &pasta, const QString &arquivo, const Cancelamento &cancel, RegrasGravacao regras)
    : d(std::make_unique<Impl>(pasta + arquivo, NomeElemento(arquivo), cancel, std::move(regras)))
{
}

ArquivoXML::~ArquivoXML()
{
    d->descarta();
}

bool ArquivoXML::gravaUnico(const db::RecordSet &rs)
{
    if (!d->ativo() || !d->abre(&rs))
        return false;
    const bool ok = d->protegido([&] {
        if (!d->filtro || d->filtro(db::RowView(rs, 0)))
            d->registro(rs.rowValues(0));
    });
    return ok && !d->cancelado;
}

bool ArquivoXML::gravaConjunto(db::RecordSet &rs)
{
    if (!d->ativo() || !d->abre(&rs))
        return false;
    return d->protegido([&] {
        if (d->filtro)
            rs.setFilter(d->filtro);
        else
            rs.clearFilter();
        const int linhas = rs.recordCount();
        for (int r = 0; r < linhas && d->ativo(); ++r)
            d->registro(rs.rowValues(r));
    }) && !d->cancelado && !d->falhou;
}

bool ArquivoXML::termina(QString *erro)
{
    const auto falhou = [&] {
        if (erro)
            *erro = d->erro;
        return false;
    };
    if (!d->ativo())
        return d->falhou ? falhou() : false;
    if (!d->abre(nullptr))
        return falhou();
    const bool ok = d->protegido([&] {
        d->escritor->termina();
        d->escritor.reset();
        if (!d->arquivo->commit())
            throw FileError(u"Falha ao gravar o arquivo \""_s + d->caminho + u"\" ("_s
                            + causaFalhaArquivoAtual(d->arquivo->errorString()) + u')');
        d->arquivo.reset();
    });
    return ok ? true : falhou();
}

qint64 ArquivoXML::gravados() const
{
    return d->gravados;
}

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
