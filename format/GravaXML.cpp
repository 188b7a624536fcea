#include "format/GravaXML.h"

#include "app/core/Mensagem.h"
#include "db/Errors.h"

#include <QFile>
#include <QFileDevice>

#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <vector>

namespace vedev {

namespace {

using namespace Qt::StringLiterals;

const QString kReceita = u"Receita"_s;
const QString kEmpenho = u"Empenho"_s;
const QString kDataContrato = u"dataContrato"_s;

const std::array<QString, 12> kMeses = {
    u"realizadaJaneiro"_s, u"realizadaFevereiro"_s, u"realizadaMarco"_s, u"realizadaAbril"_s,
    u"realizadaMaio"_s, u"realizadaJunho"_s, u"realizadaJulho"_s, u"realizadaAgosto"_s,
    u"realizadaSetembro"_s, u"realizadaOutubro"_s, u"realizadaNovembro"_s, u"realizadaDezembro"_s,
};

constexpr qsizetype kBloco = 64 * 1024;

// Buffered 8-bit output. Every byte written means the same in ISO-8859-1 (the
// declared encoding) and Windows-1252: a character outside 0x00-0x7F and
// 0xA0-0xFF is written as "?".
class Saida {
public:
    explicit Saida(QIODevice &dev) : m_dev(dev), m_buf(kBloco * 2) {}

    void bytes(const QByteArray &b)
    {
        reserva(b.size());
        std::memcpy(m_buf.data() + m_pos, b.constData(), size_t(b.size()));
        m_pos += b.size();
    }

    void texto(QStringView s)
    {
        reserva(s.size());
        char *o = m_buf.data() + m_pos;
        const char16_t *p = s.utf16();
        const char16_t *end = p + s.size();
#if defined(__SSE2__)
        // Eight ASCII units at a time: the common case of formatted values.
        const __m128i alto = _mm_set1_epi16(short(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        while (end - p >= 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, alto), zero)) != 0xFFFF)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i *>(o), _mm_packus_epi16(v, v));
            p += 8;
            o += 8;
        }
#endif
        while (p < end) {
            const char16_t c = *p++;
            if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) [[likely]] {
                *o++ = char(c);
            } else {
                if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
                    ++p; // one character, one "?"
                *o++ = '?';
            }
        }
        m_pos = o - m_buf.data();
    }

    void talvezDescarrega()
    {
        if (m_pos >= kBloco)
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
            throw FileError(falhaDeGravacao());
    }

    // What is still buffered goes out when the writing stops early; a second
    // failure changes nothing.
    void descarregaSemFalha()
    {
        try {
            descarrega();
        } catch (const Error &) {
        }
    }

private:
    void reserva(qsizetype n)
    {
        if (m_pos + n > qsizetype(m_buf.size())) [[unlikely]]
            m_buf.resize(size_t(m_pos + n + kBloco));
    }

    QString falhaDeGravacao() const
    {
        QString nome;
        if (auto *f = qobject_cast<QFileDevice *>(&m_dev))
            nome = u" \""_s + f->fileName() + u'"';
        return u"Falha ao gravar o arquivo"_s + nome + u" ("_s + m_dev.errorString() + u')';
    }

    QIODevice &m_dev;
    std::vector<char> m_buf;
    qsizetype m_pos = 0;
};

struct Coluna {
    QByteArray abre;  // "<label>"
    QByteArray fecha; // "</label>\r\n"
    bool data = false;
    bool omiteVazio = false; // "dataContrato" of "Empenho"
};

void mostraErro(const QString &elemento, const QString &erro)
{
    mostraMensagem(u"Ocorreu um erro ao gerar o arquivo XML para "_s + elemento + u"!\rErro: "_s + erro
                       + u"\rArquivo será ignorado!"_s,
                   u"VED-EV"_s, Icone::Nenhum);
}

// Element and label names pass through the same 8-bit rule as the values.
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

QString NomeElemento(const QString &arquivo)
{
    QString nome = arquivo;
    nome.remove(u".xml"_s, Qt::CaseSensitive);
    nome.remove(u".XML"_s, Qt::CaseSensitive);
    return nome;
}

bool GravaXML(QIODevice &destino, const QString &elemento, db::RecordSet &rs, const Cancelamento &cancel)
{
    if (cancel.ativo()) {
        destino.close();
        return false;
    }
    Saida saida(destino);
    try {
        saida.bytes(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Sicap>\r\n"));

        if (elemento == kReceita) {
            std::array<int, 12> meses{};
            for (size_t i = 0; i < kMeses.size(); ++i)
                meses[i] = rs.fieldIndexOrThrow(kMeses[i]);
            rs.setFilter([meses](const db::RowView &row) {
                for (int c : meses) {
                    const db::Value &v = row.value(c);
                    const QString *t = std::get_if<QString>(&v.variant());
                    if (t ? *t != u"0.00"_s : v.toString() != u"0.00"_s)
                        return true;
                }
                return false;
            });
        } else {
            rs.clearFilter();
        }

        const bool empenho = elemento == kEmpenho;
        const QList<db::FieldDef> &defs = rs.fields();
        std::vector<Coluna> colunas;
        colunas.reserve(size_t(defs.size()));
        for (const db::FieldDef &f : defs) {
            const QByteArray nome = oitoBits(f.displayName());
            Coluna c;
            c.abre = '<' + nome + '>';
            c.fecha = "</" + nome + ">\r\n";
            c.data = f.type == db::FieldType::Date || f.type == db::FieldType::Timestamp;
            c.omiteVazio = empenho && f.displayName() == kDataContrato;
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
            saida.bytes(abreRegistro);
            if (r + 1 < linhas) {
                // Each value is its own allocation: ask for the next record's
                // texts while this one is written.
                for (int c = 0; c < ncol; ++c) {
                    if (const QString *t = std::get_if<QString>(&rs.at(r + 1, c).variant()))
                        __builtin_prefetch(t->constData());
                }
            }
            for (int c = 0; c < ncol; ++c) {
                if (cancel.ativo()) {
                    saida.descarregaSemFalha();
                    destino.close();
                    return false;
                }
                const Coluna &col = colunas[size_t(c)];
                const db::Value &v = rs.at(r, c);
                const QString *texto = std::get_if<QString>(&v.variant());
                if (col.data) {
                    if (v.isNull())
                        convertido.clear();
                    else if (v.isTimestamp())
                        convertido = v.toDateTime().date().toString(u"yyyy-MM-dd"_s);
                    else
                        convertido = v.toDate().toString(u"yyyy-MM-dd"_s);
                    texto = &convertido;
                } else if (!texto) {
                    convertido = v.toString();
                    texto = &convertido;
                }
                if (col.omiteVazio && texto->isEmpty())
                    continue;
                saida.bytes(col.abre);
                saida.texto(*texto);
                saida.bytes(col.fecha);
                saida.talvezDescarrega();
            }
            saida.bytes(fechaRegistro);
        }
        saida.bytes(QByteArrayLiteral("</Sicap>\r\n"));
        saida.descarrega();
        if (auto *f = qobject_cast<QFileDevice *>(&destino)) {
            if (!f->flush())
                throw FileError(u"Falha ao gravar o arquivo \""_s + f->fileName() + u"\" ("_s
                                + f->errorString() + u')');
        }
        destino.close();
        return true;
    } catch (const Error &e) {
        saida.descarregaSemFalha();
        destino.close();
        mostraErro(elemento, e.message());
    } catch (const std::exception &e) {
        saida.descarregaSemFalha();
        destino.close();
        mostraErro(elemento, QString::fromUtf8(e.what()));
    }
    return false;
}

bool GravaXML(const QString &pasta, QString &arquivo, db::RecordSet &rs, const Cancelamento &cancel)
{
    if (cancel.ativo())
        return false;
    const QString caminho = pasta + arquivo;
    const QString elemento = NomeElemento(arquivo);
    arquivo = elemento;
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        mostraErro(elemento, u"Não foi possível criar o arquivo \""_s + caminho + u"\" ("_s + f.errorString()
                                 + u')');
        return false;
    }
    return GravaXML(f, elemento, rs, cancel);
}

} // namespace vedev
