#pragma once
// One file generator run alone: a fixture installation plus run parameters,
// the generator's definition run by the shared loop, then its file's bytes
// and its log rows.
#include "generator/core/DefinicaoArquivo.h"
#include "generator/core/Execucao.h"
#include "generator/core/Periodo.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/VisaoGravadora.h"

#include <QFile>
#include <QStringList>

namespace vedev::test {

class UmGerador {
public:
    UmGerador(Instalacao &inst, const Referencia &referencia, qint64 entidade = 1) : m_inst(inst)
    {
        using namespace Qt::StringLiterals;
        parametros.referencia = referencia;
        parametros.entidade = entidade;
        parametros.ano = inst.ano;
        parametros.periodo = periodoDaReferencia(referencia, inst.ano);
        parametros.pasta = inst.saida;
        parametros.filtraEntidade = !referencia.ehOitava();
        parametros.orgaoPadrao = QString::number(entidade);
        parametros.ambiente = inst.ambiente;
        servicos.conexao = &inst.db.connection();
        servicos.visao = &visao;
        servicos.cancelamento = &cancel;
        servicos.log = &log;
        servicos.estado = &estado;
        servicos.conjuntos = &conjuntos;
        servicos.pastaDepuracao = inst.pastaDepuracao;
    }

    // Runs the generator; the bytes of its file, or empty when it wrote none.
    QByteArray gera(const DefinicaoArquivo &definicao, const QString &tipoArquivo = QStringLiteral("Relacional"))
    {
        Execucao execucao(parametros, servicos);
        execucao.defineTipoArquivo(tipoArquivo);
        geraArquivo(execucao, definicao);
        QFile f(parametros.pasta + definicao.arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // "file|type|problem" of every logged row, in order.
    QStringList linhasLog() const
    {
        QStringList r;
        db::RecordSet rs = log.registros();
        if (!rs.isActive())
            return r;
        for (rs.first(); !rs.eof(); rs.next())
            r << rs.text(u"ARQUIVO") + u'|' + rs.text(u"TIPOERRO") + u'|' + rs.text(u"PROBLEMA");
        return r;
    }

    ParametrosGeracao parametros;
    ServicosExecucao servicos;
    VisaoGravadora visao;
    Cancelamento cancel;
    LogErros log;
    EstadoGeracao estado;
    ConjuntosRemessa conjuntos;

private:
    Instalacao &m_inst;
};

} // namespace vedev::test
