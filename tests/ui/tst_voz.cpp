#include "ui/voz.h"

#include <QSignalSpy>
#include <QTest>

// The engine search on its thread, on a machine that has no such engine: the kiosk never
// waits and ends up knowing there is no voice.
class TstVoz : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
