#pragma once

#include <QString>
#include <QStringList>

// What the kiosk was asked to do on its command line. Read before any window exists, so
// `tarvio --version` and `tarvio --help` work on a machine without a display.
struct CommandLine {
    enum class Acao {
        Executar,  // start the kiosk
        Sair,      // print `saida` and end with `codigoSaida` (help, version, a bad option)
    };
    Acao acao = Acao::Executar;
    // Text to print: on standard output for help and version, on standard error for a
    // bad option.
    QString saida;
    int codigoSaida = 0;
    // --data-dir, made absolute; empty when not given.
    QString dataDir;
    // --windowed: the splash leaves the window as it is instead of turning full screen on.
    bool janela = false;
    // --store-session: the package's unit runs the kiosk; only the system-wide settings
    // file and the unit's environment count.
    bool sessaoDaLoja = false;
};

// `arguments` is the whole command line, the program name first. Qt's own window options
// (-platform, -qwindowgeometry, ...) are accepted and left for QGuiApplication. A bad
// option gives exit code 2 and a text naming it.
CommandLine parseCommandLine(const QStringList& arguments);

// Makes the options take effect through the settings every part of the kiosk reads:
// --data-dir sets TARVIO_DATA_DIR, --windowed sets TARVIO_WINDOWED, --store-session sets
// TARVIO_STORE_SESSION.
void applyCommandLine(const CommandLine& commandLine);

// The same arguments from main()'s argc/argv, before any QCoreApplication exists.
QStringList argumentsOf(int argc, char* argv[]);
