#pragma once
// A small INI reader/writer for the suite's configuration files.
//
// - Bytes are Windows-1252; values come back verbatim (backslashes, accents),
//   only trimmed of surrounding blanks as Windows INI readers do.
// - Section and key names are compared without regard to case; the first
//   matching section and key win.
// - Writing changes one line (or adds the key at the end of its section, or the
//   section at the end of the file); every other line is written back byte for
//   byte, with the file's own line ending (CRLF or LF). The file is replaced
//   atomically, so a failed write leaves the old file intact.
// - A missing file reads as empty (every key gives its default), like the
//   Windows readers. A file that exists but cannot be read raises FileError:
//   silently reading defaults there would point the program at wrong folders.
#include <QByteArray>
#include <QList>
#include <QString>

namespace vedev {

class IniFile {
public:
    IniFile() = default;

    // Reads the file. Missing: empty. Unreadable (a folder, no permission): FileError.
    static IniFile carrega(const QString &caminho);

    const QString &caminho() const { return m_caminho; }
    bool existia() const { return m_existia; }

    bool temChave(const QString &secao, const QString &chave) const;
    // The value, or padrao when the key is missing (an empty value is not missing).
    QString valor(const QString &secao, const QString &chave, const QString &padrao = {}) const;

    // Changes the value in memory. FileError when the value cannot be stored
    // (a line break, or a character Windows-1252 does not have).
    void defineValor(const QString &secao, const QString &chave, const QString &valor);

    // The file's bytes as they would be written now.
    QByteArray conteudo() const;

    // Writes to caminho() atomically. FileError (Portuguese) when refused:
    // a read-only file, a missing or read-only folder, a full disk...
    void grava() const;

private:
    enum class Tipo { Outra, Secao, Chave };
    struct Linha {
        QByteArray bruto;   // the line's bytes without its line ending
        QByteArray fim;     // "\r\n", "\n" or empty (last line)
        Tipo tipo = Tipo::Outra;
        QString nome;       // section or key name, trimmed
        QString valor;      // key value, trimmed
    };
    static Linha analisa(const QByteArray &bruto, const QByteArray &fim, bool primeira);
    qsizetype achaSecao(const QString &secao) const;
    // Index of the key line inside the section that starts at line s, or -1.
    qsizetype achaChave(qsizetype s, const QString &chave) const;

    QString m_caminho;
    bool m_existia = false;
    QByteArray m_fimLinha = QByteArrayLiteral("\r\n");
    QList<Linha> m_linhas;
};

// One value from a file; the file is read on every call.
QString leValorIni(const QString &arquivo, const QString &secao, const QString &chave,
                   const QString &padrao = {});
// Reads, changes one value and writes the file back (created when missing).
void gravaValorIni(const QString &arquivo, const QString &secao, const QString &chave,
                   const QString &valor);

} // namespace vedev
