#pragma once
// The run-wide cancel flag: set by "Cancelar" (or Ctrl-C in vedev-gerar),
// tested by the writer and by every generator between records.
#include <atomic>

namespace vedev {

class Cancelamento {
public:
    bool ativo() const { return m_ativo.load(std::memory_order_relaxed); }
    void ativa() { m_ativo.store(true, std::memory_order_relaxed); }
    void limpa() { m_ativo.store(false, std::memory_order_relaxed); }
private:
    std::atomic<bool> m_ativo{false};
};

} // namespace vedev
