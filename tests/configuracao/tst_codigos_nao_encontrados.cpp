/*
 * Exercises the controller behind the list of unknown codes against the real local table in a
 * temporary data directory, with fake dialogs and navigator around it. Tests register codes
 * through the repository first and then run the controller's tasks to their end with awaitTask, so
 * the assertions see finished work. The repository is shared with the controller, so a test can
 * read the table behind the controller's back, or make reading or clearing throw in the middle of
 * a scenario. The menu entry for this section is checked here too.
 */
#include "await_task.h"
#include "configuracao/menu/configuracao_controller.h"
#include "configuracao/nao_encontrados/codigos_nao_encontrados_controller.h"
#include "core/codigo_nao_encontrado_repository_local.h"
#include "core/exception.h"
#include "fake_dialogs.h"
#include "fake_navigator.h"
#include "temp_data_dir.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The real table, with a switch that makes reading or clearing fail.
class RepositorioQueFalha : public CodigoNaoEncontradoRepositoryLocal {
public:
    // Both start off and may be flipped between two awaited calls, so one controller can meet a
    // failure and then a good read.
    bool falharLeitura = false;
    bool falharLimpeza = false;
    QList<CodigoNaoEncontradoModel> listar() override {
        if (falharLeitura)
            throw DatabaseException(QStringLiteral("disco cheio"));
        return CodigoNaoEncontradoRepositoryLocal::listar();
    }
    void limpar() override {
        if (falharLimpeza)
            throw DatabaseException(QStringLiteral("banco travado"));
        // The qualified name calls the real deletion; without it this would call itself without
        // end.
        CodigoNaoEncontradoRepositoryLocal::limpar();
    }
};

// Flattens each row to "codigo | vezes | primeiraVez | ultimaVez", so that one comparison checks
// the contents and the order of the list together.
QStringList linhas(const CodigosNaoEncontradosController& c) {
    QStringList out;
    for (const QVariant& v : c.codigos()) {
        const QVariantMap m = v.toMap();
        out << m.value(QStringLiteral("codigo")).toString() + QStringLiteral(" | ") +
                   m.value(QStringLiteral("vezes")).toString() + QStringLiteral(" | ") +
                   m.value(QStringLiteral("primeiraVez")).toString() + QStringLiteral(" | ") +
                   m.value(QStringLiteral("ultimaVez")).toString();
    }
    return out;
}
}  // namespace

class TstCodigosNaoEncontrados : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TempDataDir> m_dir;
    std::shared_ptr<RepositorioQueFalha> m_repo;
    std::shared_ptr<FakeDialogs> m_dialogs;
    std::shared_ptr<FakeNavigator> m_nav;

    void registrar(const QString& codigo, int minuto) {
        // Day and hour are fixed and only the minute varies, so the expected texts can be
        // literals: minute 5 shows as 15/12/2026 14:05.
        m_repo->registrar(codigo, QDateTime(QDate(2026, 12, 15), QTime(14, minuto)));
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<TempDataDir>();
        // Has to come before the open. Qt Test also fails a test whose ignored message never
        // arrives, so a change of schema version must be carried into this text.
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        DatabaseLocal().open();
        m_repo = std::make_shared<RepositorioQueFalha>();
        m_dialogs = std::make_shared<FakeDialogs>();
        m_nav = std::make_shared<FakeNavigator>();
    }
    void cleanup() { m_dir.reset(); }

    void textos_data() {
        QTest::addColumn<int>("codigos");
        QTest::addColumn<int>("consultas");
        QTest::addColumn<QString>("total");
        // Zero takes the plural; only exactly 1 takes the singular, and codes and lookups are
        // inflected apart.
        QTest::newRow("empty") << 0 << 0 << "Total: 0 códigos em 0 consultas";
        QTest::newRow("one") << 1 << 1 << "Total: 1 código em 1 consulta";
        QTest::newRow("many") << 3 << 12 << "Total: 3 códigos em 12 consultas";
    }
    void textos() {
        QFETCH(int, codigos);
        QFETCH(int, consultas);
        QFETCH(QString, total);
        QCOMPARE(CodigosNaoEncontradosController::textoTotal(codigos, consultas), total);
        QCOMPARE(CodigosNaoEncontradosController::vezes(1), QStringLiteral("1 vez"));
        QCOMPARE(CodigosNaoEncontradosController::vezes(2), QStringLiteral("2 vezes"));
    }

    void listaMaisLidosPrimeiroELimpaSoConfirmando() {
        registrar(QStringLiteral("111"), 1);
        registrar(QStringLiteral("222"), 2);
        // The second reading of 222 raises its count to 2 and moves only its last time, from 14:02
        // to 14:05. It is registered after 111 yet expected before it, so the order comes from the
        // count and not from insertion.
        registrar(QStringLiteral("222"), 5);
        CodigosNaoEncontradosController c(m_repo, m_dialogs);
        QSignalSpy mudou(&c, &CodigosNaoEncontradosController::codigosChanged);
        awaitTask(c.iniciarAsync());
        QCOMPARE(linhas(c), QStringList({"222 | 2 vezes | 15/12/2026 14:02 | 15/12/2026 14:05",
                                         "111 | 1 vez | 15/12/2026 14:01 | 15/12/2026 14:01"}));
        QCOMPARE(c.total(), QStringLiteral("Total: 2 códigos em 3 consultas"));
        QVERIFY(c.erro().isEmpty());

        m_dialogs->answer = false;
        awaitTask(c.limparAsync());
        QCOMPARE(m_dialogs->questions(),
                 QStringList{"Deseja mesmo limpar a lista de códigos não encontrados? | LIMPAR"});
        QCOMPARE(c.totalCodigos(), 2);
        // The table is read directly as well: a refusal must leave both the shown list and the
        // stored rows alone.
        QCOMPARE(m_repo->listar().size(), 2);

        m_dialogs->answer = true;
        awaitTask(c.limparAsync());
        QCOMPARE(c.totalCodigos(), 0);
        // An emptied list has no total at all, unlike textoTotal(0, 0), which does give a
        // sentence.
        QCOMPARE(c.total(), QString());
        QVERIFY(m_repo->listar().isEmpty());
        QVERIFY(m_dialogs->errors().isEmpty());
        QVERIFY(mudou.size() >= 2);
    }

    // A code with a scale label's form (the labels switched off) is noted as one, and the
    // screen is told how many there are; a near miss is a code like any other.
    void etiquetasDeBalancaNotadas() {
        // The check digit fits: 2+1+3+0+1+9 = 16, plus 3 × (0+2+4+0+8+0) = 42, makes 58, and 2
        // brings it to 60. The next code ends in 3 and fails that sum; 7891000100103 passes it but
        // starts with 7.
        registrar(QStringLiteral("2012340018902"), 1);
        registrar(QStringLiteral("2012340018903"), 2);  // wrong check digit
        registrar(QStringLiteral("7891000100103"), 3);
        registrar(QStringLiteral("201234001890"), 4);  // 12 digits
        CodigosNaoEncontradosController c(m_repo, m_dialogs);
        awaitTask(c.iniciarAsync());
        QStringList notas;
        for (const QVariant& v : c.codigos())
            notas << v.toMap().value(QStringLiteral("codigo")).toString() + QStringLiteral(": ") +
                         v.toMap().value(QStringLiteral("nota")).toString();
        // Sorting takes the list's own order out of this test. A digit sorts before a colon, so
        // the 12-digit code lands after the two longer ones it is a prefix of.
        notas.sort();
        QCOMPARE(notas, QStringList({"2012340018902: parece etiqueta de balança",
                                     "2012340018903: ", "201234001890: ", "7891000100103: "}));
        QCOMPARE(c.etiquetasDeBalanca(), 1);
    }

    void falhas() {
        registrar(QStringLiteral("333"), 1);
        CodigosNaoEncontradosController c(m_repo, m_dialogs);
        m_repo->falharLeitura = true;
        awaitTask(c.iniciarAsync());
        QCOMPARE(c.erro(), QStringLiteral("Não foi possível ler a lista: disco cheio"));
        // The loading flag must go down on the failure path too, or the screen would seem to load
        // for ever.
        QVERIFY(!c.carregando());

        m_repo->falharLeitura = false;
        m_repo->falharLimpeza = true;
        m_dialogs->answer = true;
        awaitTask(c.limparAsync());
        // The list read afresh still holds the code, and the failure is said.
        QVERIFY(c.erro().isEmpty());
        QCOMPARE(c.totalCodigos(), 1);
        // A failed clearing is told in a dialog, while a failed reading goes to erro(); both
        // append the exception's own text.
        QCOMPARE(m_dialogs->errors(), QStringList{"Erro ao limpar a lista: banco travado"});
    }

    void entradaDoMenu() {
        ConfiguracaoController c(m_nav, m_dialogs, [](int) {});
        awaitTask(c.selecionarAsync(ConfiguracaoController::CodigosNaoEncontrados));
        // The section shows inside the menu: no screen change.
        QVERIFY(m_nav->navigated().isEmpty());
        QCOMPARE(c.indiceSelecionado(), int(ConfiguracaoController::CodigosNaoEncontrados));
    }
};

// The class is declared in a .cpp file, so its generated meta-object code has to be included at
// the end, after the class is complete.
QTEST_MAIN(TstCodigosNaoEncontrados)
#include "tst_codigos_nao_encontrados.moc"
