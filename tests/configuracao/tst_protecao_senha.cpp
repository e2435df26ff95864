#include "await_task.h"
#include "configuracao/autenticacao/autenticacao_controller.h"
#include "configuracao/autenticacao/autenticacao_service.h"
#include "configuracao/autenticacao/protecao_senha.h"
#include "core/async.h"
#include "core/database_local.h"
#include "core/exception.h"
#include "core/vinculacao_repository_local.h"
#include "fake_dialogs.h"
#include "fake_navigator.h"
#include "produto/escolha_do_hub.h"
#include "produto/produto_exceptions.h"
#include "temp_data_dir.h"
#include "ui/servidor_config_dialog.h"
#include "vinculacao_builder.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

namespace {

// What one validar ended with, in words.
QCoro::Task<QString> resultado(ProtecaoSenha& p, QString senha, QString id,
                               ProtecaoSenha::Checagem checagem) {
    try {
        QCoro::Task<> t = p.validar(std::move(senha), std::move(id), std::move(checagem));
        co_await std::move(t);
        co_return QStringLiteral("aceita");
    } catch (const SenhaEmEsperaException& e) {
        co_return QStringLiteral("espera %1").arg(e.segundos());
    } catch (const SenhaEmVerificacaoException&) {
        co_return QStringLiteral("ocupada");
    } catch (const SenhaInvalidaException&) {
        co_return QStringLiteral("recusada");
    } catch (const std::exception& e) {
        co_return exceptionText(e);
    }
}

// A PostgreSQL server of an address typed at the kiosk: it refuses TLS and asks for the
// password in cleartext, recording every connection and whether a password arrived.
class PostgresFalso : public QObject {
public:
    QTcpServer servidor;
    int conexoes = 0;
    int inicios = 0;
    QByteArrayList senhas;

    PostgresFalso() {
        servidor.listen(QHostAddress::LocalHost);
        connect(&servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = servidor.nextPendingConnection()) {
                ++conexoes;
                auto* buffer = new QByteArray;
                connect(s, &QObject::destroyed, this, [buffer] { delete buffer; });
                connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] { ler(s, *buffer); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    quint16 porta() const { return servidor.serverPort(); }

private:
    void ler(QTcpSocket* s, QByteArray& b) {
        b += s->readAll();
        for (;;) {
            const bool inicio = !s->property("iniciado").toBool();
            const int cabecalho = inicio ? 0 : 1;
            if (b.size() < cabecalho + 4)
                return;
            const qint32 tamanho = qFromBigEndian<qint32>(b.constData() + cabecalho);
            if (tamanho < 4 || b.size() < cabecalho + tamanho)
                return;
            const QByteArray msg = b.left(cabecalho + tamanho);
            b.remove(0, cabecalho + tamanho);
            if (inicio) {
                const qint32 codigo = qFromBigEndian<qint32>(msg.constData() + 4);
                if (codigo == 80877103 || codigo == 80877104) {  // TLS / GSS request
                    s->write("N");
                    continue;
                }
                ++inicios;
                s->setProperty("iniciado", true);
                // AuthenticationCleartextPassword
                const char pedido[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
                s->write(pedido, sizeof pedido);
            } else if (msg.at(0) == 'p') {
                senhas << msg.mid(5);
                s->disconnectFromHost();
                return;
            }
        }
    }
};

// The "Reconfigurar servidor" dialog where staff type the given address and press
// "SALVAR": the real form's test and save.
class DialogoDigitado : public IServidorConfigDialog {
public:
    QString host, porta;
    std::shared_ptr<IDialogs> dialogs;
    TestadorConexao testador;
    int aberturas = 0;
    QCoro::Task<bool> configurar(VinculacaoStore*, OnSalvar onSalvar, bool, QString) override {
        ++aberturas;
        auto* c = new ServidorConfigController(host, porta, true, {}, std::move(onSalvar), dialogs,
                                               testador);
        bool fechou = false;
        QObject::connect(c, &ServidorConfigController::fechar, c,
                         [&fechou](bool) { fechou = true; });
        QCoro::Task<> salvar = c->salvarAsync();
        co_await std::move(salvar);
        c->deleteLater();
        co_return fechou;
    }
};

}  // namespace

// An ERP pairing (id "v1") whose stored local server is a port where nothing listens.
static std::shared_ptr<VinculacaoService> vinculacaoComServidorParado() {
    QTcpServer fechado;
    fechado.listen(QHostAddress::LocalHost);
    const QString portaMorta = QString::number(fechado.serverPort());
    fechado.close();
    auto vinculacao =
        std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>());
    VinculacaoBuilder()
        .aplicativo(AplicativoEnum::dorsa)
        .idVinculacao(QStringLiteral("v1"))
        .servidor(QStringLiteral("127.0.0.1"), portaMorta)
        .servidorLocal()
        .saveTo(*vinculacao);
    return vinculacao;
}

class TstProtecaoSenha : public QObject {
    Q_OBJECT

    QDateTime m_agora = QDateTime(QDate(2027, 1, 2), QTime(3, 0), Qt::UTC);
    ProtecaoSenha::Relogio relogio() {
        return [this] { return m_agora; };
    }
    static ProtecaoSenha::Checagem responde(QChar r) {
        return [r](QString) -> QCoro::Task<> {
            if (r == QLatin1Char('R'))
                throw SenhaInvalidaException();
            if (r == QLatin1Char('D'))
                throw Exception(QStringLiteral("could not connect to server"));
            co_return;
        };
    }

private Q_SLOTS:
    void initTestCase() { qputenv("TARVIO_ERP_DB_PASSWORD", "senha-do-erp"); }
    void cleanup() { DatabaseLocal::resetForTests(); }

    // Wrong passwords (R), accepted ones (A) and a server that cannot be reached (D, no
    // verifier: not a try), each made as soon as the wait before it allowed: the wait that
    // is left, and that it outlives a reopened database (a restart) and still checks nothing.
    void esperaCresceEPersiste_data() {
        QTest::addColumn<QString>("sequencia");
        QTest::addColumn<int>("espera");
        QTest::newRow("two wrong") << "RR" << 0;
        QTest::newRow("three wrong") << "RRR" << 30;
        QTest::newRow("four wrong") << "RRRR" << 60;
        QTest::newRow("five wrong") << "RRRRR" << 120;
        QTest::newRow("capped at an hour") << "RRRRRRRRRRRRRRR" << 3600;
        QTest::newRow("right resets") << "RRRRRA" << 0;
        QTest::newRow("right, then three wrong") << "RRRRRARRR" << 30;
        QTest::newRow("server down is no try") << "RRDD" << 0;
    }
    void esperaCresceEPersiste() {
        QFETCH(QString, sequencia);
        QFETCH(int, espera);
        TempDataDir dir;
        int feitas = 0;
        for (const QChar r : sequencia) {
            ProtecaoSenha p(relogio());
            m_agora = m_agora.addSecs(p.esperaRestanteS());
            ProtecaoSenha::Checagem c = [&feitas, r](QString s) {
                ++feitas;
                return responde(r)(s);
            };
            awaitTask(resultado(p, QStringLiteral("1234"), QString(), c));
        }
        QCOMPARE(feitas, sequencia.size());
        QCOMPARE(ProtecaoSenha(relogio()).esperaRestanteS(), espera);

        DatabaseLocal::resetForTests();
        ProtecaoSenha depois(relogio());
        QCOMPARE(depois.esperaRestanteS(), espera);
        const QString r =
            awaitTask(resultado(depois, QStringLiteral("9999"), QString(), responde('A')));
        QCOMPARE(r, espera ? QStringLiteral("espera %1").arg(espera) : QStringLiteral("aceita"));
        // A clock set back does not stretch the wait.
        m_agora = m_agora.addDays(-30);
        QCOMPARE(depois.esperaRestanteS(), espera ? espera : 0);
    }

    // While the server cannot be reached, the verifier of the last password it accepted,
    // under the same pairing, decides; it counts wrong passwords like the server; the
    // password is never stored as typed.
    void verificadorLocal_data() {
        QTest::addColumn<QString>("aceitaAntes");  // empty: none accepted yet
        QTest::addColumn<QString>("idAgora");
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<QString>("esperado");
        const QString semVerificador = SemVerificadorException().message();
        QTest::newRow("same password") << "4321"
                                       << "v1"
                                       << "4321"
                                       << "aceita";
        QTest::newRow("other password") << "4321"
                                        << "v1"
                                        << "1111"
                                        << "recusada";
        QTest::newRow("another pairing") << "4321"
                                         << "v2"
                                         << "4321" << semVerificador;
        QTest::newRow("none yet") << ""
                                  << "v1"
                                  << "4321" << semVerificador;
    }
    void verificadorLocal() {
        QFETCH(QString, aceitaAntes);
        QFETCH(QString, idAgora);
        QFETCH(QString, digitada);
        QFETCH(QString, esperado);
        TempDataDir dir;
        ProtecaoSenha p(relogio());
        if (!aceitaAntes.isEmpty()) {
            QCOMPARE(awaitTask(resultado(p, aceitaAntes, QStringLiteral("v1"), responde('A'))),
                     QStringLiteral("aceita"));
            QFile f(DatabaseLocal().getPath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(!f.readAll().contains(aceitaAntes.toUtf8()));
            QCOMPARE(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                     QFileDevice::Permissions());
        }
        QCOMPARE(awaitTask(resultado(p, digitada, idAgora, responde('D'))), esperado);
        if (esperado == QLatin1String("recusada")) {
            for (int i = 0; i < 2; ++i)
                awaitTask(resultado(p, digitada, idAgora, responde('D')));
            QCOMPARE(p.esperaRestanteS(), ProtecaoSenha::primeiraEsperaS);
        }
    }

    // One check at a time: a second one while the first is under way checks nothing.
    void umaDeCadaVez() {
        TempDataDir dir;
        ProtecaoSenha p(relogio());
        int feitas = 0;
        ProtecaoSenha::Checagem lenta = [&feitas](QString) -> QCoro::Task<> {
            ++feitas;
            QCoro::Task<> pausa = sleepFor(200);
            co_await std::move(pausa);
            throw SenhaInvalidaException();
        };
        QCoro::Task<QString> primeira = resultado(p, QStringLiteral("1111"), QString(), lenta);
        QCOMPARE(awaitTask(resultado(p, QStringLiteral("2222"), QString(), lenta)),
                 QStringLiteral("ocupada"));
        QCOMPARE(awaitTask(std::move(primeira)), QStringLiteral("recusada"));
        QCOMPARE(feitas, 1);
    }

    // The store's server is down and someone types a new address (a server of theirs that
    // asks for the password in cleartext) at the kiosk: without a proven settings password
    // the typed address is never even connected to; with one, the address dialog opens and
    // tests it. Through the real password screen controller, service and source.
    void enderecoDigitadoSoDepoisDaSenha_data() {
        QTest::addColumn<QString>("aceitaAntes");
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<bool>("abreDialogo");
        QTest::newRow("no password proven yet") << ""
                                                << "4321" << false;
        QTest::newRow("wrong password") << "4321"
                                        << "1111" << false;
        QTest::newRow("password proven") << "4321"
                                         << "4321" << true;
    }
    void enderecoDigitadoSoDepoisDaSenha() {
        QFETCH(QString, aceitaAntes);
        QFETCH(QString, digitada);
        QFETCH(bool, abreDialogo);
        TempDataDir dir;
        PostgresFalso falso;
        QVERIFY(falso.servidor.isListening());
        // The stored server: a port where nothing listens.
        const auto vinculacao = vinculacaoComServidorParado();
        if (!aceitaAntes.isEmpty()) {
            ProtecaoSenha p;
            QCOMPARE(awaitTask(resultado(p, aceitaAntes, QStringLiteral("v1"), responde('A'))),
                     QStringLiteral("aceita"));
        }
        auto fonte = std::make_shared<EscolhaDoHub>(vinculacao);
        auto dialogs = std::make_shared<FakeDialogs>();
        dialogs->answer = true;
        auto navigator = std::make_shared<FakeNavigator>();
        auto dialogo = std::make_shared<DialogoDigitado>();
        dialogo->host = QStringLiteral("127.0.0.1");
        dialogo->porta = QString::number(falso.porta());
        dialogo->dialogs = dialogs;
        dialogo->testador = testadorDaFonte(fonte);
        AutenticacaoController c(std::make_shared<AutenticacaoService>(fonte, vinculacao),
                                 vinculacao, navigator, dialogs);
        c.definirReconfiguracao(testadorDaFonte(fonte), dialogo);
        for (const QChar d : digitada)
            c.digitarSenha(QString(d));
        QTRY_VERIFY_WITH_TIMEOUT(c.senha().isEmpty() || !navigator->navigated().isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!ProtecaoSenha::emVerificacao(), 20000);
        QCOMPARE(dialogo->aberturas, abreDialogo ? 1 : 0);
        if (!abreDialogo) {
            QCOMPARE(falso.conexoes, 0);
            QVERIFY(falso.senhas.isEmpty());
        }
        if (aceitaAntes.isEmpty()) {
            // No password can be proven: the way to a new address is a new pairing, offered
            // and, once confirmed, taken (the pairing screen comes next).
            QTRY_COMPARE(dialogs->questions().size(), 1);
            QVERIFY(dialogs->questions().first().startsWith(SemVerificadorException().message()));
            QTRY_COMPARE(navigator->navigated(), QStringList{FakeNavigator::inicio});
            QVERIFY(!vinculacao->getFirst());
        } else if (!abreDialogo) {
            QVERIFY(navigator->navigated().isEmpty());
            QVERIFY(dialogs->questions().isEmpty());
        } else {
            // Staff proved themselves: the typed address is tested.
            QTRY_VERIFY_WITH_TIMEOUT(falso.inicios > 0, 20000);
        }
    }

    // The offer to pair again, left unanswered, goes with the password screen (its
    // time-out): it never stays over the price-check screen for a shopper to take.
    void ofertaDeVincularSaiComATela() {
        TempDataDir dir;
        const auto vinculacao = vinculacaoComServidorParado();
        auto fonte = std::make_shared<EscolhaDoHub>(vinculacao);
        auto dialogs = std::make_shared<FakeDialogs>();
        dialogs->holdConfirms = true;
        auto navigator = std::make_shared<FakeNavigator>();
        {
            AutenticacaoController c(std::make_shared<AutenticacaoService>(fonte, vinculacao),
                                     vinculacao, navigator, dialogs);
            for (const QChar d : QStringLiteral("4321"))
                c.digitarSenha(QString(d));
            QTRY_COMPARE_WITH_TIMEOUT(dialogs->openCount(), 1, 20000);
            QVERIFY(dialogs->questions().first().startsWith(SemVerificadorException().message()));
        }
        QTRY_COMPARE(dialogs->openCount(), 0);
        QTest::qWait(50);
        QVERIFY(navigator->navigated().isEmpty());
        QVERIFY(vinculacao->getFirst().has_value());
    }
};

QTEST_MAIN(TstProtecaoSenha)
#include "tst_protecao_senha.moc"
