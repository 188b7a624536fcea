/*
 * Reads the connected database's fiscal year and builds the code-list checker, shared by the
 * windows that take typed codes, along with the "Atenção" warning it returns.
 */
#include "params/core/Exercicio.h"

#include "params/core/ListasCodigos.h"

using namespace Qt::StringLiterals;

namespace vedev::params {

int anoExercicio(db::Connection &c)
{
    const db::RecordSet rs = c.query(u"select clnt1,mexer from cadcli"_s);
    // Only the first row's MEXER is used; no row gives 0.
    return rs.isEmpty() ? 0 : int(rs.value(u"MEXER").toInt());
}

Mensagem aviso(const QString &texto) { return Mensagem{texto, u"Atenção"_s, Icone::Aviso, Ok, Ok}; }

Verificador codigoDaLista(int tag, bool inteiro, const QString &tecla)
{
    // The closure captures the list, mode and key name by value, so it stays usable after this
    // call returns.
    return [tag, inteiro, tecla](const db::Value &v, SessaoEdicao &) -> std::optional<Mensagem> {
        const QString texto = v.toString().trimmed();
        if (texto.isEmpty())
            return std::nullopt;
        bool ok = false;
        const int n = texto.toInt(&ok);
        for (const CodigoLista &c : listaCodigos(tag).codigos) {
            // In integer mode "5" and "05" both match a listed "05", and text that is not a number
            // never matches because ok stays false.
            if (inteiro ? ok && c.codigo.toInt() == n : c.codigo == texto)
                return std::nullopt;
        }
        return aviso(u"Código \""_s + texto + u"\" não existe na lista \""_s + listaCodigos(tag).titulo.trimmed()
                     + u"\".\rPressione "_s + tecla + u" para escolher um código da lista."_s);
    };
}

} // namespace vedev::params
