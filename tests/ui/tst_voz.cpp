#include "ui/voz.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTextToSpeech>

using namespace std::chrono_literals;

namespace {
// What the speech code logs, from any thread.
QMutex g_mutex;
QStringList g_mensagens;
QtMessageHandler g_anterior = nullptr;

void guardar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.startsWith(QLatin1String("Voz:"))) {
        const QMutexLocker trava(&g_mutex);
        g_mensagens << texto;
    }
    g_anterior(tipo, contexto, texto);
}

QStringList mensagens() {
    const QMutexLocker trava(&g_mutex);
    return g_mensagens;
}
}  // namespace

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
            [liberar, achaTarde](QObject* dono, const std::atomic<bool>&) -> QTextToSpeech* {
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

    // The search among real engines stops between engines once told to: at exit the
    // loaders it would use are being torn down.
    void buscaParadaNaoAbreMotores_data() {
        QTest::addColumn<bool>("parar");
        QTest::addColumn<int>("abertos");
        QTest::newRow("running: every engine is tried") << false << 2;
        QTest::newRow("stopped: none is") << true << 0;
    }
    void buscaParadaNaoAbreMotores() {
        QFETCH(bool, parar);
        QFETCH(int, abertos);
        g_mensagens.clear();
        g_anterior = qInstallMessageHandler(guardar);
        const std::atomic<bool> flag(parar);
        QObject dono;
        QTextToSpeech* tts = VozDoSistema::procurar(
            QStringList{QStringLiteral("motor-que-nao-existe"), QStringLiteral("outro-que-nao")},
            &dono, flag);
        qInstallMessageHandler(g_anterior);
        QCOMPARE(tts, nullptr);
        QCOMPARE(mensagens().filter(QStringLiteral("indisponível")).size(), abertos);
        QVERIFY(dono.children().isEmpty());
    }

    // A speech daemon that answers only after the end has stopped waiting for the thread:
    // the search left behind sees the stop at once and opens no further engine, and nothing
    // on that thread reaches the destroyed voice. (Opening engines while the process tore
    // down its plugin loaders crashed the kiosk on the way out.)
    void fimParaABuscaDeixadaParaTras() {
        struct Rastro {
            QSemaphore comecou;
            QSemaphore liberar;
            QSemaphore terminou;
            std::atomic<int> motores{0};
            std::atomic<bool> viuParar{false};
            std::atomic<bool> motorLiberado{false};
            std::atomic<bool> threadLiberada{false};
        };
        auto rastro = std::make_shared<Rastro>();
        g_mensagens.clear();
        g_anterior = qInstallMessageHandler(guardar);
        auto* voz = new VozDoSistema(
            [rastro](QObject* dono, const std::atomic<bool>& parar) -> QTextToSpeech* {
                QObject::connect(QThread::currentThread(), &QObject::destroyed,
                                 [rastro] { rastro->threadLiberada = true; });
                // Three engines; the first is held up in its daemon past the end's wait.
                for (int i = 0; i < 3; ++i) {
                    if (parar.load()) {
                        rastro->viuParar = true;
                        break;
                    }
                    if (i == 0) {
                        rastro->comecou.release();
                        rastro->liberar.tryAcquire(1, 10000);
                    }
                    ++rastro->motores;
                }
                rastro->terminou.release();
                // A late engine: nobody is told of it, and it goes when the thread ends.
                auto* tts = new QTextToSpeech(QStringLiteral("motor-que-nao-existe"), dono);
                QObject::connect(tts, &QObject::destroyed,
                                 [rastro] { rastro->motorLiberado = true; });
                return tts;
            },
            10s, 50ms);
        voz->verificar();
        QVERIFY(rastro->comecou.tryAcquire(1, 10000));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("não terminou")));
        delete voz;
        rastro->liberar.release();
        QVERIFY(rastro->terminou.tryAcquire(1, 10000));
        QCOMPARE(rastro->motores.load(), 1);
        QVERIFY(rastro->viuParar.load());
        // The thread ends (its stop was asked for), takes the late engine with it and is
        // itself freed; it has logged nothing but the end's own warning.
        QTRY_VERIFY(rastro->motorLiberado.load());
        QTRY_VERIFY(rastro->threadLiberada.load());
        qInstallMessageHandler(g_anterior);
        QCOMPARE(mensagens().size(), 1);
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

    // The kiosk's voice under the test runner tries no engine.
    void vozDoKioskNosTestes() {
        QCOMPARE(VozDoSistema::motoresDoAmbiente(), std::optional<QStringList>(QStringList()));
        VozDoSistema voz(VozDoSistema::motoresDoAmbiente());
        voz.verificar();
        QCOMPARE(voz.estado(), Voz::Estado::indisponivel);
    }
};

QTEST_GUILESS_MAIN(TstVoz)
#include "tst_voz.moc"
