#include <QApplication>
#include <QMessageBox>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VED-EV"));
    QMessageBox::information(nullptr, QStringLiteral("VED-EV"),
                             QStringLiteral("A janela principal ainda não foi construída."));
    return 0;
}
