#include "format/GravaXML.h"

#include "app/core/Mensagem.h"
#include "db/Errors.h"

#include <QFile>
#include <QFileDevice>

#include <array>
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
    explicit Saida(QIODevice &dev) : m_dev(dev) { m_buf.reserve(kBloco + 4096); }

    void bytes(const QByteArray &b) { m_buf.insert(m_buf.end(), b.constData(), b.constData() + b.size()); }

    void texto(QStringView s)
    {
        const size_t base = m_buf.size();
        m_buf.resize(base + size_t(s.size()));
        char *o = m_buf.data() + base;
        const char16_t *p = s.utf16();
        const char16_t *end = p + s.size();
        while (p < end) {
            const char16_t c = *p++;
            if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
                *o++ = char(c);
            } else {
                if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
                    ++p; // one character, one "?"
                *o++ = '?';
            }
        }
        m_buf.resize(size_t(o - m_buf.data()));
    }

    void talvezDescarrega()
    {
        if (qsizetype(m_buf.size()) >= kBloco)
            descarrega();
    }

    void descarrega()
    {
        if (m_buf.empty())
            return;
        const qint64 n = m_dev.write(m_buf.data(), qint64(m_buf.size()));
        if (n != qint64(m_buf.size())) {
            m_buf.clear();
            throw FileError(falhaDeGravacao());
        }
        m_buf.clear();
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
    QString falhaDeGravacao() const
    {
        QString nome;
        if (auto *f = qobject_cast<QFileDevice *>(&m_dev))
            nome = u" \""_s + f->fileName() + u'"';
        return u"Falha ao gravar o arquivo"_s + nome + u" ("_s + m_dev.errorString() + u')';
    }

    QIODevice &m_dev;
    std::vector<char> m_buf;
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
