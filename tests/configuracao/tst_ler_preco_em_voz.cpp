/*
 * Puts the price-reading switch of CustomizacaoController through four voice states and checks
 * that the controller, the CustomizacaoStore given to it and the database row agree. Before each
 * test, init opens a database in a new data directory and builds the service over it. FakeVoz
 * plays the voice search: the controller starts it, and the test ends it with encontrar or leaves
 * it pending.
 */
#include "await_task.h"
#include "configuracao/customizacao/customizacao_controller.h"
#include "core/customizacao_repository_local.h"
#include "fake_voz.h"
#include "temp_data_dir.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace {
// Reads the table directly, past the service. -1 means no row came back, which keeps "never saved"
// apart from a saved 0.
int guardado() {
    QSqlQuery q(DatabaseLocal().open());
    q.exec(QStringLiteral("SELECT ler_preco_em_voz FROM customizacao"));
    return q.next() ? q.value(0).toInt() : -1;
}

enum class Situacao { semVoz, procurando, indisponivel, disponivel };
}  // namespace

// Lets the enum travel through QVariant, as addColumn and QFETCH need.
Q_DECLARE_METATYPE(Situacao)

// "Ler preço em voz alta" on the customisation screen: off by default, stored with the
// customisation, and never on while no voice can say it.
class TstLerPrecoEmVoz : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TempDataDir> m_dir;
    std::shared_ptr<CustomizacaoService> m_service;

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<TempDataDir>();
        // Has to come before open(): QTest fails a test whose ignored message never arrives, so a
        // change to that text must be made here too.
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        DatabaseLocal().open();
        m_service =
            std::make_shared<CustomizacaoService>(std::make_shared<CustomizacaoRepositoryLocal>());
    }
    void cleanup() { m_dir.reset(); }

    void ligar_data() {
        QTest::addColumn<Situacao>("situacao");
        QTest::addColumn<bool>("liga");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("voice") << Situacao::disponivel << true
                               << CustomizacaoController::explicacaoVoz();
        QTest::newRow("no Portuguese voice")
            << Situacao::indisponivel << false << VozDoSistema::semVoz();
        QTest::newRow("still looking")
            << Situacao::procurando << false << CustomizacaoController::procurandoVoz();
        QTest::newRow("no voice object") << Situacao::semVoz << false << VozDoSistema::semVoz();
    }
    void ligar() {
        QFETCH(Situacao, situacao);
        QFETCH(bool, liga);
        QFETCH(QString, aviso);
        // Declared before the controller, as is the store, so both outlive it: it holds raw
        // pointers to them.
        FakeVoz voz;
        CustomizacaoStore aplicacao;
        CustomizacaoController c(m_service, &aplicacao,
                                 situacao == Situacao::semVoz ? nullptr : &voz);
        c.iniciar();
        if (situacao != Situacao::semVoz)
            QCOMPARE(voz.verificacoes, 1);
        // For procurando the search gets no answer, so the checks below see the controller still
        // waiting.
        if (situacao == Situacao::disponivel || situacao == Situacao::indisponivel)
            voz.encontrar(situacao == Situacao::disponivel);
        QCOMPARE(c.vozDisponivel(), liga);
        QCOMPARE(c.avisoVoz(), aviso);
        QVERIFY(!c.lerPrecoEmVoz());

        // Attached after start-up, so only signals caused by the switch are counted.
        QSignalSpy mudou(&c, &CustomizacaoController::lerPrecoEmVozChanged);
        c.alterarLerPrecoEmVoz(true);
        // Either way the screen hears back, so a refused switch flips back off.
        QVERIFY(mudou.size() >= 1);
        QCOMPARE(c.lerPrecoEmVoz(), liga);
        QCOMPARE(aplicacao.lerPrecoEmVoz(), liga);
        if (liga) {
            // Polls, because the save may finish after alterarLerPrecoEmVoz returns.
            QTRY_COMPARE(guardado(), 1);
            QCOMPARE(voz.falados(), QStringList{"Leitura de preço em voz alta ligada."});
            c.alterarLerPrecoEmVoz(false);
            QVERIFY(!aplicacao.lerPrecoEmVoz());
            QTRY_COMPARE(guardado(), 0);
        } else {
            QVERIFY(voz.falados().isEmpty());
            // A refused switch writes no row at all, not a row with 0.
            QCOMPARE(guardado(), -1);
        }
    }

    // Stored on from a machine that had a voice: here there is none, so the switch shows
    // off, and it shows on once a voice turns up.
    void guardadoLigadoSemVozApareceDesligado() {
        CustomizacaoModel salvo;
        salvo.base = BaseModel::novo();
        salvo.lerPrecoEmVoz = true;
        m_service->saveOrUpdate(salvo);
        FakeVoz voz;
        CustomizacaoController c(m_service, nullptr, &voz);
        // Waits for the load to finish, since the next check reads the loaded customisation.
        awaitTask(c.iniciarAsync());
        // The stored choice stays on; only the controller's own lerPrecoEmVoz() also depends on
        // the voice.
        QVERIFY(c.customizacao()->lerPrecoEmVoz());
        voz.encontrar(false);
        QVERIFY(!c.lerPrecoEmVoz());
        QSignalSpy mudou(&c, &CustomizacaoController::lerPrecoEmVozChanged);
        voz.reiniciar();
        voz.encontrar(true);
        QVERIFY(!mudou.isEmpty());
        QVERIFY(c.lerPrecoEmVoz());
    }
};

// The polling and awaited tasks need an event loop, but no display.
QTEST_GUILESS_MAIN(TstLerPrecoEmVoz)
#include "tst_ler_preco_em_voz.moc"
