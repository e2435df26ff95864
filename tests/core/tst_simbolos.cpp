#include "core/exception.h"
#include "core/simbolos.h"

#include <QRegularExpression>
#include <QTest>
#include <cstdlib>

// A failure's stack trace names the executable's own functions, read from its symbol
// table: the C library alone names only exported symbols, which left a trace of bare
// offsets ("tst_simbolos(+0x1a2b)") that nobody at a store could read.
namespace {
[[gnu::noinline]] void falhaEmFuncaoConhecida(int profundidade) {
    if (profundidade > 0) {
        falhaEmFuncaoConhecida(profundidade - 1);
        // Keeps the call from becoming a jump, so each level has its own frame.
        asm volatile("");
        return;
    }
    throw DatabaseException(QStringLiteral("falha de teste"));
}
}  // namespace

class TstSimbolos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void traceNamesOwnFunctions() {
#if !defined(__linux__)
        QSKIP("the symbol table is read on Linux only");
#endif
        QString trace;
        try {
            falhaEmFuncaoConhecida(2);
        } catch (const Exception& e) {
            trace = e.stackTrace();
        }
        QVERIFY2(trace.count(QStringLiteral("falhaEmFuncaoConhecida(int)+0x")) >= 3,
                 qPrintable(trace));
        QVERIFY2(trace.contains(QStringLiteral("TstSimbolos::traceNamesOwnFunctions()")),
                 qPrintable(trace));
        // Frames are numbered from the failure up, one per line.
        QVERIFY2(trace.startsWith(QStringLiteral("#0 ")), qPrintable(trace));
    }

    // Addresses outside the executable's code are left to the C library's naming.
    void addressesOutsideTheExecutable() {
#if !defined(__linux__)
        QSKIP("the symbol table is read on Linux only");
#endif
        int local = 0;
        QVERIFY(Simbolos::nomeDoEndereco(&local).isEmpty());
        QVERIFY(Simbolos::nomeDoEndereco(reinterpret_cast<const void*>(&std::abort)).isEmpty());
        QVERIFY(Simbolos::nomeDoEndereco(nullptr).isEmpty());
        quintptr deslocamento = 99;
        const QByteArray nome = Simbolos::nomeDoEndereco(
            reinterpret_cast<const char*>(&falhaEmFuncaoConhecida) + 1, &deslocamento);
        QVERIFY2(nome.contains("falhaEmFuncaoConhecida"), nome.constData());
        QCOMPARE(deslocamento, quintptr(1));
    }

    // The name of the separate debug file of this very build.
    void buildId() {
#if !defined(__linux__)
        QSKIP("ELF only");
#endif
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{40}$"))
                     .match(Simbolos::buildId())
                     .hasMatch(),
                 qPrintable(Simbolos::buildId()));
    }
};

QTEST_GUILESS_MAIN(TstSimbolos)
#include "tst_simbolos.moc"
