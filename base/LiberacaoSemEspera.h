#pragma once
// Closing the last descriptor of a large deleted or unnamed file makes the
// file system free all its blocks before close returns: hundreds of
// milliseconds for the gigabyte a cancelled journal file can reach. A cancel
// must not wait for that, so a detached process takes a copy of the
// descriptor and is the last to close it.
#include <QtGlobal>

namespace vedev {

// Files from this size on are let go without waiting.
inline constexpr qint64 kTamanhoLiberacaoSemEspera = qint64(16) << 20;

// For its lifetime a detached process holds `descritor` too; once this object
// is gone (after the owner has closed its own descriptor) that process
// closes it and ends. Where there is no such process (Windows, or it cannot
// be started) nothing changes: the owner's close frees the file.
class LiberacaoSemEspera {
public:
    explicit LiberacaoSemEspera(int descritor);
    ~LiberacaoSemEspera();
    LiberacaoSemEspera(const LiberacaoSemEspera &) = delete;
    LiberacaoSemEspera &operator=(const LiberacaoSemEspera &) = delete;

    // A detached process holds the descriptor.
    bool entregue() const { return m_aviso >= 0; }

private:
    int m_aviso = -1; // write end of the pipe the detached process waits on
};

} // namespace vedev
