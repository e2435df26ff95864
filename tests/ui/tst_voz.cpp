#include "ui/voz.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTextToSpeech>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(QList<VozCandidata>)

// The engine search on its thread, on a machine that has no such engine: the kiosk never
// waits and ends up knowing there is no voice. The choice among the voices engines offer.
class TstVoz : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Engines list voices as they please: espeak-ng through speech-dispatcher gives both
    // Portuguese voices a bare "pt" (which QLocale makes Brazil) and tells them apart by
    // name only; others list them under pt_BR and pt_PT.
    void escolheVozBrasileira_data() {
        QTest::addColumn<QList<VozCandidata>>("vozes");
        QTest::addColumn<int>("escolhida");
        const QLocale pt(QStringLiteral("pt"));
        const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
        const QLocale ptPT(QLocale::Portuguese, QLocale::Portugal);
        const QLocale en(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("espeak: Portugal listed first, both as bare pt")
            << QList<VozCandidata>{{"speechd", "Portuguese (Portugal)", pt},
                                   {"speechd", "Portuguese (Brazil)", pt}}
            << 1;
        QTest::newRow("by locale")
            << QList<VozCandidata>{{"sapi", "Helia", ptPT}, {"sapi", "Maria", ptBR}} << 1;
        QTest::newRow("Brazil on a later engine")
            << QList<VozCandidata>{{"flite", "kal", en},
                                   {"speechd", "Portuguese (Portugal)", ptPT},
                                   {"winrt", "Microsoft Daniel", ptBR}}
            << 2;
        QTest::newRow("only Portugal: still Portuguese")
            << QList<VozCandidata>{{"flite", "kal", en}, {"speechd", "Portuguese (Portugal)", pt}}
            << 1;
        QTest::newRow("two Brazilian: the first")
            << QList<VozCandidata>{{"speechd", "Portuguese (Brazil)", pt},
                                   {"speechd", "Maria", ptBR}}
            << 0;
        QTest::newRow("no Portuguese") << QList<VozCandidata>{{"flite", "kal", en}} << -1;
        QTest::newRow("none at all") << QList<VozCandidata>{} << -1;
    }
    void escolheVozBrasileira() {
        QFETCH(QList<VozCandidata>, vozes);
        QFETCH(int, escolhida);
        QCOMPARE(escolherVoz(vozes), qsizetype(escolhida));
    }

    // A speech daemon that does not answer: after the time limit the staff read why and
    // the kiosk goes on without a voice; the answer that comes late still counts.
    void buscaQueDemoraPassaDoLimite_data() {
        QTest::addColumn<bool>("achaTarde");
        QTest::newRow("late answer: none") << false;
        QTest::newRow("late answer: an engine") << true;
    }
    void buscaQueDemoraPassaDoLimite() {
        QFETCH(bool, achaTarde);
        auto liberar = std::make_shared<QSemaphore>();
        VozDoSistema voz(
            [liberar, achaTarde](QObject* dono) -> QTextToSpeech* {
                if (!liberar->tryAcquire(1, 10000))
                    return nullptr;
                return achaTarde ? new QTextToSpeech(QStringLiteral("motor-que-nao-existe"), dono)
                                 : nullptr;
            },
            50ms);
        voz.verificar();
        QCOMPARE(voz.estado(), Voz::Estado::procurando);
        voz.falar(QStringLiteral("dito tarde demais"));
        QTRY_COMPARE(voz.estado(), Voz::Estado::indisponivel);
        QCOMPARE(voz.aviso(), VozDoSistema::semResposta());
        liberar->release();
        if (achaTarde) {
            QTRY_COMPARE(voz.estado(), Voz::Estado::disponivel);
        } else {
            QTRY_COMPARE(voz.aviso(), VozDoSistema::semVoz());
            QCOMPARE(voz.estado(), Voz::Estado::indisponivel);
        }
    }

    void motorQueNaoExisteDeixaSemVoz() {
        VozDoSistema voz(QStringList{QStringLiteral("motor-que-nao-existe")});
        QCOMPARE(voz.estado(), Voz::Estado::naoVerificada);
        QSignalSpy mudou(&voz, &Voz::estadoChanged);
        // Asking to speak before anything is known starts the search and returns at once.
        voz.falar(QStringLiteral("Arroz Branco Tipo 1, dezoito reais e noventa centavos"));
        QCOMPARE(voz.estado(), Voz::Estado::procurando);
        QTRY_COMPARE(voz.estado(), Voz::Estado::indisponivel);
        QCOMPARE(voz.aviso(), VozDoSistema::semVoz());
        QVERIFY(!voz.disponivel());
        QCOMPARE(mudou.size(), 2);
        // Without a voice nothing is said and nothing is looked for again.
        voz.falar(QStringLiteral("um real"));
        voz.verificar();
        QCOMPARE(voz.estado(), Voz::Estado::indisponivel);
        QCOMPARE(mudou.size(), 2);
    }

    void semMotoresNaoAbreNada() {
        VozDoSistema voz(QStringList{});
        voz.verificar();
        QCOMPARE(voz.estado(), Voz::Estado::indisponivel);
        QCOMPARE(voz.aviso(), VozDoSistema::semVoz());
    }

    // The test runner's own process-wide voice tries no engine.
    void vozDoProcessoNosTestes() {
        VozDoSistema* voz = VozDoSistema::doProcesso();
        QCOMPARE(VozDoSistema::doProcesso(), voz);
        voz->verificar();
        QCOMPARE(voz->estado(), Voz::Estado::indisponivel);
    }
};

QTEST_GUILESS_MAIN(TstVoz)
#include "tst_voz.moc"
