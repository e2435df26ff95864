/*
 * Installs Qt's translation catalogues, then looks up English source texts by context and compares
 * what comes back with the expected Portuguese, one data row per text.
 */
#include "ui/traducoes.h"

#include <QCoreApplication>
#include <QTest>

// Qt's own texts come out in Brazilian Portuguese once its translations are installed
// (scripts/deps.sh installs them, as the package recommends).
class TstTraducoes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textosDoQtEmPortugues_data() {
        QTest::addColumn<QString>("contexto");
        QTest::addColumn<QString>("ingles");
        QTest::addColumn<QString>("portugues");
        QTest::newRow("platform dialog button") << "QPlatformTheme"
                                                << "Cancel"
                                                << "Cancelar";
        QTest::newRow("platform dialog open") << "QPlatformTheme"
                                              << "Open"
                                              << "Abrir";
    }
    void textosDoQtEmPortugues() {
        QFETCH(QString, contexto);
        QFETCH(QString, ingles);
        QFETCH(QString, portugues);
        // Static, so the installation runs once although this function is called for each row.
        static const QStringList instaladas = instalarTraducoesDoQt();
        QCOMPARE(instaladas, QStringList({"qtbase", "qtdeclarative"}));
        // translate returns the source text when no catalogue has an entry, so a missing
        // translation shows up as "Cancel" against "Cancelar".
        QCOMPARE(QCoreApplication::translate(contexto.toLatin1().constData(),
                                             ingles.toLatin1().constData()),
                 portugues);
    }
};

QTEST_GUILESS_MAIN(TstTraducoes)
#include "tst_traducoes.moc"
