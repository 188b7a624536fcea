#pragma once
// Closing the last descriptor of a large deleted or unnamed file makes the
// file system free all its blocks before close returns: hundreds of
// milliseconds for the gigabyte a cancelled journal file can reach. A cancel
// must not wait for that, so a detached process takes a copy of the
// descriptor and is the last to close it.
#include <QList>

#include <memory>

namespace vedev {

// Files from this size on are let go without waiting.
inline constexpr qint64 kTamanhoLiberacaoSemEspera = qint64(16) << 20;

// For its lifetime a detached process holds the descriptors too; once this
// object is gone (after the owner has closed its own descriptors) that
// process closes them and ends. Where there is no such process (Windows, or
// it cannot be started) nothing changes: the owner's close frees the files.
class LiberacaoSemEspera {
public:
    explicit LiberacaoSemEspera(int descritor) : LiberacaoSemEspera(QList<int>{descritor}) {}
    explicit LiberacaoSemEspera(const QList<int> &descritores);
    ~LiberacaoSemEspera();
    LiberacaoSemEspera(const LiberacaoSemEspera &) = delete;
    LiberacaoSemEspera &operator=(const LiberacaoSemEspera &) = delete;

    // For the process's unnamed files of at least `minimo` bytes
    // (descritoresDeArquivosSemNome); null when there are none.
    static std::unique_ptr<LiberacaoSemEspera> dosArquivosSemNome(qint64 minimo);

    // A detached process holds the descriptor.
    bool entregue() const { return m_aviso >= 0; }

private:
    int m_aviso = -1; // write end of the pipe the detached process waits on
};

// Descriptors of this process open on regular files of at least `minimo`
// bytes that no longer have a name (removed while open, or made without
// one): the database engine's sort files, an unfinished remittance file.
// Empty where the system does not tell (not Linux).
QList<int> descritoresDeArquivosSemNome(qint64 minimo);

} // namespace vedev
