#include "app/splash_controller.h"

#include "core/async.h"
#include "core/exception.h"
#include "core/stores.h"
#include "core/text_utils.h"
#include "core/vinculacao_repository_local.h"
#include "modular/navigator.h"
#include "ui/servidor_config_dialog.h"

#include <QDebug>
#include <QQuickWindow>

namespace {
// The failure in its own words, without the "Exception: " of plain failures.
QString causa(const std::exception& e) {
    if (const auto* excecao = dynamic_cast<const Exception*>(&e))
        return excecao->message();
    return exceptionText(e);
}

}  // namespace

SplashController::SplashController(std::shared_ptr<IVinculacaoService> vinculacaoService,
                                   std::shared_ptr<INavigator> navigator,
                                   std::shared_ptr<ITela> tela, TestadorConexao testador,
                                   std::shared_ptr<IServidorConfigDialog> servidorConfig,
                                   QObject* parent)
    : QObject(parent),
      m_vinculacaoService(std::move(vinculacaoService)),
      m_navigator(std::move(navigator)),
      m_tela(std::move(tela)),
      m_testador(std::move(testador)),
      m_servidorConfig(std::move(servidorConfig)) {
    m_paraHome.setSingleShot(true);
    m_paraHome.setInterval(esperaHomeMs);
    connect(&m_paraHome, &QTimer::timeout, this,
            [this] { m_navigator->navigate(QStringLiteral("/home/")); });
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

    const std::optional<VinculacaoModel> vinculacao = co_await m_vinculacaoService->getFirst();
    if (!self)
        co_return;
    if (vinculacao && vinculacao->servidorLocal) {
        co_await verificarServidor(*vinculacao);
        if (!self)
            co_return;
    }
    m_paraHome.start();
}

QCoro::Task<> SplashController::verificarServidor(VinculacaoModel vinculacao) {
    QPointer<SplashController> self(this);
    QPointer<VinculacaoStore> store = VinculacaoStoreFactory::fromEntity(vinculacao, this);
    std::optional<QString> falha;
    try {
        // Tasks and their arguments are named: g++ 12 mishandles temporaries of an
        // awaited expression when the task fails.
        const TestadorConexao testador = m_testador;
        const std::optional<QString> host = textoOuNada(store->host());
        const std::optional<QString> porta = textoOuNada(store->porta());
        // Only a failure counts: a server that answers "no" is looked at by the price-check
        // screen, not here.
        QCoro::Task<bool> teste = testador(host, porta);
        co_await std::move(teste);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Servidor local sem resposta:" << exceptionText(e);
        falha = causa(e);
    }
    if (!self || !falha)
        co_return;

    // The dialog cannot be dismissed: the kiosk goes on only with an address that passed
    // the test and was stored. It names the cause, since not every failure is a wrong
    // address (a refused ERP password is not fixed by typing the IP again).
    const auto dialog = m_servidorConfig;
    IServidorConfigDialog::OnSalvar onSalvar = salvarNoVinculo(store, m_vinculacaoService);
    const QString mensagem = QStringLiteral("Motivo: ") + *falha;
    QCoro::Task<bool> configurado = dialog->configurar(store, std::move(onSalvar), false, mensagem);
    co_await std::move(configurado);
}
