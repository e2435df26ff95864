#include "app/abertura_banco.h"
#include "temp_data_dir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

// The start-up's account of a database that could not be opened: each cause its title,
// the path that matters (the folder when the folder is wrong) and its way out. Moving the
// file aside is for a damaged file only; asked for any other cause it touches nothing.
class TstAberturaBanco : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachCauseItsWayOut_data() {
        QTest::addColumn<int>("causa");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<bool>("podeMover");
        QTest::newRow("damaged file") << int(FalhaAbertura::ArquivoDanificado)
                                      << "Não foi possível abrir o banco de dados do Tarvio"
                                      << "Arquivo" << true;
        QTest::newRow("data folder") << int(FalhaAbertura::PastaInacessivel)
                                     << "Não foi possível usar a pasta de dados do Tarvio"
                                     << "Pasta" << false;
        QTest::newRow("no permission") << int(FalhaAbertura::SemPermissao)
                                       << "Sem permissão para usar o banco de dados do Tarvio"
                                       << "Arquivo" << false;
        QTest::newRow("anything else")
            << int(FalhaAbertura::Outra) << "Não foi possível abrir o banco de dados do Tarvio"
            << "Arquivo" << false;
    }
    void eachCauseItsWayOut() {
        QFETCH(int, causa);
        QFETCH(QString, titulo);
        QFETCH(QString, rotulo);
        QFETCH(bool, podeMover);
        TempDataDir dir;
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/databases")));
        {
            QFile f(dir.databasePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("conteúdo");
        }
        const DatabaseLocal database;
        AberturaBanco banco;
        QSignalSpy recomecar(&banco, &AberturaBanco::recomecar);
        banco.falhou(DatabaseOpenException(FalhaAbertura(causa), QStringLiteral("motivo")),
                     database);
        // The reason without the "Exception: " of a plain failure.
        QCOMPARE(banco.erro(), QStringLiteral("motivo"));
        QCOMPARE(banco.titulo(), titulo);
        QCOMPARE(banco.rotuloCaminho(), rotulo);
        QCOMPARE(banco.caminho(), QDir::toNativeSeparators(
                                      rotulo == u"Pasta" ? database.pasta() : database.getPath()));
        QCOMPARE(banco.podeMover(), podeMover);
        QVERIFY(!banco.conselho().isEmpty());

        banco.moverERecomecar();
        QCOMPARE(QFile::exists(dir.databasePath()), !podeMover);
        QCOMPARE(recomecar.size(), podeMover ? 1 : 0);
        if (podeMover) {
            QVERIFY(banco.erro().isEmpty());
            QVERIFY(QFile::exists(banco.movidoPara()));
            return;
        }
        QCOMPARE(banco.erro(), QStringLiteral("motivo"));
        banco.tentarDeNovo();
        QCOMPARE(recomecar.size(), 1);
        QVERIFY(banco.erro().isEmpty());
        // Once nothing is wrong, trying again asks for nothing.
        banco.tentarDeNovo();
        QCOMPARE(recomecar.size(), 1);
    }

    // Any other failure reaching the start-up is explained without a cause of its own.
    void failureWithoutACause() {
        TempDataDir dir;
        AberturaBanco banco;
        banco.falhou(DatabaseException(QStringLiteral("sem causa")), DatabaseLocal());
        QCOMPARE(banco.erro(), QStringLiteral("sem causa"));
        QVERIFY(!banco.podeMover());
    }
};

QTEST_GUILESS_MAIN(TstAberturaBanco)
#include "tst_abertura_banco.moc"
