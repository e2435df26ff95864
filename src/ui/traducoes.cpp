/*
 * Tries two Qt catalogues in turn and returns the names of those installed; failing on one does
 * not stop the other.
 */
#include "ui/traducoes.h"

#include "ui/ui_logging.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QStringList instalarTraducoesDoQt() {
    QStringList instaladas;
    auto* app = QCoreApplication::instance();
    if (!app)
        return instaladas;
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // qtbase: the platform's dialogs and messages; qtdeclarative: Qt Quick's controls and
    // dialogs.
    for (const char* catalogo : {"qtbase", "qtdeclarative"}) {
        // Parented to the application because installTranslator takes no ownership and the
        // translator must outlive its use.
        auto* traducao = new QTranslator(app);
        // Looks for names such as qtbase_pt_BR.qm, then falls back to qtbase_pt.qm.
        if (traducao->load(brasil, QString::fromLatin1(catalogo), QStringLiteral("_"), pasta) &&
            QCoreApplication::installTranslator(traducao)) {
            instaladas << QString::fromLatin1(catalogo);
            continue;
        }
        qCInfo(lcUi).noquote() << "Tradução do Qt ausente:" << catalogo << "em" << pasta;
        delete traducao;
    }
    return instaladas;
}
