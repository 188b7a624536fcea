#pragma once
// Where a program finds TOLM.INI and writes LOG_TCEAL.XML. Run from its own
// folder (a copy beside the suite's TOLM.INI, a build), both live beside the
// executable, as in every module of the suite. An installed program
// (/usr/bin is neither the user's nor writable) reads TOLM.INI from
// $XDG_CONFIG_HOME/vedev (~/.config/vedev), else /etc/vedev, and writes its
// log to $XDG_DATA_HOME/vedev (~/.local/share/vedev).
#include <QString>

namespace vedev {

struct PastasPrograma {
    QString configuracao; // folder searched for TOLM.INI
    QString log;          // folder of LOG_TCEAL.XML
    bool instalado = false;
};

// The environment the decision reads; injected so that tests need no real
// installation.
struct AmbienteInstalacao {
    QString pastaExecutavel;
    QString xdgConfigHome; // empty: home + "/.config"
    QString xdgDataHome;   // empty: home + "/.local/share"
    QString home;
    QString configuracaoSistema = QStringLiteral("/etc/vedev");

    static AmbienteInstalacao doSistema(); // the running program's
};

// A program in a system folder (/usr/..., /opt/..., /bin) or in a folder it
// cannot write counts as installed.
bool programaInstalado(const QString &pastaExecutavel);

// The two folders, without a trailing separator. Creates nothing.
PastasPrograma pastasDoPrograma(const AmbienteInstalacao &ambiente = AmbienteInstalacao::doSistema());

} // namespace vedev
