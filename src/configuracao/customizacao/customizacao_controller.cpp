#include "configuracao/customizacao/customizacao_controller.h"

#include "core/async.h"

CustomizacaoController::CustomizacaoController(std::shared_ptr<ICustomizacaoService> service,
                                               CustomizacaoStore* aplicacao, QObject* parent)
    : QObject(parent),
      m_service(std::move(service)),
      m_aplicacao(aplicacao),
      m_customizacao(CustomizacaoStoreFactory::novo(this)) {}

QCoro::Task<> CustomizacaoController::load() {
    QPointer self(this);
    const auto registro = co_await m_service->getFirst();
    if (!self || !registro)
        co_return;
    // The same store object stays in place: the slider keeps its binding.
    m_customizacao->assign(*registro);
}

QCoro::Task<> CustomizacaoController::save() {
    if (m_salvando) {
        m_pendente = true;
        co_return;
    }
    QPointer self(this);
    m_salvando = true;
    try {
        do {
            m_pendente = false;
            const CustomizacaoModel salvo =
                co_await m_service->saveOrUpdate(m_customizacao->toModel());
            if (!self)
                co_return;
            // The next write must update this row, not insert another one.
            m_customizacao->base()->assign(salvo.base);
        } while (m_pendente);
    } catch (...) {
        if (self)
            m_salvando = false;
        throw;
    }
    m_salvando = false;
}

void CustomizacaoController::iniciar() {
    spawn(load());
}

void CustomizacaoController::alterarCorPrimaria(const QColor& cor) {
    if (m_aplicacao)
        m_aplicacao->setCorPrimaria(cor);
    m_customizacao->setCorPrimaria(cor);
    spawn(save());
}

void CustomizacaoController::alterarCorSecundaria(const QColor& cor) {
    if (m_aplicacao)
        m_aplicacao->setCorSecundaria(cor);
    m_customizacao->setCorSecundaria(cor);
    spawn(save());
}

void CustomizacaoController::alterarTempoImagem(int segundos) {
    if (m_aplicacao)
        m_aplicacao->setTempoImagem(segundos);
    m_customizacao->setTempoImagem(segundos);
    spawn(save());
}
