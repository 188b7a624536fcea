/*
 * Records a run's problems as rows of a record set and keeps the file and run severities that the
 * getters report. iniciaExecucao clears everything, iniciaArquivo names the file that later LOG
 * calls stamp on their rows, and LOG appends the row, raises the flags and tells the listener.
 * salva then writes the rows out.
 */
#include "generator/core/LogErros.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

QList<db::FieldDef> camposLog()
{
    return {
        {u"ARQUIVO"_s, db::FieldType::Text, 100, {}, false},
        {u"TIPOERRO"_s, db::FieldType::Text, 30, {}, false},
        {u"PROBLEMA"_s, db::FieldType::Text, 255, {}, false},
        {u"CORRECAO"_s, db::FieldType::Text, 255, {}, false},
    };
}

} // namespace

QString textoGravidade(Gravidade tipo)
{
    return tipo == Gravidade::Impeditivo ? u"Impeditivo"_s : u"Indicativo"_s;
}

LogErros::LogErros(db::RecordSet *registros)
{
    // A given record set is only borrowed; otherwise the log creates and owns one, and m_registros
    // points at whichever is in use.
    if (registros) {
        m_registros = registros;
    } else {
        m_proprio = std::make_unique<db::RecordSet>(u"CdsLog"_s);
        m_registros = m_proprio.get();
    }
}

LogErros::~LogErros() = default;

void LogErros::iniciaExecucao()
{
    m_erroGeral = false;
    m_tipoGeral = Gravidade::Indicativo;
    m_erroArquivo = false;
    m_naoGravados.clear();
    if (m_registros->isActive())
        m_registros->emptyDataSet();
}

void LogErros::iniciaArquivo(const QString &arquivo)
{
    m_arquivo = arquivo;
    m_erroArquivo = false;
}

void LogErros::LOG(Gravidade tipo, const QString &problema, const QString &correcao)
{
    m_erroArquivo = true;
    m_erroGeral = true;
    m_tipoArquivo = tipo;
    // Once Impeditivo, the run's severity stays there: Indicativo, then Impeditivo, then
    // Indicativo leaves Impeditivo.
    if (m_tipoGeral != Gravidade::Impeditivo)
        m_tipoGeral = tipo;
    db::RecordSet &rs = *m_registros;
    // The data set opens on the first row; fields are set only when the set has none, so a
    // borrowed set keeps its own layout.
    if (!rs.isActive()) {
        if (rs.fieldCount() == 0)
            rs.setFields(camposLog());
        rs.createDataSet();
    }
    const LinhaLog linha{m_arquivo, textoGravidade(tipo), problema, correcao};
    rs.append();
    rs.setValue(u"ARQUIVO", linha.arquivo);
    rs.setValue(u"TIPOERRO", linha.tipo);
    rs.setValue(u"PROBLEMA", linha.problema);
    rs.setValue(u"CORRECAO", linha.correcao);
    rs.post();
    if (m_ouvinte)
        m_ouvinte(linha);
}

void LogErros::salva(const QString &arquivo) const
{
    // A run that never opened the log leaves no file at all, not even the previous one.
    if (QFileInfo::exists(arquivo))
        QFile::remove(arquivo);
    if (m_registros->isActive())
        m_registros->saveToFile(arquivo);
}

} // namespace vedev
