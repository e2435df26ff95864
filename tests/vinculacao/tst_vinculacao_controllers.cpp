/*
 * Checks the pairing screen, the storing of a received pairing and the screen that edits or
 * removes it. VinculacaoController runs on a fake service for its own logic, and on the real
 * ApiVinculacao with ServidorCru where broken connections matter. VinculacaoRecebida and
 * EmpresaVinculadaController work on the real local storage, so those tests create a TempDataDir
 * before anything is stored or read. Controller calls start work that may finish later, so
 * outcomes are polled, and what was saved is read back through a separate service instance.
 */
#include "await_task.h"
#include "core/exception.h"
#include "fake_dialogs.h"
#include "fake_navigator.h"
#include "fakes.h"
#include "servidor_cru.h"
#include "temp_data_dir.h"
#include "vinculacao/empresa_vinculada_controller.h"
#include "vinculacao/vinculacao_controller.h"
#include "vinculacao/vinculacao_recebida.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
DadosAplicativo dados(AplicativoEnum aplicativo, std::optional<QVariantMap> detalhes) {
    DadosAplicativo d;
    d.idVinculacaoAplicativo = QStringLiteral("77");
    d.cpfCnpj = QStringLiteral("11444777000161");
    d.nomeEmpresa = QStringLiteral("Mercado Bom Preço");
    d.idCliente = 4321;
    d.aplicativo = aplicativo;
    d.host = QStringLiteral("10.0.0.5");
    d.porta = QStringLiteral("5432");
    d.detalhes = std::move(detalhes);
    return d;
}

// Builds a new service and repository on each call, so what a test reads back has not passed
// through the instance the controller holds.
std::shared_ptr<IVinculacaoService> servico() {
    return std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>());
}

// Stores a velto pairing by the same conversion the program uses. The flag decides whether saving
// later requires a connection test. The returned model carries the id to compare with.
VinculacaoModel armazenar(bool servidorLocal) {
    VinculacaoModel m = VinculacaoRecebida::paraModelo(
        BaseModel::novo(),
        dados(AplicativoEnum::velto,
              QVariantMap{{"NomeAplicativo", "Velto"}, {"ServidorLocal", servidorLocal}}));
    return servico()->saveOrUpdate(m);
}
}  // namespace

class TstVinculacaoControllers : public QObject {
    Q_OBJECT

    struct Pagina {
        // The controller takes ownership through the unique_ptr below. This plain pointer stays
        // behind to steer the fake and is valid only while the controller lives.
        FakeApiVinculacao* api = new FakeApiVinculacao;
        std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
        std::unique_ptr<VinculacaoController> controller;
        Pagina() {
            controller = std::make_unique<VinculacaoController>(
                std::unique_ptr<IApiVinculacao>(api), nullptr, dialogs);
        }
        QStringList erros() const { return dialogs->errors(); }
    };

    struct Empresa {
        std::shared_ptr<FakeNavigator> navigator = std::make_shared<FakeNavigator>();
        std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
        // Each connection test adds the host and port it was given, so the size also tells whether
        // a test ran at all.
        QList<std::pair<std::optional<QString>, std::optional<QString>>> testes;
        std::optional<bool> resposta = true;  // none: the test fails
        QList<VinculacaoModel> eventos;
        // Declared last so that it is destroyed first: its callbacks write to the lists and fakes
        // above, which must still exist at that point.
        std::unique_ptr<EmpresaVinculadaController> controller;

        Empresa() {
            // Takes host and port by value because a coroutine may outlive its call. The answer is
            // read when the test runs, so a case can change resposta after the controller is
            // built.
            auto testador = [this](std::optional<QString> host,
                                   std::optional<QString> porta) -> QCoro::Task<bool> {
                testes << std::make_pair(host, porta);
                // The exception is kept in the task and reaches the controller when it awaits the
                // result, as a failing server test would.
                if (!resposta)
                    throw Exception(QStringLiteral("Servidor desligado"));
                co_return *resposta;
            };
            controller = std::make_unique<EmpresaVinculadaController>(
                servico(), testador, [this](const VinculacaoModel& v) { eventos << v; }, navigator,
                dialogs);
        }
        void carregar() { awaitTask(controller->carregarAsync()); }
    };

private Q_SLOTS:
    // The version is global to the application. empresaCarrega expects the controller to report
    // this value.
    void initTestCase() { QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3")); }

    void submissao_data() {
        QTest::addColumn<QString>("documento");
        // The text shown under the field. An empty one marks the document as valid, and the test
        // derives the expected number of calls and the stage from it.
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("vazio") << ""
                               << "Campo obrigatório";
        QTest::newRow("só espaços") << "   "
                                    << "Campo obrigatório";
        // The valid CPF of the later row with its last check digit changed from 5 to 6.
        QTest::newRow("cpf inválido") << "529.982.247-26"
                                      << "CPF/CNPJ inválido";
        // 12 digits, which fits neither a CPF (11) nor a CNPJ (14).
        QTest::newRow("12 dígitos") << "52.998.224/7251"
                                    << "CPF/CNPJ inválido";
        // All zeros satisfies the check-digit arithmetic, since every weighted sum is 0, so it
        // takes a rule of its own to refuse it.
        QTest::newRow("cnpj zerado") << "00.000.000/0000-00"
                                     << "CPF/CNPJ inválido";
        QTest::newRow("cpf válido") << "529.982.247-25"
                                    << "";
        QTest::newRow("cnpj válido") << "11.444.777/0001-61"
                                     << "";
    }
    void submissao() {
        QFETCH(QString, documento);
        QFETCH(QString, mensagem);
        Pagina p;
        QCOMPARE(p.controller->validar(documento), mensagem);

        // Called for invalid documents too: the controller has to check by itself and not rely on
        // the page having called validar.
        p.controller->vincular(documento);

        const bool valido = mensagem.isEmpty();
        // For an invalid document the expected 0 holds at once, so this waits only in the valid
        // rows.
        QTRY_COMPARE(p.api->chamadas(), valido ? 1 : 0);
        QCOMPARE(p.controller->etapa(), valido ? 2 : 1);
        if (valido) {
            QCOMPARE(p.api->ultimoDocumento(), documento);  // as typed, mask included
            QCOMPARE(p.controller->carregando(), false);
            // Stage 2: a new submission does nothing.
            p.controller->vincular(documento);
            QCOMPARE(p.api->chamadas(), 1);
        }
    }

    void falhaVoltaAoDocumento() {
        Pagina p;
        // Has to be set before the request, because the fake decides the outcome when it is
        // called.
        p.api->falha = QStringLiteral("Não foi possível conectar ao servidor.");
        p.controller->vincular(QStringLiteral("529.982.247-25"));
        QTRY_COMPARE(p.erros().size(), 1);
        QCOMPARE(p.erros().at(0), QStringLiteral("Não foi possível conectar ao servidor."));
        QCOMPARE(p.controller->etapa(), 1);
        QCOMPARE(p.controller->carregando(), false);
        // The typed text survives the failure, mask included, so the user can try again without
        // typing it anew.
        QCOMPARE(p.controller->documento(), QStringLiteral("529.982.247-25"));
    }

    // The service accepts the connection and then misbehaves. The screen shows why
    // (through the error dialog, as any failure of the request) and comes back to the
    // document entry; asking again reaches the service anew.
    void servicoHostil_data() {
        // Raw bytes, so that rows can send frames a proper WebSocket server would refuse to
        // produce. An empty value means that the service stays silent after the handshake.
        QTest::addColumn<QByteArray>("quadros");  // written right after the handshake
        QTest::addColumn<bool>("fecha");          // then the TCP connection is closed
        QTest::addColumn<bool>("fechaNaEtapa2");  // closed once the code is on screen
        QTest::addColumn<QString>("motivo");
        const QString antesDoCodigo =
            QStringLiteral("a conexão foi encerrada antes de o serviço enviar o código");
        // Nothing arrives and nothing closes, so only the client's own time limit can end the
        // wait. That is why the reason differs from the rows in which the connection ends.
        QTest::newRow("mudo após o handshake")
            << QByteArray() << false << false << "nenhum código recebido do serviço";
        QTest::newRow("fecha após o handshake") << QByteArray() << true << false << antesDoCodigo;
        // The length is passed explicitly because the data contains a zero byte, at which a plain
        // C string would end.
        QTest::newRow("quadro de fechamento")
            << QByteArray("\x88\x00", 2) << false << false << antesDoCodigo;
        QTest::newRow("texto em UTF-8 inválido")
            << QByteArray("\x81\x02\xC3\x28", 4) << false << false << antesDoCodigo;
        // Only the header is sent and no payload follows. The client has to refuse on the
        // announced size; if it waited for the data, the reason would be the time limit of the
        // first row instead.
        QTest::newRow("quadro anunciando 1 GiB")
            << ServidorCru::cabecalho(0x1, quint64(1) << 30) << false << false << antesDoCodigo;
        // A code was delivered, so the request has already succeeded, and the loss arrives by the
        // later route with a different reason.
        QTest::newRow("fecha com o código na tela")
            << ServidorCru::quadroCodigo(QStringLiteral("ABC123")) << false << true
            << "a conexão foi encerrada antes da vinculação";
    }
    void servicoHostil() {
        QFETCH(QByteArray, quadros);
        QFETCH(bool, fecha);
        QFETCH(bool, fechaNaEtapa2);
        QFETCH(QString, motivo);
        ServidorCru servidor;
        servidor.aoConectar = [&](QTcpSocket* s, int conexao) {
            // conexao counts from 0, so only the first connection misbehaves. Every later one gets
            // a good code, which lets the same server prove that recovery works.
            if (conexao > 0) {
                s->write(ServidorCru::quadroCodigo(QStringLiteral("NOVO42")));
                return;
            }
            s->write(quadros);
            if (fecha)
                s->disconnectFromHost();
        };
        qputenv("TARVIO_PAIRING_URL", servidor.url().toUtf8());
        auto dialogs = std::make_shared<FakeDialogs>();
        // The real client with a 300 ms limit, so the silent row fails quickly.
        VinculacaoController controller(std::make_unique<ApiVinculacao>(300ms), nullptr, dialogs);

        controller.vincular(QStringLiteral("529.982.247-25"));
        // The close must wait until the code is on screen. Sent earlier, it could be taken for a
        // failure of the request itself.
        if (fechaNaEtapa2) {
            QTRY_COMPARE(controller.etapa(), 2);
            QCOMPARE(controller.codigo(), QStringLiteral("ABC123"));
            servidor.clientes[0]->disconnectFromHost();
        }

        QTRY_COMPARE(dialogs->errors().size(), 1);
        // Both routes, the failed request and the later loss, show the same opening, so one
        // expectation serves all rows.
        const QString esperado = QStringLiteral("Erro ao buscar código: ") + motivo;
        QVERIFY2(dialogs->errors().at(0).startsWith(esperado), qPrintable(dialogs->errors().at(0)));
        QCOMPARE(controller.etapa(), 1);
        QCOMPARE(controller.carregando(), false);

        controller.vincular(QStringLiteral("529.982.247-25"));
        QTRY_COMPARE(controller.etapa(), 2);
        QCOMPARE(controller.codigo(), QStringLiteral("NOVO42"));
        // The second attempt opened a connection of its own, and the dialog count below shows that
        // the recovery raised no further error.
        QCOMPARE(servidor.clientes.size(), 2);
        QCOMPARE(dialogs->errors().size(), 1);
    }

    // A flapping service: each drop of the connection with the code on screen replaces the
    // dialog shown instead of adding one; Enter under an open dialog asks nothing; the
    // dialog goes with the screen.
    void umDialogoDeErroPorVez() {
        ServidorCru servidor;
        servidor.aoConectar = [](QTcpSocket* s, int conexao) {
            s->write(ServidorCru::quadroCodigo(QStringLiteral("COD%1").arg(conexao)));
        };
        qputenv("TARVIO_PAIRING_URL", servidor.url().toUtf8());
        auto dialogs = std::make_shared<FakeDialogs>();
        // Keeps each error dialog open until the test closes it. Otherwise there would be no
        // moment at which to submit under an open dialog.
        dialogs->holdErrors = true;
        auto controller = std::make_unique<VinculacaoController>(
            std::make_unique<ApiVinculacao>(2000ms), nullptr, dialogs);
        const QString documento = QStringLiteral("529.982.247-25");

        // Round 0 connects and is dropped, which opens the first dialog. In rounds 1 and 2 the
        // first submission is ignored, so the server still has 1 and then 2 connections. After the
        // dialog closes the second submission goes through and makes it 2 and then 3.
        for (int queda = 0; queda < 3; ++queda) {
            controller->vincular(documento);
            if (queda > 0) {
                // Enter under the open dialog starts nothing.
                QCOMPARE(servidor.clientes.size(), queda);
                dialogs->closeError();
                // Closing the dialog reaches the controller through the event loop. A submission
                // before that would still be ignored.
                QTRY_VERIFY(!controller->erroAberto());
                controller->vincular(documento);
            }
            QTRY_COMPARE(controller->etapa(), 2);
            // The round number plus one: each round adds exactly one connection, so the ignored
            // submission left none behind.
            QCOMPARE(servidor.clientes.size(), queda + 1);
            servidor.clientes.last()->disconnectFromHost();
            QTRY_VERIFY(controller->erroAberto());
            QCOMPARE(controller->etapa(), 1);
        }
        // Three drops, three dialogs, one at a time; the last one goes with the screen.
        const QList<ErrorDialogOptions> opcoes = dialogs->errorOptions();
        QCOMPARE(opcoes.size(), 3);
        QVERIFY(dialogs->isOpen());
        // Destroying the controller stands for leaving the screen. The closer is triggered at
        // once, while the dialog itself goes away a little later, so only the second check is
        // polled.
        controller.reset();
        QVERIFY(opcoes.last().closer->closed());
        QTRY_VERIFY(!dialogs->isOpen());
    }

    void renovacao() {
        Pagina p;
        p.controller->vincular(QStringLiteral("529.982.247-25"));
        QTRY_COMPARE(p.controller->etapa(), 2);
        // Takes no document: the controller has to reuse the one from the first request, and the
        // stage stays at 2 so that the screen does not jump back.
        p.controller->renovar();
        QTRY_COMPARE(p.api->chamadas(), 2);
        QCOMPARE(p.controller->etapa(), 2);

        // A failed renewal is not shown, and the document entry comes back.
        p.api->falha = QStringLiteral("Tempo de conexão excedido.");
        p.controller->renovar();
        QTRY_COMPARE(p.controller->etapa(), 1);
        // Unlike a failed first request, a failed renewal opens no dialog. The return to stage 1
        // is the only sign of it.
        QVERIFY(p.erros().isEmpty());
    }

    void codigoEContagem() {
        Pagina p;
        QSignalSpy codigo(p.controller.get(), &VinculacaoController::codigoChanged);
        QSignalSpy expiracao(p.controller.get(), &VinculacaoController::dataExpiracaoChanged);
        p.controller->vincular(QStringLiteral("529.982.247-25"));
        // The fake can hand over a code only after the request has given it the callbacks.
        QTRY_COMPARE(p.api->chamadas(), 1);

        p.api->enviarCodigo(QStringLiteral("X1Y2"), -30);  // already expired
        QCOMPARE(p.controller->codigo(), QStringLiteral("X1Y2"));
        // An expiry 30 seconds in the past gives 1, not a negative number: the countdown never
        // starts below one second.
        QCOMPARE(p.controller->duration(), 1);
        QCOMPARE(codigo.size(), 1);

        // The text is equal, so codigoChanged must not fire again, but the new expiry must still
        // be announced. That makes one code signal and two expiry signals.
        p.api->enviarCodigo(QStringLiteral("X1Y2"), 90);  // same text: no restart
        QCOMPARE(codigo.size(), 1);
        QCOMPARE(expiracao.size(), 2);
        // One second of slack, because the clock may tick between the sending and the reading.
        QVERIFY(p.controller->duration() >= 89 && p.controller->duration() <= 90);
    }

    void paraModelo_data() {
        QTest::addColumn<int>("aplicativo");
        QTest::addColumn<QVariantMap>("detalhes");
        QTest::addColumn<bool>("servidorLocal");
        const QVariantMap nome{{"NomeAplicativo", "Sistema"}};
        // Three copies of the same details, differing only in ServidorLocal: true, false, and the
        // text "true". The unchanged map covers the missing key.
        QVariantMap sim = nome, nao = nome, texto = nome;
        sim["ServidorLocal"] = true;
        nao["ServidorLocal"] = false;
        texto["ServidorLocal"] = "true";
        // This application is local by definition, so even an explicit false is overridden.
        QTest::newRow("dorsa sempre local") << 1 << nao << true;
        QTest::newRow("dorsa sem a chave") << 1 << nome << true;
        QTest::newRow("velto local") << 2 << sim << true;
        QTest::newRow("velto na nuvem") << 2 << nao << false;
        QTest::newRow("velto sem a chave") << 2 << nome << false;
        // Only a real boolean counts. A QVariant would convert the text "true" to true, so the
        // conversion has to check the type and not merely call toBool.
        QTest::newRow("velto com texto") << 2 << texto << false;
        QTest::newRow("demonstração") << 3 << nome << false;
    }
    void paraModelo() {
        QFETCH(int, aplicativo);
        QFETCH(QVariantMap, detalhes);
        QFETCH(bool, servidorLocal);
        const BaseModel base = BaseModel::novo();
        const VinculacaoModel m = VinculacaoRecebida::paraModelo(
            base, dados(Aplicativo::getByValue(aplicativo), detalhes));
        QCOMPARE(m.servidorLocal, servidorLocal);
        QCOMPARE(m.nomeAplicativo, QStringLiteral("Sistema"));
        // The base is passed through unchanged, so the caller decides the identity of the record.
        QCOMPARE(m.base.id, base.id);
        QCOMPARE(m.dadosAplicativo.nomeEmpresa, QStringLiteral("Mercado Bom Preço"));
    }

    void paraModeloSemNome() {
        // Details missing altogether and details present but empty are separate paths, and both
        // must throw, because the model needs a NomeAplicativo.
        for (const auto& detalhes :
             {std::optional<QVariantMap>(), std::optional<QVariantMap>(QVariantMap{})}) {
            QVERIFY_THROWS_EXCEPTION(
                Exception, VinculacaoRecebida::paraModelo(BaseModel::novo(),
                                                          dados(AplicativoEnum::velto, detalhes)));
        }
    }

    // The received pairing is stored, reported, and the kiosk goes to "/" afterwards.
    void salvarVinculacao() {
        TempDataDir dir;
        auto navigator = std::make_shared<FakeNavigator>();
        QList<VinculacaoModel> eventos;
        VinculacaoRecebida recebida(
            servico(), navigator, [&](const VinculacaoModel& v) { eventos << v; }, 20);
        // Awaits the whole sequence, so the stored record, the event and the navigation can be
        // checked without polling.
        awaitTask(recebida.salvar(
            dados(AplicativoEnum::dorsa, QVariantMap{{"NomeAplicativo", "Dorsa ERP"}})));

        const auto salvo = servico()->getFirst();
        QVERIFY(salvo);
        QCOMPARE(salvo->nomeAplicativo, QStringLiteral("Dorsa ERP"));
        // The details hold no ServidorLocal key; the value follows from the application alone.
        QVERIFY(salvo->servidorLocal);
        QCOMPARE(salvo->dadosAplicativo.idCliente, 4321);
        QCOMPARE(eventos.size(), 1);
        // Listeners receive the record as it was stored, with the same id, so they can look it up
        // afterwards.
        QCOMPARE(eventos[0].base.id, salvo->base.id);
        QVERIFY(eventos[0].base.dataHoraCriado.has_value());
        QCOMPARE(navigator->navigated(), QStringList{FakeNavigator::inicio});
    }

    void salvarSemNomeNaoNavega() {
        TempDataDir dir;
        auto navigator = std::make_shared<FakeNavigator>();
        // No event callback is given. The pairing is refused before one would be needed.
        VinculacaoRecebida recebida(servico(), navigator, {}, 0);
        // The error surfaces when the task is awaited, and it has to come before the storing and
        // the navigation, so that a failed pairing leaves no half-finished state.
        QVERIFY_THROWS_EXCEPTION(
            Exception, awaitTask(recebida.salvar(dados(AplicativoEnum::velto, QVariantMap{}))));
        QVERIFY(!servico()->getFirst());
        QVERIFY(navigator->navigated().isEmpty());
    }

    void empresaCarrega() {
        TempDataDir dir;
        // Stored before the controller is built, so loading finds a record.
        const VinculacaoModel m = armazenar(true);
        Empresa e;
        QSignalSpy carregado(e.controller.get(), &EmpresaVinculadaController::carregado);
        e.controller->carregar();
        QTRY_COMPARE(carregado.size(), 1);
        QCOMPARE(e.controller->vinculacao()->nomeEmpresa(), QStringLiteral("Mercado Bom Preço"));
        QCOMPARE(e.controller->vinculacao()->base().id, m.base.id);
        QCOMPARE(e.controller->vinculacao()->host(), QStringLiteral("10.0.0.5"));
        QCOMPARE(e.controller->version(), QStringLiteral("1.2.3"));
        QCOMPARE(e.controller->loading(), false);
    }

    void empresaTestaConexao_data() {
        // An int carries the three outcomes in one column; the test below turns it into the
        // optional that the fake tester understands.
        QTest::addColumn<int>("resposta");  // 1 true, 0 false, -1 failure
        QTest::addColumn<QString>("erro");
        QTest::addColumn<QString>("sucesso");
        QTest::newRow("responde") << 1 << ""
                                  << "Conexão realizada com sucesso.";
        QTest::newRow("não responde") << 0 << "Não foi possível conectar ao servidor."
                                      << "";
        // A failure adds its cause on a second line, while a plain negative answer has no cause to
        // show.
        QTest::newRow("falha") << -1
                               << "Não foi possível conectar ao servidor.\nErro: Servidor desligado"
                               << "";
    }
    void empresaTestaConexao() {
        QFETCH(int, resposta);
        QFETCH(QString, erro);
        QFETCH(QString, sucesso);
        TempDataDir dir;
        armazenar(true);
        Empresa e;
        e.carregar();
        // -1 becomes an empty optional, which makes the tester throw; 1 and 0 become true and
        // false.
        e.resposta = resposta < 0 ? std::nullopt : std::optional<bool>(resposta == 1);

        // The values being edited are tested, not the stored ones.
        e.controller->vinculacao()->setHost(QStringLiteral("192.168.1.20"));
        e.controller->vinculacao()->setPorta(QStringLiteral("9090"));
        e.controller->testar();

        // The sum waits for whichever dialog comes and would fail if both were shown.
        QTRY_COMPARE(e.dialogs->errors().size() + e.dialogs->successes().size(), 1);
        // value(0) yields an empty text when the list is empty, which matches the empty column for
        // the dialog that must not appear.
        QCOMPARE(e.dialogs->errors().value(0), erro);
        QCOMPARE(e.dialogs->successes().value(0), sucesso);
        QCOMPARE(e.testes.size(), 1);
        QCOMPARE(e.testes[0].first, std::optional<QString>("192.168.1.20"));
        QCOMPARE(e.testes[0].second, std::optional<QString>("9090"));
        QCOMPARE(e.controller->testandoConexao(), false);
        // Testing the connection must not save anything: the stored host is still the original
        // one.
        QCOMPARE(servico()->getFirst()->dadosAplicativo.host, std::optional<QString>("10.0.0.5"));
    }

    // An empty server or port field: nothing is tested or saved (the page shows the
    // required-field message under it).
    void empresaCamposVazios() {
        TempDataDir dir;
        armazenar(true);
        Empresa e;
        e.carregar();
        // Blanks only, which must count as empty just as a field without text does.
        e.controller->vinculacao()->setPorta(QStringLiteral("  "));
        QVERIFY(!e.controller->camposPreenchidos());
        e.controller->testar();
        e.controller->salvar();
        QVERIFY(e.testes.isEmpty());
        QVERIFY(e.dialogs->errors().isEmpty() && e.dialogs->successes().isEmpty());
        // The stored port is untouched, so the refused save did not write the blanks.
        QCOMPARE(servico()->getFirst()->dadosAplicativo.porta, std::optional<QString>("5432"));
    }

    void empresaSalva_data() {
        QTest::addColumn<bool>("servidorLocal");
        QTest::addColumn<int>("resposta");  // 1 true, 0 false, -1 failure
        QTest::addColumn<bool>("salvo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("testes");
        QTest::newRow("local, responde")
            << true << 1 << true << "Configurações salvas com sucesso." << 1;
        // On a local server a save depends on the connection test: a negative answer or an
        // exception must leave the stored values as they were.
        QTest::newRow("local, não responde")
            << true << 0 << false
            << "Não foi possível salvar as configurações.Erro: Não foi possível conectar ao "
               "servidor."
            << 1;
        QTest::newRow("local, falha")
            << true << -1 << false
            << "Não foi possível salvar as configurações.Erro: Servidor desligado" << 1;
        // The tester would answer no, yet the save succeeds, because no test is made for a server
        // that is not local. The 0 in the last column confirms it.
        QTest::newRow("nuvem, sem teste")
            << false << 0 << true << "Configurações salvas com sucesso." << 0;
    }
    void empresaSalva() {
        QFETCH(bool, servidorLocal);
        QFETCH(int, resposta);
        QFETCH(bool, salvo);
        QFETCH(QString, mensagem);
        QFETCH(int, testes);
        TempDataDir dir;
        armazenar(servidorLocal);
        Empresa e;
        e.carregar();
        e.resposta = resposta < 0 ? std::nullopt : std::optional<bool>(resposta == 1);
        e.controller->vinculacao()->setHost(QStringLiteral("192.168.1.20"));

        e.controller->salvar();

        QTRY_COMPARE(e.dialogs->errors().size() + e.dialogs->successes().size(), 1);
        // Exactly one dialog is open at this point, so joining the two lists gives its text
        // whichever kind it is.
        QCOMPARE((e.dialogs->errors() + e.dialogs->successes()).first(), mensagem);
        QCOMPARE(e.testes.size(), testes);
        QCOMPARE(e.controller->salvando(), false);
        const auto lido = servico()->getFirst();
        // Read back from storage: the edited host when the save went through, the original one
        // when it did not.
        QCOMPARE(lido->dadosAplicativo.host,
                 std::optional<QString>(salvo ? "192.168.1.20" : "10.0.0.5"));
        // Saving updates the existing record. A second one would make getFirst ambiguous.
        QCOMPARE(servico()->getAll().size(), 1);
    }

    void empresaDesvincula_data() {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("VOLTAR") << false;
        QTest::newRow("DESVINCULAR") << true;
    }
    void empresaDesvincula() {
        QFETCH(bool, confirma);
        TempDataDir dir;
        const VinculacaoModel m = armazenar(false);
        Empresa e;
        e.carregar();
        // The fake dialog gives this answer to the question, so it has to be set before the
        // question is asked.
        e.dialogs->answer = confirma;

        e.controller->confirmarDesvincular();

        // The fake joins the question and the label of its confirming button. It is asked in both
        // rows, and only the answer differs.
        QTRY_COMPARE(e.dialogs->questions(),
                     QStringList{"Deseja mesmo desvincular? | DESVINCULAR"});
        if (confirma) {
            QTRY_COMPARE(e.navigator->navigated(), QStringList{FakeNavigator::inicio});
            QVERIFY(!servico()->getFirst());
            // The event carries the removed record in full. Listeners could not read it any more,
            // since storage is already empty.
            QCOMPARE(e.eventos.size(), 1);
            QCOMPARE(e.eventos[0].base.id, m.base.id);
            QCOMPARE(e.eventos[0].dadosAplicativo.idCliente, 4321);
        } else {
            // Declining leaves everything in place: no navigation, no event, and the record still
            // stored.
            QVERIFY(e.navigator->navigated().isEmpty());
            QVERIFY(servico()->getFirst());
            QVERIFY(e.eventos.isEmpty());
        }
    }
};

// Supplies main(). The .moc file included below has to follow the Q_OBJECT class defined in this
// source.
QTEST_MAIN(TstVinculacaoControllers)
#include "tst_vinculacao_controllers.moc"
