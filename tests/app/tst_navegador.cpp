/*
 * Drives a Navegador through openings, replacements and closings and checks the stack that is
 * left. Janela follows the signals alone, so pilha() can compare what a window would show with
 * what the navigator holds. The remaining tests follow a result back to the coroutine that waits
 * for it, a restart to the screen named by the constructor's callback, and the guard's choice of
 * first screen from the stored pairing.
 */
#include "app/navegador.h"
#include "await_task.h"
#include "core/async.h"
#include "core/vinculacao_repository_local.h"
#include "temp_data_dir.h"
#include "vinculacao/vinculacao_guard.h"
#include "vinculacao_builder.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The screens the window shows, as it follows the navigator's signals.
struct Janela {
    // Changed by nothing but the signals: it equals n.pilha() only if each change is announced
    // exactly once.
    QList<Tela> telas;
    // The lambdas capture this object's address, so it has to stay in place while the navigator
    // emits.
    explicit Janela(Navegador& n) {
        QObject::connect(&n, &Navegador::empilhada, &n,
                         [this](TelaAberta* t) { telas.append(t->tela()); });
        // One signal stands for the whole replacement, whatever the depth, so the list is set to a
        // single entry instead of being shortened screen by screen.
        QObject::connect(&n, &Navegador::substituida, &n,
                         [this](TelaAberta* t) { telas = {t->tela()}; });
        QObject::connect(&n, &Navegador::desempilhada, &n,
                         [this](TelaAberta*) { telas.removeLast(); });
    }
};
}  // namespace

class TestNavegador : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Opening on top, replacing everything and closing the top; closing the last screen
    // is refused, the kiosk never shows nothing.
    void pilha_data() {
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<QList<Tela>>("pilha");
        // Each step is a verb and, except for "fechar", the name of a screen, split at the space
        // by pilha().
        QTest::newRow("abrir sobre") << QStringList{"substituir Home", "abrir Autenticacao"}
                                     << QList<Tela>{Tela::Home, Tela::Autenticacao};
        QTest::newRow("substituir tudo")
            << QStringList{"substituir Splash", "abrir Autenticacao", "substituir Configuracao"}
            << QList<Tela>{Tela::Configuracao};
        QTest::newRow("fechar o topo")
            << QStringList{"substituir Configuracao", "abrir Recortar", "fechar"}
            << QList<Tela>{Tela::Configuracao};
        QTest::newRow("a última fica")
            << QStringList{"substituir Home", "fechar"} << QList<Tela>{Tela::Home};
    }
    void pilha() {
        QFETCH(QStringList, passos);
        QFETCH(QList<Tela>, pilha);
        Navegador n([] { return Tela::Splash; });
        Janela janela(n);
        // Screen names in the rows are looked up as keys of the enum and must be spelled like
        // them; keyToValue() answers an unknown one with -1.
        const QMetaEnum telas = QMetaEnum::fromType<Tela>();
        for (const QString& passo : passos) {
            const QStringList partes = passo.split(u' ');
            // "fechar" splits into one part only; Home merely fills the variable, which that
            // branch does not use.
            const Tela tela =
                partes.size() > 1 ? Tela(telas.keyToValue(partes.at(1).toLatin1())) : Tela::Home;
            if (partes.at(0) == u"abrir")
                n.abrir(tela);
            else if (partes.at(0) == u"substituir")
                n.substituir(tela);
            else
                n.fechar();
        }
        QCOMPARE(n.pilha(), pilha);
        // The stack alone could be right while a signal was missing or sent twice.
        QCOMPARE(janela.telas, pilha);
    }

    // The crop screen hands its result to the one who opened it; a screen that goes with
    // the whole stack replaced hands none.
    void resultado_data() {
        QTest::addColumn<bool>("fechada");
        QTest::addColumn<QVariant>("esperado");
        QTest::newRow("fechada com resultado") << true << QVariant(QStringLiteral("recorte"));
        QTest::newRow("levada pela substituição") << false << QVariant();
    }
    void resultado() {
        QFETCH(bool, fechada);
        QFETCH(QVariant, esperado);
        Navegador n([] { return Tela::Splash; });
        n.substituir(Tela::Configuracao);
        // Set up right before the opening, so the one emission counted below is the crop screen's.
        QSignalSpy empilhadas(&n, &Navegador::empilhada);
        // A QCoro task starts running when it is called: the screen opens here and the coroutine
        // then waits for it to go. Awaiting it on this line would not end, as the closing comes
        // further down.
        QCoro::Task<QVariant> corte =
            n.abrirComResultado(Tela::Recortar, QVariant(QByteArray("bytes")));
        QCOMPARE(empilhadas.size(), 1);
        auto* aberta = empilhadas.at(0).at(0).value<TelaAberta*>();
        QCOMPARE(aberta->argumentos().toByteArray(), QByteArray("bytes"));
        QVERIFY(aberta->fadeIn());
        if (fechada)
            n.fechar(QStringLiteral("recorte"));
        else
            n.substituir(Tela::Home);
        // The coroutine has to finish in both rows: a replaced screen ends the wait with an
        // invalid QVariant and does not leave its opener suspended.
        QCOMPARE(awaitTask(std::move(corte), 5000), esperado);
    }

    // The start again replaces whatever is open with the screen the pairing check names.
    void inicio_data() {
        QTest::addColumn<QList<Tela>>("abertas");
        QTest::addColumn<Tela>("verificada");
        QTest::newRow("sem vinculação, do menu")
            << QList<Tela>{Tela::Home, Tela::Autenticacao, Tela::Configuracao} << Tela::Vinculacao;
        QTest::newRow("pareado, da vinculação") << QList<Tela>{Tela::Vinculacao} << Tela::Splash;
    }
    void inicio() {
        QFETCH(QList<Tela>, abertas);
        QFETCH(Tela, verificada);
        // The callback takes the place of the real pairing check, which verificacaoDoVinculo()
        // tests by itself.
        Navegador n([verificada] { return verificada; });
        // The first screen is placed by replacement and the others on top, so the menu row starts
        // three deep.
        n.substituir(abertas.first());
        for (qsizetype i = 1; i < abertas.size(); ++i)
            n.abrir(abertas.at(i));
        n.voltarAoInicio();
        // One screen is left, however many were open.
        QCOMPARE(n.pilha(), QList<Tela>{verificada});
    }

    // The first screen after the pairing check: the splash only for a stored pairing.
    void verificacaoDoVinculo_data() {
        QTest::addColumn<bool>("pareado");
        QTest::addColumn<Tela>("tela");
        QTest::newRow("pareado") << true << Tela::Splash;
        QTest::newRow("sem vinculação") << false << Tela::Vinculacao;
    }
    void verificacaoDoVinculo() {
        QFETCH(bool, pareado);
        QFETCH(Tela, tela);
        // Created before the service, so the row without a pairing does not find the one saved by
        // the row before.
        TempDataDir dados;
        auto service =
            std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>());
        if (pareado)
            VinculacaoBuilder().aplicativo(AplicativoEnum::velto).saveTo(*service);
        QCOMPARE(VinculacaoGuard(service).telaInicial(), tela);
    }
};

// No window or QML is created, so an application object without GUI is enough.
QTEST_GUILESS_MAIN(TestNavegador)
#include "tst_navegador.moc"
