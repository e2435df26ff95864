#include "app/abertura_banco.h"
#include "await_task.h"
#include "file_hash.h"
#include "temp_data_dir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// Another program's exclusive transaction on the file, as a backup tool or an sqlite3
// shell holds it, until released.
class Trava {
public:
    explicit Trava(const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome());
        db.setDatabaseName(path);
        db.open();
        QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~Trava() { soltar(); }
    void soltar() {
        if (!QSqlDatabase::contains(nome()))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(nome(), false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(nome());
    }

private:
    static QString nome() { return QStringLiteral("trava"); }
};
}  // namespace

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
        QTest::newRow("newer version") << int(FalhaAbertura::VersaoMaisNova)
                                       << "Estes dados são de uma versão mais nova do Tarvio"
                                       << "Arquivo" << false;
        QTest::newRow("in use") << int(FalhaAbertura::EmUso)
                                << "Outro programa está usando o banco de dados do Tarvio"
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
        // The reason as the failure gives it.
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

    // Another program holding the file is waited for on the event loop, with the waiting
    // shown, and the file stays byte for byte until the kiosk opens it. Released while the
    // kiosk waits, it opens by itself; held past the wait, it is explained as a file in use
    // (not a damaged one), and "Tentar de novo" after the release opens it.
    void waitsForAFileAnotherProgramHolds_data() {
        QTest::addColumn<bool>("soltaDuranteEspera");
        QTest::newRow("released while waiting") << true;
        QTest::newRow("held past the wait") << false;
    }
    void waitsForAFileAnotherProgramHolds() {
        QFETCH(bool, soltaDuranteEspera);
        TempDataDir dir;
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        DatabaseLocal().open();
        DatabaseLocal::resetForTests();
        const QString path = dir.databasePath();
        const QByteArray antes = sha256(path);

        AberturaBanco banco;
        banco.setPrazoEmUsoMs(soltaDuranteEspera ? 60000 : 600);
        QSignalSpy recomecar(&banco, &AberturaBanco::recomecar);
        Trava trava(path);
        bool viuEspera = false;
        QObject::connect(&banco, &AberturaBanco::changed, &banco, [&] {
            if (!banco.aguardando())
                return;
            viuEspera = true;
            QVERIFY(banco.erro().isEmpty());
            QVERIFY(banco.titulo().contains(u"aguardando o banco de dados"));
            QCOMPARE(banco.caminho(), QDir::toNativeSeparators(path));
            QCOMPARE(sha256(path), antes);
            if (soltaDuranteEspera)
                trava.soltar();
        });
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Aguardando o banco de dados:")));
        if (soltaDuranteEspera)
            QTest::ignoreMessage(QtInfoMsg, "db version 6");
        else
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(QStringLiteral("Outro programa está usando o arquivo")));
        QCOMPARE(awaitTask(banco.abrir()), soltaDuranteEspera);
        QVERIFY(viuEspera);
        QVERIFY(!banco.aguardando());
        QCOMPARE(sha256(path), antes);
        if (soltaDuranteEspera) {
            QVERIFY(banco.erro().isEmpty());
            return;
        }
        QCOMPARE(banco.causa(), FalhaAbertura::EmUso);
        QCOMPARE(banco.titulo(),
                 QStringLiteral("Outro programa está usando o banco de dados do Tarvio"));
        QVERIFY2(banco.erro().contains(QStringLiteral("Outro programa está usando o arquivo ") +
                                       QDir::toNativeSeparators(path)),
                 qPrintable(banco.erro()));
        QVERIFY(!banco.podeMover());
        banco.moverERecomecar();
        QCOMPARE(recomecar.size(), 0);
        QCOMPARE(sha256(path), antes);

        trava.soltar();
        banco.tentarDeNovo();
        QCOMPARE(recomecar.size(), 1);
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        QVERIFY(awaitTask(banco.abrir()));
        QVERIFY(banco.erro().isEmpty());
        QCOMPARE(sha256(path), antes);
    }
};

QTEST_GUILESS_MAIN(TstAberturaBanco)
#include "tst_abertura_banco.moc"
