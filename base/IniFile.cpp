/*
 * Reads and edits INI files in Windows-1252 while keeping the file's bytes. carrega splits the
 * file into lines, each with its raw bytes and its own ending, and analisa classifies each line.
 * valor and defineValor find the first matching section and key without regard to case. grava
 * writes every line back unchanged except those defineValor rebuilt or added, so comments, spacing
 * and key spelling elsewhere survive a save.
 */
#include "base/IniFile.h"

#include "base/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

const char kCodificacao[] = "windows-1252";

QString decodifica(QByteArrayView bytes)
{
    // Stateless: each line decodes on its own, with no state carried between lines.
    QStringDecoder dec(kCodificacao, QStringDecoder::Flag::Stateless);
    return dec.decode(bytes);
}

// Blanks around names and values, as Windows INI readers strip them. Only
// space and tab: a no-break space (0xA0) is part of the value.
QString apara(const QString &s)
{
    qsizetype i = 0, j = s.size();
    while (i < j && (s.at(i) == u' ' || s.at(i) == u'\t'))
        ++i;
    while (j > i && (s.at(j - 1) == u' ' || s.at(j - 1) == u'\t'))
        --j;
    return s.mid(i, j - i);
}

[[noreturn]] void falhaGravacao(const QString &caminho)
{
    throw FileError(u"Não foi possível gravar o arquivo de configuração: "_s + caminho);
}

} // namespace

IniFile::Linha IniFile::analisa(const QByteArray &bruto, const QByteArray &fim, bool primeira)
{
    Linha l;
    l.bruto = bruto;
    l.fim = fim;
    QByteArrayView b(bruto);
    if (primeira && b.startsWith("\xEF\xBB\xBF"))
        b = b.sliced(3); // a UTF-8 mark left by an editor must not hide the first section
    const QString t = apara(decodifica(b));
    // Blank lines and ';' comments return before a type is set, so they keep only their bytes.
    if (t.isEmpty() || t.startsWith(u';'))
        return l;
    if (t.startsWith(u'[')) {
        const qsizetype fecha = t.indexOf(u']');
        l.tipo = Tipo::Secao;
        // A header with no "]" takes the rest of the line as its name: "[TOLM" names TOLM.
        l.nome = apara(fecha < 0 ? t.mid(1) : t.mid(1, fecha - 1));
        return l;
    }
    const qsizetype igual = t.indexOf(u'=');
    // A line with no "=", or one that starts with it ("=x"), stays as plain text.
    if (igual <= 0)
        return l;
    l.nome = apara(t.left(igual));
    if (l.nome.isEmpty())
        return l;
    l.tipo = Tipo::Chave;
    l.valor = apara(t.mid(igual + 1));
    return l;
}

IniFile IniFile::carrega(const QString &caminho)
{
    IniFile ini;
    ini.m_caminho = caminho;
    const QFileInfo info(caminho);
    // A missing file is not an error: it gives an empty object with existia() false, which grava
    // can create later.
    if (!info.exists())
        return ini;
    QFile f(caminho);
    // A folder, an unopenable file or a read error throws FileError.
    if (info.isDir() || !f.open(QIODevice::ReadOnly))
        throw FileError(u"Não foi possível ler o arquivo de configuração: "_s + caminho);
    const QByteArray dados = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw FileError(u"Não foi possível ler o arquivo de configuração: "_s + caminho);
    ini.m_existia = true;

    bool fimDefinido = false;
    qsizetype inicio = 0;
    while (inicio < dados.size()) {
        // "a\r\nb" gives "a" ending "\r\n" and "b" with no ending; "\r" counts only right before
        // "\n".
        const qsizetype nl = dados.indexOf('\n', inicio);
        QByteArray bruto, fim;
        if (nl < 0) {
            bruto = dados.mid(inicio);
            inicio = dados.size();
        } else {
            qsizetype ate = nl;
            if (ate > inicio && dados.at(ate - 1) == '\r') {
                --ate;
                fim = QByteArrayLiteral("\r\n");
            } else {
                fim = QByteArrayLiteral("\n");
            }
            bruto = dados.mid(inicio, ate - inicio);
            inicio = nl + 1;
            if (!fimDefinido) {
                // The first line's ending is used for added lines; a file with no newline keeps
                // m_fimLinha's initial value.
                ini.m_fimLinha = fim;
                fimDefinido = true;
            }
        }
        ini.m_linhas.append(analisa(bruto, fim, ini.m_linhas.isEmpty()));
    }
    return ini;
}

// The first matching section wins, so keys in a later section of the same name are never found.
qsizetype IniFile::achaSecao(const QString &secao) const
{
    for (qsizetype i = 0; i < m_linhas.size(); ++i) {
        const Linha &l = m_linhas.at(i);
        if (l.tipo == Tipo::Secao && l.nome.compare(secao, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qsizetype IniFile::achaChave(qsizetype s, const QString &chave) const
{
    for (qsizetype i = s + 1; i < m_linhas.size(); ++i) {
        const Linha &l = m_linhas.at(i);
        // The key search stops at the next section header.
        if (l.tipo == Tipo::Secao)
            break;
        if (l.tipo == Tipo::Chave && l.nome.compare(chave, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::temChave(const QString &secao, const QString &chave) const
{
    const qsizetype s = achaSecao(secao);
    return s >= 0 && achaChave(s, chave) >= 0;
}

QString IniFile::valor(const QString &secao, const QString &chave, const QString &padrao) const
{
    const qsizetype s = achaSecao(secao);
    if (s < 0)
        return padrao;
    const qsizetype k = achaChave(s, chave);
    return k < 0 ? padrao : m_linhas.at(k).valor;
}

void IniFile::defineValor(const QString &secao, const QString &chave, const QString &valor)
{
    auto codifica = [this](const QString &texto, const QString &oque) {
        // Line breaks would split the text into extra lines on the next read, so they are refused,
        // as are characters Windows-1252 cannot hold.
        if (texto.contains(u'\r') || texto.contains(u'\n'))
            throw FileError(oque + u" contém uma quebra de linha e não pode ser gravado em "_s + m_caminho);
        QStringEncoder enc(kCodificacao, QStringEncoder::Flag::Stateless);
        QByteArray b = enc.encode(texto);
        if (enc.hasError())
            throw FileError(oque + u" contém caracteres que não podem ser gravados em "_s + m_caminho);
        return b;
    };
    // The value is encoded before any lookup, so a refused value leaves the lines untouched.
    const QByteArray bValor = codifica(valor, u"O valor de \""_s + chave + u'"');

    const qsizetype s = achaSecao(secao);
    if (s >= 0) {
        const qsizetype k = achaChave(s, chave);
        if (k >= 0) {
            // Keep the key as the file spells it, and any blanks after "=".
            Linha &l = m_linhas[k];
            // "Ano = 2023" set to 2024 becomes "Ano = 2024", keeping "Ano = " as written.
            qsizetype p = l.bruto.indexOf('=') + 1;
            while (p < l.bruto.size() && (l.bruto.at(p) == ' ' || l.bruto.at(p) == '\t'))
                ++p;
            // k == 0 lets analisa skip a UTF-8 mark on the file's first line.
            l = analisa(l.bruto.left(p) + bValor, l.fim, k == 0);
            return;
        }
    }

    // Names that would read back as blank, as a header, as a comment or split at "=" are refused.
    if (apara(chave).isEmpty() || chave.contains(u'=') || chave.startsWith(u'[') || chave.startsWith(u';'))
        throw FileError(u"Nome de chave inválido para o arquivo de configuração: \""_s + chave + u'"');
    const QByteArray linhaChave = codifica(chave, u"O nome da chave \""_s + chave + u'"') + '=' + bValor;

    // A last line without an ending gets m_fimLinha, so the new line does not join it.
    auto terminaUltima = [this](qsizetype i) {
        if (i >= 0 && m_linhas.at(i).fim.isEmpty())
            m_linhas[i].fim = m_fimLinha;
    };

    if (s >= 0) {
        // After the section's last non-blank line, so trailing blank lines stay between sections.
        qsizetype ultima = s;
        for (qsizetype i = s + 1; i < m_linhas.size() && m_linhas.at(i).tipo != Tipo::Secao; ++i) {
            if (!apara(decodifica(m_linhas.at(i).bruto)).isEmpty())
                ultima = i;
        }
        terminaUltima(ultima);
        m_linhas.insert(ultima + 1, analisa(linhaChave, m_fimLinha, false));
        return;
    }

    // A "]" in the name would end the header early on the next read.
    if (secao.contains(u']'))
        throw FileError(u"Nome de seção inválido para o arquivo de configuração: \""_s + secao + u'"');
    const QByteArray linhaSecao = '[' + codifica(secao, u"O nome da seção \""_s + secao + u'"') + ']';
    // A new section goes at the file's end, followed by its key.
    terminaUltima(m_linhas.size() - 1);
    m_linhas.append(analisa(linhaSecao, m_fimLinha, m_linhas.isEmpty()));
    m_linhas.append(analisa(linhaChave, m_fimLinha, false));
}

QByteArray IniFile::conteudo() const
{
    QByteArray out;
    for (const Linha &l : m_linhas)
        out += l.bruto + l.fim;
    return out;
}

void IniFile::grava() const
{
    const QFileInfo info(m_caminho);
    // A read-only file stays as it is, even for a user (root) the system would let through.
    if (info.exists()
        && (info.isDir() || !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)))
        falhaGravacao(m_caminho);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile f(m_caminho);
    if (!f.open(QIODevice::WriteOnly))
        falhaGravacao(m_caminho);
    const QByteArray dados = conteudo();
    if (f.write(dados) != dados.size() || !f.commit())
        falhaGravacao(m_caminho);
}

QString leValorIni(const QString &arquivo, const QString &secao, const QString &chave, const QString &padrao)
{
    // A missing file gives padrao.
    return IniFile::carrega(arquivo).valor(secao, chave, padrao);
}

void gravaValorIni(const QString &arquivo, const QString &secao, const QString &chave, const QString &valor)
{
    // Each call reads and rewrites the whole file.
    IniFile ini = IniFile::carrega(arquivo);
    ini.defineValor(secao, chave, valor);
    ini.grava();
}

} // namespace vedev
