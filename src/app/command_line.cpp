/*
 * Turns the program's arguments into a CommandLine value, and that value into environment
 * variables. argumentsOf converts argv, parseCommandLine decides between running and leaving with
 * a message and exit code, and applyCommandLine publishes the choices. Parsing changes no state,
 * so a caller can act on a request to leave before anything is applied. applyCommandLine has to
 * run before the settings it overrides are read.
 */
#include "app/command_line.h"

#include "core/settings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

// QGuiApplication's own options; they stay on the command line for it to take.
struct QtOption {
    const char* name;
    // Whether the next word belongs to the option. If this were wrong for "-platform xcb", "xcb"
    // would be left over and refused as an unexpected argument.
    bool comValor;
};
// Known here so that the parser doesn't reject them; their values are never read. A Qt option not
// listed ends the start with "opção desconhecida".
constexpr QtOption opcoesQt[] = {
    {"platform", true},      {"platformpluginpath", true},
    {"platformtheme", true}, {"plugin", true},
    {"qmljsdebugger", true}, {"qwindowgeometry", true},
    {"qwindowicon", true},   {"qwindowtitle", true},
    {"reverse", false},      {"session", true},
    {"display", true},       {"style", true},
};

// File name without its folder, as messages show it: "/usr/bin/tarvio" gives "tarvio". An empty
// list gives the fixed name.
QString nomeDoPrograma(const QStringList& arguments) {
    return arguments.isEmpty() ? QStringLiteral("tarvio")
                               : QFileInfo(arguments.constFirst()).fileName();
}

// What a technician needs besides the options: where the settings come from, the
// variables, and where the kiosk keeps its data. Kept beside the README's tables.
QString ajudaExtra() {
    // Both %1 marks are filled by the single arg call, which replaces every occurrence of the
    // lowest-numbered placeholder.
    return QStringLiteral(
               "\n"
               "Configuração: cada valor vem da variável de ambiente; senão do tarvio.ini ao\n"
               "lado do executável ou em ~/.config/Tarvio/tarvio.ini (o primeiro que existir);\n"
               "senão de %1. Com --store-session, só o ambiente e\n"
               "%1 valem. A chave no arquivo é o nome da\n"
               "variável sem \"TARVIO_\", em minúsculas (TARVIO_PAIRING_URL: pairing_url).\n"
               "\n"
               "Variáveis:\n"
               "  TARVIO_PAIRING_URL, TARVIO_PAIRING_KEY      serviço de vinculação\n"
               "  TARVIO_CLOUD_API_URL, TARVIO_CLOUD_API_KEY  API do ERP na nuvem\n"
               "  TARVIO_AES_KEY, TARVIO_AES_IV               chave AES da API na nuvem\n"
               "  TARVIO_ERP_DB_USER, TARVIO_ERP_DB_PASSWORD  login no PostgreSQL do ERP\n"
               "  TARVIO_ERP_DB_SSLMODE                       TLS com o ERP (padrão prefer)\n"
               "  TARVIO_ERP_DB_SSLROOTCERT                   certificado raiz do ERP\n"
               "  TARVIO_ANALYTICS_URL, TARVIO_ANALYTICS_KEY  serviço de estatísticas de uso\n"
               "  TARVIO_DEMO_DOCUMENT, TARVIO_DEMO_APP_NAME  vinculação de demonstração\n"
               "  TARVIO_REACHABILITY_URLS                    endereços que provam a internet\n"
               "  TARVIO_DATA_DIR                             pasta dos dados (--data-dir)\n"
               "  TARVIO_IMAGES_DIR                           pasta das imagens dos banners\n"
               "  TARVIO_WINDOWED                             1: em janela (--windowed)\n"
               "Chaves e senhas nunca são escritas no log.\n"
               "\n"
               "Dados: o banco fica em <pasta dos dados>/databases/ombrel.db e o log em\n"
               "<pasta dos dados>/logs/tarvio.log (até 5 arquivos de 1 MB). A pasta dos dados\n"
               "é --data-dir, TARVIO_DATA_DIR ou data_dir; sem nenhum deles,\n"
               "~/.local/share/Tarvio/Tarvio (ou a pasta atual, se o banco já estiver nela em\n"
               "databases/ombrel.db). As imagens dos banners ficam em\n"
               "~/.local/share/Tarvio/Tarvio/images ou em TARVIO_IMAGES_DIR.\n")
        .arg(Settings::systemIniPath());
}

// The result for every path that must not start the kiosk: help and version with code 0, command
// line errors with code 2.
CommandLine sair(QString texto, int codigo) {
    CommandLine c;
    c.acao = CommandLine::Acao::Sair;
    c.saida = std::move(texto);
    c.codigoSaida = codigo;
    return c;
}

}  // namespace

// The order of the checks decides which answer wins. A parse error comes first, so "--help --xyz"
// fails with code 2, while "--help abc" still shows the help because leftover words are examined
// later.
CommandLine parseCommandLine(const QStringList& arguments) {
    const QString programa = nomeDoPrograma(arguments);
    QCommandLineParser parser;
    // "-platform xcb" is one option with a value, as Qt reads it, not "-p -l -a ...".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Tarvio: consulta de preços em tela cheia para lojas."));
    const QCommandLineOption ajuda({QStringLiteral("h"), QStringLiteral("help")},
                                   QStringLiteral("Mostra esta ajuda."));
    const QCommandLineOption versao({QStringLiteral("v"), QStringLiteral("version")},
                                    QStringLiteral("Mostra a versão."));
    const QCommandLineOption dados(
        QStringLiteral("data-dir"),
        QStringLiteral("Pasta dos dados (databases/ombrel.db e logs/). O mesmo que "
                       "TARVIO_DATA_DIR."),
        QStringLiteral("pasta"));
    const QCommandLineOption janela(
        QStringLiteral("windowed"),
        QStringLiteral("Abre em janela, sem tela cheia (para a equipe no balcão); F11 "
                       "alterna."));
    parser.addOption(ajuda);
    parser.addOption(versao);
    parser.addOption(dados);
    const QCommandLineOption sessao(
        QStringLiteral("store-session"),
        QStringLiteral("Sessão da loja (o serviço do pacote): só valem o ambiente e o arquivo "
                       "de configuração do sistema."));
    parser.addOption(janela);
    parser.addOption(sessao);
    for (const QtOption& o : opcoesQt) {
        QCommandLineOption opcao(QString::fromLatin1(o.name));
        // A value name is what makes QCommandLineOption expect a value; without one it is a plain
        // switch.
        if (o.comValor)
            opcao.setValueName(QStringLiteral("valor"));
        opcao.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(opcao);
    }

    const QString comoPedirAjuda =
        QStringLiteral("Use \"%1 --help\" para ver as opções.\n").arg(programa);
    if (!parser.parse(arguments)) {
        const QStringList desconhecidas = parser.unknownOptionNames();
        // Qt's own texts are English. Besides an unknown option, the one failure is an
        // option that takes a value written last, without it.
        QString ultima = arguments.constLast();
        // Strips the dashes as typed, since the message adds its own pair: "--data-dir" at the end
        // gives "a opção --data-dir precisa de um valor".
        while (ultima.startsWith(u'-'))
            ultima.remove(0, 1);
        // Reports the first unknown name alone, with one dash for a single letter and two for a
        // longer name, as the parser returns names without dashes.
        const QString erro =
            desconhecidas.isEmpty()
                ? QStringLiteral("a opção --%1 precisa de um valor").arg(ultima)
                : QStringLiteral("opção desconhecida: %1")
                      .arg(desconhecidas.constFirst().size() == 1
                               ? QStringLiteral("-") + desconhecidas.constFirst()
                               : QStringLiteral("--") + desconhecidas.constFirst());
        return sair(QStringLiteral("%1: %2\n%3").arg(programa, erro, comoPedirAjuda), 2);
    }
    if (parser.isSet(ajuda)) {
        // Qt's usage line is English and names the program only when an application
        // object exists; ours is written here.
        QString texto = parser.helpText();
        // Replaces everything before the first line break, which is Qt's usage line, and keeps the
        // description and option list after it.
        texto = QStringLiteral("Uso: %1 [opções]").arg(programa) + texto.mid(texto.indexOf(u'\n'));
        // Depends on Qt's exact English heading; if the text differs, nothing is replaced and the
        // heading stays as Qt wrote it.
        texto.replace(QStringLiteral("\nOptions:\n"), QStringLiteral("\nOpções:\n"));
        return sair(texto + ajudaExtra(), 0);
    }
    if (parser.isSet(versao))
        return sair(QStringLiteral("Tarvio %1\n").arg(QStringLiteral(TARVIO_VERSION)), 0);
    if (!parser.positionalArguments().isEmpty())
        return sair(QStringLiteral("%1: argumento inesperado: %2\n%3")
                        .arg(programa, parser.positionalArguments().constFirst(), comoPedirAjuda),
                    2);
    // Has to come before the path is made absolute: QDir takes an empty path as the current
    // directory, so a blank value would silently select that folder.
    if (parser.isSet(dados) && parser.value(dados).trimmed().isEmpty())
        return sair(QStringLiteral("%1: --data-dir precisa do caminho de uma pasta.\n%2")
                        .arg(programa, comoPedirAjuda),
                    2);

    // acao is not set on this path, so the default in CommandLine has to mean carrying on with the
    // start.
    CommandLine c;
    // A relative folder is resolved against the directory the program was started in: "dados" from
    // /home/loja becomes /home/loja/dados.
    if (parser.isSet(dados))
        c.dataDir = QDir(parser.value(dados)).absolutePath();
    c.janela = parser.isSet(janela);
    c.sessaoDaLoja = parser.isSet(sessao);
    return c;
}

// Options given on the command line replace variables already in the environment. An absent option
// clears nothing, so an inherited TARVIO_WINDOWED, for instance, stays in force without
// --windowed.
void applyCommandLine(const CommandLine& commandLine) {
    if (!commandLine.dataDir.isEmpty())
        qputenv("TARVIO_DATA_DIR", QFile::encodeName(commandLine.dataDir));
    if (commandLine.janela)
        qputenv("TARVIO_WINDOWED", "1");
    if (commandLine.sessaoDaLoja)
        qputenv("TARVIO_STORE_SESSION", "1");
}

// Needs no application object, so it can run before one exists. The program name stays at index 0,
// where the parser expects it.
QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}
