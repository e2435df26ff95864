#include "app/splash_controller.h"

#include "core/async.h"
#include "core/exception.h"
#include "core/stores.h"
#include "core/text_utils.h"
#include "core/vinculacao_repository_local.h"
#include "ui/navigator.h"

#include <QDebug>
#include <QQuickWindow>

SplashController::SplashController(std::shared_ptr<IVinculacaoService> vinculacaoService,
                                   std::shared_ptr<INavigator> navigator,
                                   std::shared_ptr<ITela> tela, TestadorConexao testador,
                                   QObject* parent)
    : QObject(parent),
      m_vinculacaoService(std::move(vinculacaoService)),
      m_navigator(std::move(navigator)),
      m_tela(std::move(tela)),
      m_testador(std::move(testador)) {
    m_paraHome.setSingleShot(true);
    m_paraHome.setInterval(esperaHomeMs);
    connect(&m_paraHome, &QTimer::timeout, this, [this] { m_navigator->substituir(Tela::Home); });
    m_novaTentativa.setSingleShot(true);
    connect(&m_novaTentativa, &QTimer::timeout, this, [this] { spawn(tentarServidor()); });
}

SplashController::~SplashController() = default;

void SplashController::setOpacity(qreal value) {
    if (qFuzzyCompare(m_opacity, value))
        return;
    m_opacity = value;
    Q_EMIT opacityChanged();
}

void SplashController::fadeInLogo() {
    QTimer::singleShot(atrasoLogoMs, this, [this] { setOpacity(1); });
}

void SplashController::carregar(QQuickItem* context) {
    spawn(carregarAsync(QPointer<QQuickItem>(context)));
}

QCoro::Task<> SplashController::carregarAsync(QPointer<QQuickItem> context) {
    QPointer<SplashController> self(this);
    co_await sleepFor(atrasoTelaCheiaMs);
    if (!self)
        co_return;
    m_tela->definirTelaCheia(context ? context->window() : nullptr, true);
    co_await m_tela->manterTelaLigada();
    if (!self)
        co_return;

    const std::optional<VinculacaoModel> vinculacao = m_vinculacaoService->getFirst();
    if (!self)
        co_return;
    if (vinculacao && vinculacao->servidorLocal) {
        // The price-check screen follows once the stored server answers.
        m_vinculacaoEmEspera = *vinculacao;
        m_tentativa = 0;
        spawn(tentarServidor());
        co_return;
    }
    m_paraHome.start();
}

void SplashController::reconfigurar() {
    m_navigator->abrir(Tela::Autenticacao);
}

QCoro::Task<> SplashController::tentarServidor() {
    QPointer<SplashController> self(this);
    const TestadorConexao testador = m_testador;
    const VinculacaoModel vinculacao = m_vinculacaoEmEspera;
    const std::optional<QString> host =
        textoOuNada(vinculacao.dadosAplicativo.host.value_or(QString()));
    const std::optional<QString> porta =
        textoOuNada(vinculacao.dadosAplicativo.porta.value_or(QString()));
    // Only the stored address is tried, for as long as it takes: nothing typed at the kiosk
    // is tested here, so no address reaches a credential without the settings password.
    // Between attempts a timer of this screen waits, not a task: nothing is left suspended
    // when the screen or the process ends.
    std::optional<QString> falha;
    try {
        // Tasks and their arguments are named: g++ 12 mishandles temporaries of an
        // awaited expression when the task fails.
        QCoro::Task<bool> teste = testador(host, porta);
        // Only a failure counts: a server that answers "no" is looked at by the
        // price-check screen, not here.
        co_await std::move(teste);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Servidor local sem resposta:" << exceptionText(e);
        falha = exceptionText(e).simplified();
    }
    if (!self)
        co_return;
    if (!falha) {
        if (m_aguardandoServidor) {
            m_aguardandoServidor = false;
            Q_EMIT aguardandoServidorChanged();
        }
        m_paraHome.start();
        co_return;
    }
    const QString endereco =
        host.value_or(QString()) + QLatin1Char(':') + porta.value_or(QString());
    m_mensagemServidor = QStringLiteral(
                             "Aguardando o servidor da loja (%1)...\nA consulta de preços abre "
                             "sozinha assim que ele responder.")
                             .arg(endereco);
    m_causaServidor = *falha;
    m_aguardandoServidor = true;
    Q_EMIT aguardandoServidorChanged();
    const int espera =
        m_esperasMs.isEmpty()
            ? 30000
            : m_esperasMs.at(std::min<qsizetype>(m_tentativa, m_esperasMs.size() - 1));
    ++m_tentativa;
    m_novaTentativa.start(espera);
}
