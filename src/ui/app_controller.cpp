#include "app_controller.h"

#include "core/async.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace {
// Turns null when the controller is destroyed, so create() falls back instead of returning a
// dangling pointer.
QPointer<AppController> g_instance;
}

AppController::AppController(std::shared_ptr<ICustomizacaoService> service, QObject* parent)
    : QObject(parent),
      m_service(std::move(service)),
      m_customizacao(CustomizacaoStoreFactory::novo(this)) {}

AppController::~AppController() = default;

void AppController::carregar() {
    spawn(carregarAsync());
}

QCoro::Task<> AppController::carregarAsync() {
    if (!m_service)
        co_return;
    QPointer<AppController> self(this);
    auto service = m_service;
    const std::optional<CustomizacaoModel> stored = service->getFirst();
    if (!self)
        co_return;
    m_carregado = true;
    if (stored)
        m_customizacao->assign(*stored);
}

void AppController::setInstance(AppController* controller) {
    g_instance = controller;
}

AppController* AppController::instance() {
    return g_instance.data();
}

AppController* AppController::create(QQmlEngine*, QJSEngine*) {
    if (g_instance) {
        QJSEngine::setObjectOwnership(g_instance.data(), QJSEngine::CppOwnership);
        return g_instance.data();
    }
    // The engine owns the fallback and deletes it with itself.
    return new AppController(nullptr);
}
